// Wipes the save file and every stored preference, then returns to the title. No confirmation:
// the button that calls it is authored in the scene.
#pragma once

#include "engine/core/Component.h"

class EraseData : public engine::Component {
public:
    static void StaticEraseDataAll();
    void EraseDataAll() { StaticEraseDataAll(); }  // authored: for a button
};
