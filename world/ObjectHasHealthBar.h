// A destructible object with hit points: props, the hamster in its wheel, the nesting rhino and
// other things that break. Damage is divided by its durability; each hit shows the floating
// health bar over `HPDisplayObj` and a hit above 1 shakes the object's scale. At 0 HP it breaks:
// a haptic bump, an explosion sized by durability, thrill (durability + 0.3), an item drop when
// durability is 1 or more, and its `explodeObject` shattered into pieces.
//
// Breaking happens once: fire, explosions and the dragon can reach an object again in the
// frame it breaks, and a second break would add thrill, drops and rhinos again. Every Destroy,
// the derived ones included, starts with BeginBreak and stops when it answers false.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/kits/shatter/Breakable.h"
#include "engine/tween/Tween.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class ObjectHasHealthBar : public UpdateFromEx, public engine::Breakable {
public:
    static void Describe(engine::Schema<ObjectHasHealthBar>& s);

    // The scale shake of a hit.
    struct ShakeSetting {
        static constexpr float duration = 0.1f;
        static constexpr float strength = 0.1f;
    };

    bool isInvincible = false;  // hits show on the bar but take no HP
    float Durability = 1;
    float HP = 100;
    bool hasBreak = false;  // broken: every later hit is ignored
    engine::Vector3 originalScale{1, 1, 1};
    engine::Ref<engine::SceneObject> explodeObject;  // what shatters; its own object when empty
    engine::Ref<engine::SceneObject> HPDisplayObj;   // where the bar and a drop go; its own object when empty
    float lastDamagedTime = 0;                       // game time of the last hit through an interval gate

    // One hit; true when it landed (an invincible object shows it too).
    virtual bool GetDamage(float damage);
    // The router's entry: the interval gate (game seconds; 0 or less lets every hit through),
    // then the hit.
    virtual bool GetDamage(float damage, float interval);
    // A hit of the deer attack table's row for `type`, with its interval.
    bool GetDamage(DAttackType type);
    // Breaks the object (once).
    virtual void Destroy();

    void Shake();
    void EffectPlay();  // the explosion of the object's durability at its position
    void Resize();      // back to the scale it started with

    void Awake() override;
    void Start() override;

protected:
    // Marks the object broken (HP 0); false when it already was, and the caller stops.
    bool BeginBreak();
    engine::SceneObject* DisplayObject() const;
    // What a break hands on to other managers; tests watch them through these.
    virtual void AddThrill(float amount);
    virtual void DropItem(engine::Vector3 position);
    virtual void ShatterObject(engine::SceneObject* target);

    engine::Tween shake_;
};

// Marks the scene's holder of shaking props; it does nothing itself.
class ShakeManager : public engine::Component {};
