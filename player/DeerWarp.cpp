/*
 * Goes by the tag alone, and ignores a collider that has no owner.
 */
#include "player/DeerWarp.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "flow/SceneChanger.h"

void DeerWarp::OnTriggerEnter(engine::Collider& other) {
    if (other.owner() && other.owner()->tag() == "DHitBox") SceneChanger::Reload();
}
