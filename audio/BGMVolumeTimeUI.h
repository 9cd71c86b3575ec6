// Debug text: how long the battle music keeps its volume. It removes itself when the deer has
// no enemy sensor, so it costs nothing in scenes without one.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Text;
}
class DEnemyChecker;

class BGMVolumeTimeUI : public UpdateFromEx {
public:
    static void Describe(engine::Schema<BGMVolumeTimeUI>& s);

    engine::Ref<engine::Text> _TEXT;       // found on this object when first needed
    DEnemyChecker* dEnemyChecker = nullptr;  // the deer's, looked up at start

    void Start() override;
    void UpdateMe() override;

    // "BGM:" and the remaining time with one decimal.
    static std::string Format(float remainTime);
};
