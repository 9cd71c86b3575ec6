// The random item drops of destroyed objects. The drop tables and their items come with the
// equipment; until then a drop asks for nothing and nothing falls.
#pragma once

#include "engine/core/Math.h"

class ItemDropManager {
public:
    // Drops a random item at `pos`. Manager missing: no item yet.
    static void DropItem_Random(engine::Vector3 /*pos*/) {}
};
