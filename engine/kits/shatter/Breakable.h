// The mark of an object that can be shattered: game types that break (props, creatures' shells)
// carry it beside their own component base, so code can ask "is this a breakable" without
// knowing the game.
#pragma once

namespace engine {

class Breakable {
public:
    virtual ~Breakable() = default;
};

}  // namespace engine
