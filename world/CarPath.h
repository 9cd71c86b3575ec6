// The node-path follower of traffic and police vehicles. Only the question the deer's blow-off
// asks so far; there are no driving vehicles yet, so no path is running.
#pragma once

#include "engine/core/Component.h"

class CarPath : public engine::Component {
public:
    virtual bool IsRunning() const { return false; }
};
