// Stick navigation for menu-like panels. A panel (SelectableButtonParent) registers its buttons
// with the one scene navigator (SelectableButtonManager) while it is open; the navigator keeps a
// current index, steps it with the stick's up and down presses (wrapping at both ends, sound
// 0 each step), marks the current button and lets it take the confirm press ("Jump", or a
// click while the mouse is over it). It reads input in Update, so it runs during pauses.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/data/Schema.h"
#include "engine/ui/EventSystem.h"
#include "framework/SingletonComponent.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

class SelectableButton : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    static void Describe(engine::Schema<SelectableButton>& s);

    engine::Ref<engine::SceneObject> selectedMark;
    engine::EventList<> ChoosedEvent;
    bool IsPointerIn = false;

    void Awake() override;
    engine::Button* button();
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void Select();
    void Deselect();
    virtual void UpdateInput();

private:
    engine::Ref<engine::Button> _button;
    bool buttonLooked_ = false;
};

class SelectableButtonManager : public SingletonComponent<SelectableButtonManager> {
public:
    static void Describe(engine::Schema<SelectableButtonManager>& s);

    int currentButtonIndex = 0;
    std::vector<engine::Ref<SelectableButton>> SelectableButtonList;

    static int CurrentButtonIndex();
    // Out of range indices are ignored: a later confirm would otherwise fire nothing or the
    // wrong button.
    static void CurrentButtonIndex(int index);
    SelectableButton* CurrentSelectedButton();
    static bool ExistButtons();
    static void Change(SelectableButton* button);
    static void Change(bool next);
    static void Change(int index);
    static void SetupButton(const std::vector<engine::Ref<SelectableButton>>& list);
    static void RemoveButtons(const std::vector<engine::Ref<SelectableButton>>& list);

    void Update() override;
    void UpdateInput();
};

class SelectableButtonParent : public engine::Component {
public:
    static void Describe(engine::Schema<SelectableButtonParent>& s);

    std::vector<engine::Ref<SelectableButton>> SelectableButtonList;
    bool acitvateWhenStart = false;

    engine::CanvasGroup* CanvasGroup();
    bool IsOpen();
    void Open();
    void Close();
    void SetActive(bool active);
    void Setup();
    void ClearButtons();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::CanvasGroup> _CanvasGroup;
};
