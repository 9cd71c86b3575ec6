/*
 * Forwards both enable events to the static calls, which do nothing while no manager exists.
 */
#include "framework/UpdateFromEx.h"

#include "framework/UpdateManager.h"

void UpdateFromEx::OnEnable() { UpdateManager::AddUpdatable(this); }

void UpdateFromEx::OnDisable() { UpdateManager::RemoveUpdatable(this); }
