// Object: the base of everything a Ref<T> can point at (scene objects and components).
//
// Every live Object owns one slot of a handle table; the slot's generation changes when the
// object is destroyed, so weak handles taken earlier read as null from then on, and a slot
// reused by a later object never answers an old handle. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t HandleIndex() const { return handleIndex_; }
    uint32_t HandleGeneration() const { return handleGeneration_; }

    // The name used in logs: a scene object's own name, a component's object name.
    virtual std::string ObjectName() const = 0;

    // Whether the handle (index, generation) still names a live object.
    static bool IsAlive(uint32_t index, uint32_t generation);
    // The live object a handle names, or null.
    static Object* FromHandle(uint32_t index, uint32_t generation);

protected:
    // Invalidates every handle to this object now; the memory may live a little longer.
    void InvalidateHandles();

private:
    uint32_t handleIndex_;
    uint32_t handleGeneration_;
};

}  // namespace engine
