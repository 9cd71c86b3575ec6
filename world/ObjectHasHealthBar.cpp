#include "world/ObjectHasHealthBar.h"

#include "engine/data/Schema.h"

void ObjectHasHealthBar::Describe(engine::Schema<ObjectHasHealthBar>& s) {
    UpdateFromEx::Describe(s);
    s.Field("isInvincible", &ObjectHasHealthBar::isInvincible);
    s.Field("Durability", &ObjectHasHealthBar::Durability);
    s.Field("HP", &ObjectHasHealthBar::HP);
}

void ObjectHasHealthBar::Awake() {
    UpdateOrder(4);
}  // no per-frame work

bool ObjectHasHealthBar::GetDamage(float) {
    return false;
}
bool ObjectHasHealthBar::GetDamage(float, float) {
    return false;
}
