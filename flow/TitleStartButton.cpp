/*
 * Polls two buttons each frame; a press of either, or of both together, makes one StartGame call,
 * the same one the authored button uses.
 */
#include "flow/TitleStartButton.h"

#include "engine/input/Input.h"
#include "flow/SceneChanger.h"
#include "flow/SceneName.h"
#include "input/InputUtility.h"

void TitleStartButton::Update() {
    if (InputUtility::GetButtonDown("Jump") || engine::Input::GetButtonDown("Submit")) StartGame();
}

void TitleStartButton::StartGame() { SceneChanger::Load(SceneName::City); }
