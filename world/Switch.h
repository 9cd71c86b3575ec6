// Floor switches: a button that sinks while the right body stands on it and, once fully down,
// fires its authored event 0.5 s later. A keyed switch answers only to a body carrying a
// SwitchKey of its kind; a once-only switch stays down for good. A release while it is still
// sinking sends it back up and no event fires; a new press while it rises sinks it again.
// The switch's height is its own local y.
#pragma once

#include "engine/data/EventList.h"
#include "engine/data/Schema.h"
#include "engine/tween/Tween.h"
#include "framework/Enums.h"

class Switch : public engine::Component {
public:
    static void Describe(engine::Schema<Switch>& s);

    static constexpr float kEventDelay = 0.5f;  // game seconds after the switch is down

    float Z_Normal = 0;  // local height when up
    float Z_Pressd = 0;  // local height when down
    float duration = 1;
    SwitchKeyType keyType = SwitchKeyType::Other;
    engine::EventList<> onPressed;  // fired kEventDelay after the switch is down
    bool IsEnabled = true;
    bool IsOnceOK = false;
    engine::Tween tweener;
    bool isPressing = false;
    bool isReturning = false;

    bool IsPressed() const;
    bool IsNotPressed() const;
    bool IsAvailable(const engine::Collider& other) const;
    void Press(bool isPress);
    void OnPressed();
    void AlreadyPressed();  // down at once, with no sound and no event

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    float Height() const;
};

// Marks a body that may press keyed switches of its kind.
class SwitchKey : public engine::Component {
public:
    static void Describe(engine::Schema<SwitchKey>& s);
    SwitchKeyType KeyType = SwitchKeyType::Other;

    void Start() override;  // its object goes to the "DeerHitCollider" layer
};
