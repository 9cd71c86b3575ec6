// Guarded hook calls: a hook that throws is logged with its object's name, and the caller
// carries on, so no exception crosses a component boundary.
#pragma once

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine::detail {

template <class F>
void Guard(const Object* context, const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " failed: " + e.what(), context);
    } catch (...) {
        Log::Error(std::string(hook) + " failed", context);
    }
}

}  // namespace engine::detail
