/*
 * Lists the light fields for data loading and keeps enabled lights in a list owned by the current
 * Context, which allLights() hands out.
 */
#include "engine/render/Light.h"

#include "engine/core/Context.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
struct LiveLights {
    detail::LiveList<Light> list;
};
detail::LiveList<Light>& Live() {
    return Context::Current().Get<LiveLights>().list;
}
}  // namespace

void Light::Describe(Schema<Light>& s) {
    s.Field("type", &Light::type);
    s.Field("color", &Light::color);
    s.Field("intensity", &Light::intensity);
    s.Field("range", &Light::range);
    s.Field("spotAngle", &Light::spotAngle);
}

void Light::OnEnable() { Live().Add(this, slot_); }
// Remove gets only the slot, so slot_ must stay untouched while enabled.
void Light::OnDisable() { Live().Remove(slot_); }
const std::vector<Light*>& Light::allLights() { return Live().items(); }

}  // namespace engine
