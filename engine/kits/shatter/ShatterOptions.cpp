/*
 * Binds each breaking setting to the name it carries in the schema, so a new setting needs its own
 * line here beside its declaration.
 */
#include "engine/kits/shatter/ShatterOptions.h"

namespace engine {

void ShatterOptions::Describe(Schema<ShatterOptions>& s) {
    s.Field("cuts", &ShatterOptions::cuts);
    s.Field("crossSectionColor", &ShatterOptions::crossSectionColor);
    s.Field("crossSectionTextureRect", &ShatterOptions::crossSectionTextureRect);
    s.Field("pieceLifetime", &ShatterOptions::pieceLifetime);
    s.Field("fadeTime", &ShatterOptions::fadeTime);
    s.Field("explosionForce", &ShatterOptions::explosionForce);
    s.Field("density", &ShatterOptions::density);
}

}  // namespace engine
