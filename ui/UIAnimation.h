// A panel that slides (and optionally scales) into view and back out. A panel counts as shown
// exactly when its object is active. The tweens run in real time; while the game is paused
// (time scale 0), or with a zero duration, showing and hiding happen at once. Every change of
// the panel's state stops the tweens still running, so an old hide cannot switch off a panel
// shown since.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

class UIAnimation : public engine::Component {
public:
    static void Describe(engine::Schema<UIAnimation>& s);

    engine::Vector3 move{};
    bool scaleChange = false;
    engine::Vector3 scale{0, 0, 0};
    float duration = 0.3f;
    engine::Ease ease = engine::Ease::InOutBack;
    engine::Vector3 originalLocalPosition{};
    engine::Vector3 moveLocalPosition{};
    engine::Ref<engine::RectTransform> rect;
    bool setupDone = false;
    engine::Tween tweenerClose;

    void SetActive(bool active);
    bool IsActive() const;
    void Change();  // authored
    void Setup();

private:
    void Activate();
    void Disactivate();
    void KillTweens();

    engine::Tween moveOpen_;  // the running show slide, if any
    engine::Tween scale_;     // the running scale of either direction, if any
};
