/*
 * Copies the main camera's rotation; without a camera the icon keeps its own.
 */
#include "population/EmotionIcon.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void EmotionIcon::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (cam) transform()->SetRotation(cam->transform()->rotation());
}
