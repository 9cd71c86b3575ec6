// The HUD's popularity line: the rank of every kind of resident the scene has scored so far,
// rewritten only when a score changes.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Text;
}

class PopularRankView : public UpdateFromEx {
public:
    static void Describe(engine::Schema<PopularRankView>& s);

    engine::Ref<engine::Text> label;  // empty: the Text on this object
    void UpdateMe() override;

private:
    int shown_ = -1;
};
