/*
 * Ages the piece each frame; past lifetime it scales fullScale by the unspent share of fadeTime:
 * with the defaults, age 3.25 gives 0.75.
 */
#include "engine/kits/shatter/ShatterPiece.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

void ShatterPiece::Update() {
    if (owner()->IsDestroying()) return;
    age += Time::deltaTime();
    if (age <= lifetime) return;
    const float left = fadeTime > 0 ? 1 - (age - lifetime) / fadeTime : 0;
    if (left <= 0) {
        Destroy(owner());
        return;
    }
    transform()->SetLocalScale(fullScale * std::max(left, 0.01f));
}

}  // namespace engine
