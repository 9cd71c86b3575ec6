// tpPlayerInput: the human figure's input. Every physics step it turns the deer's move stick
// into a move vector relative to the camera (world axes when there is no camera), and it
// latches the platform's named buttons so that code running in physics steps sees a press:
// once asked for, a press answers true to every asker for the rest of its window (up to two
// physics steps), then false until the button is released and pressed again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Transform;
}

class tpPlayerInput : public UpdateFromEx {
public:
    static void Describe(engine::Schema<tpPlayerInput>& s);

    engine::Vector3 m_RelativeInput;
    float m_HorizontalInput = 0, m_VerticalInput = 0;
    engine::Ref<engine::Transform> m_Camera;
    std::vector<std::string> m_ButtonsDown;
    std::vector<std::string> m_ButtonsUp;
    float m_LastTimeReset = 0;

    engine::Vector3 RelativeInput() const { return m_RelativeInput; }
    float HorizontalInput() const { return m_HorizontalInput; }
    float VerticalInput() const { return m_VerticalInput; }

    bool GetButtonDown(std::string_view InputName);

    void Awake() override;
    void UpdateMe() override;       // the latch window
    void FixedUpdateMe() override;  // the move vector

    // Where the buttons and the clock come from; tests stand their own in.
    bool (*isHeld)(std::string_view name) = nullptr;
    double (*physicsClock)() = nullptr;

private:
    bool Held(std::string_view name) const;
    double Clock() const;
};
