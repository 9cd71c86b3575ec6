// Object: the base of everything a Ref<T> can point at (scene objects and components).
//
// Every live Object owns one slot of a handle table; the slot's generation changes when the
// object is destroyed, so weak handles taken earlier read as null from then on, and a slot
// reused by a later object never answers an old handle. The table belongs to the context the
// object was made in (one per Host), so a handle kept from an earlier Host reads as dead.
// Main thread only.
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
    // The serial of the context whose table holds the handle.
    uint32_t HandleContext() const { return handleContext_; }

    // The name used in logs: a scene object's own name, a component's object name.
    virtual std::string ObjectName() const = 0;

    // Whether the handle (index, generation) still names a live object.
    static bool IsAlive(uint32_t index, uint32_t generation);
    // The same, in the table of the context with that serial (false once that context is gone).
    static bool IsAlive(uint32_t index, uint32_t generation, uint32_t context);
    // The live object a handle names, or null.
    static Object* FromHandle(uint32_t index, uint32_t generation);

protected:
    // Invalidates every handle to this object now; the memory may live a little longer.
    void InvalidateHandles();

private:
    uint32_t handleIndex_;
    uint32_t handleGeneration_;
    uint32_t handleContext_;
};

}  // namespace engine
