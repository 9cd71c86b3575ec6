// Component bases with a one-time Init, run through InitIfNeeded by the singleton getters
// when they first find their instance.
#pragma once

#include "engine/core/SceneObject.h"
#include "framework/UpdateFromEx.h"

template <class Base>
class InitOnce : public Base {
public:
    virtual void Init() {}
    void Awake() override {}
    void InitIfNeeded() {
        if (_isInitialized) return;
        Init();
        _isInitialized = true;  // set after Init returns
    }

private:
    bool _isInitialized = false;
};

// Not in the update loop.
class ComponentWithInit : public InitOnce<engine::Component> {};

// In the update loop (it derives from UpdateFromExSerialized).
class SerializedComponentWithInit : public InitOnce<UpdateFromExSerialized> {};
