/*
 * Supplies the figure's abilities with a move vector and latched button presses. The physics step
 * refreshes the vector, while presses are recorded when an ability first asks for them. UpdateMe
 * later moves recorded names from the down list to the up list, and drops them from there once
 * released.
 */
#include "player/humanform/tpPlayerInput.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "player/VorrelManager.h"

using engine::Vector3;

void tpPlayerInput::Describe(engine::Schema<tpPlayerInput>& s) {
    UpdateFromEx::Describe(s);
    s.Field("m_Camera", &tpPlayerInput::m_Camera);
}

void tpPlayerInput::Awake() {
    // A camera that is already assigned wins over the main one.
    if (m_Camera) return;
    if (engine::Camera* cam = engine::Camera::main())
        m_Camera = cam->transform();
    else
        engine::Log::Error("There is no Camera in the scene. Please add a camera!", this);
}

bool tpPlayerInput::Held(std::string_view name) const {
    return isHeld ? isHeld(name) : engine::Input::GetButton(name);
}

double tpPlayerInput::Clock() const {
    return physicsClock ? physicsClock() : engine::Time::fixedTime();
}

void tpPlayerInput::FixedUpdateMe() {
    const engine::Vector2 stick = VorrelManager::MoveInput();
    m_VerticalInput = stick.y;
    m_HorizontalInput = stick.x;
    // Without a camera the stick reads along the world axes rather than a missing camera's.
    Vector3 forward = Vector3::Forward(), right = Vector3::Right();
    if (const engine::Transform* cam = m_Camera.Get()) {
        forward = cam->forward();
        // Flattening and normalizing keep the camera's pitch from slowing the walk: looking 60
        // degrees down leaves a length of 0.5, which is brought back to 1.
        forward.y = 0;
        forward = forward.Normalized();
        right = cam->right();
    }
    m_RelativeInput = forward * m_VerticalInput + right * m_HorizontalInput;
}

bool tpPlayerInput::GetButtonDown(std::string_view InputName) {
    auto has = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), InputName) != list.end();
    };
    if (has(m_ButtonsDown)) return true;
    // A held button in neither list counts as a new press, even if it went down before this first
    // ask.
    if (has(m_ButtonsUp) || !Held(InputName)) return false;
    m_ButtonsDown.emplace_back(InputName);
    return true;
}

void tpPlayerInput::UpdateMe() {
    const double now = Clock();
    if (m_LastTimeReset <= now) {
        // With a 0.02 s step, a reset at 1.00 sets the next at 1.04.
        m_LastTimeReset = float(now + 2 * engine::Time::fixedDeltaTime());
        for (auto& name : m_ButtonsDown) m_ButtonsUp.push_back(std::move(name));
        m_ButtonsDown.clear();
    }
    // This runs after the move above, so a button already released is forgotten in the same update
    // and its next press counts.
    std::erase_if(m_ButtonsUp, [&](const std::string& name) { return !Held(name); });
}
