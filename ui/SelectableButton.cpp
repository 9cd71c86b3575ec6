/*
 * Lets one shared navigator drive the buttons of whichever panels are open. Opening a panel makes
 * its CanvasGroup visible and appends its buttons to the navigator's list; closing or disabling it
 * takes them out again. In a frame with live buttons the navigator drops dead references, offers
 * the confirm press to the current button, then steps on a stick press. Hovering with the pointer
 * joins the same path through Change, so the mark, the index and the event system's selection move
 * together. The static functions do nothing, or return an empty answer, when the scene has no
 * navigator.
 */
#include "ui/SelectableButton.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "input/InputUtility.h"
#include "input/StickInputManager.h"

// ---- SelectableButton ----

void SelectableButton::Describe(engine::Schema<SelectableButton>& s) {
    s.Field("selectedMark", &SelectableButton::selectedMark);
    s.Field("ChoosedEvent", &SelectableButton::ChoosedEvent);
    s.Field("IsPointerIn", &SelectableButton::IsPointerIn);
}

void SelectableButton::Awake() { ChoosedEvent.Resolve(this, owner()->name() + ": SelectableButton.ChoosedEvent"); }

// The navigator moves the selection, so the widget's own navigation is switched off.
engine::Button* SelectableButton::button() {
    // The flag is set before the search, so an object without a Button is searched once and not on
    // each later call. A Button added after the first call is therefore not found.
    if (!buttonLooked_) {
        buttonLooked_ = true;
        _button = owner()->GetComponent<engine::Button>();
        if (engine::Button* b = _button.Get()) b->navigation = engine::NavigationMode::None;
    }
    return _button.Get();
}

void SelectableButton::OnPointerEnter(engine::PointerEventData&) {
    // Change ignores a button that is not registered, so hovering over a closed panel's button
    // cannot steal the selection. The pointer flag is set either way.
    SelectableButtonManager::Change(this);
    IsPointerIn = true;
}

// Leaving clears the pointer flag but not the selection, so the stick carries on from the button
// last hovered.
void SelectableButton::OnPointerExit(engine::PointerEventData&) { IsPointerIn = false; }

void SelectableButton::Select() {
    // The mark does not depend on the Button component: a widget without one still shows its mark
    // and just skips the event system.
    if (engine::SceneObject* mark = selectedMark.Get()) mark->SetActive(true);
    if (engine::Button* b = button()) engine::EventSystem::SetSelectedGameObject(b->owner());
}

void SelectableButton::Deselect() {
    if (engine::SceneObject* mark = selectedMark.Get()) mark->SetActive(false);
}

void SelectableButton::UpdateInput() {
    if (!InputUtility::GetButtonDown_OK(IsPointerIn)) return;
    SoundManager::PlaySound(0, 1);
    // The event comes last because a listener may close the panel and so change the navigator's
    // list; nothing here runs after it.
    ChoosedEvent.Invoke();
}

// ---- SelectableButtonManager ----

void SelectableButtonManager::Describe(engine::Schema<SelectableButtonManager>& s) {
    s.Field("currentButtonIndex", &SelectableButtonManager::currentButtonIndex);
}

// Zero can mean the first button, an empty list or no navigator; ExistButtons tells these apart.
int SelectableButtonManager::CurrentButtonIndex() {
    SelectableButtonManager* m = Instance();
    return m ? m->currentButtonIndex : 0;
}

void SelectableButtonManager::CurrentButtonIndex(int index) {
    SelectableButtonManager* m = Instance();
    if (!m) return;
    if (index < 0 || index >= static_cast<int>(m->SelectableButtonList.size())) return;
    m->currentButtonIndex = index;
}

SelectableButton* SelectableButtonManager::CurrentSelectedButton() {
    // The index can outlive its entry. With three buttons and index 2, losing one leaves a size of
    // 2, so this returns null until a step brings the index back: next gives 3, which wraps to 0,
    // and previous gives 1.
    if (currentButtonIndex < 0 || currentButtonIndex >= static_cast<int>(SelectableButtonList.size())) {
        engine::Log::Print("SelectableButtonListの数がおかしい", this);
        return nullptr;
    }
    return SelectableButtonList[currentButtonIndex].Get();
}

bool SelectableButtonManager::ExistButtons() {
    SelectableButtonManager* m = Instance();
    return m && !m->SelectableButtonList.empty();
}

void SelectableButtonManager::Change(SelectableButton* button) {
    SelectableButtonManager* m = Instance();
    if (!m || !button) return;
    auto& list = m->SelectableButtonList;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.Get() == button; });
    // The cast picks the int overload; a raw iterator difference would be ambiguous between int
    // and bool. A button listed twice resolves to its first position.
    if (it != list.end()) Change(static_cast<int>(it - list.begin()));
}

void SelectableButtonManager::Change(bool next) {
    SelectableButtonManager* m = Instance();
    if (!m || m->SelectableButtonList.empty()) return;
    SoundManager::PlaySound(0, 1);
    const int count = static_cast<int>(m->SelectableButtonList.size());
    // With three buttons, next from index 2 gives 3 and wraps to 0, while previous from 0 gives -1
    // and wraps to 2. A lone button lands on itself and is deselected and selected again.
    int index = m->currentButtonIndex + (next ? 1 : -1);
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    Change(index);
}

void SelectableButtonManager::Change(int index) {
    SelectableButtonManager* m = Instance();
    if (!m || m->SelectableButtonList.empty()) return;
    auto& list = m->SelectableButtonList;
    if (index < 0 || index >= static_cast<int>(list.size())) return;  // nothing to select there
    // The old index is checked too, since entries may have been dropped since it was set.
    // Deselecting comes before selecting so that choosing the current button again leaves it
    // marked.
    if (m->currentButtonIndex >= 0 && m->currentButtonIndex < static_cast<int>(list.size()))
        if (SelectableButton* current = list[m->currentButtonIndex].Get()) current->Deselect();
    m->currentButtonIndex = index;
    if (SelectableButton* b = list[index].Get()) b->Select();
}

void SelectableButtonManager::SetupButton(const std::vector<engine::Ref<SelectableButton>>& list) {
    SelectableButtonManager* m = Instance();
    if (!m) return;
    for (const auto& b : list) {
        m->SelectableButtonList.push_back(b);
        // Marks may be left on from the scene or an earlier opening, so they are all cleared
        // before the first one is set.
        if (SelectableButton* p = b.Get()) p->Deselect();
    }
    m->currentButtonIndex = 0;
    if (!list.empty())
        if (SelectableButton* first = list.front().Get()) first->Select();
}

// Every occurrence goes: a panel opened twice registered its buttons twice, and a hidden
// panel's button left behind would still take the confirm press.
void SelectableButtonManager::RemoveButtons(const std::vector<engine::Ref<SelectableButton>>& list) {
    SelectableButtonManager* m = Instance();
    if (!m) return;
    m->currentButtonIndex = 0;
    auto& mine = m->SelectableButtonList;
    for (const auto& b : list) {
        // A dead reference in the given list yields null here, which also matches and removes the
        // dead entries in the shared list. Marks are left as they are; the next SetupButton clears
        // them.
        SelectableButton* p = b.Get();
        std::erase_if(mine, [&](const auto& r) { return r.Get() == p; });
    }
}

void SelectableButtonManager::Update() { UpdateInput(); }

void SelectableButtonManager::UpdateInput() {
    // Buttons of destroyed panels drop out of the round.
    std::erase_if(SelectableButtonList, [](const auto& r) { return r.Get() == nullptr; });
    // This return keeps CurrentSelectedButton from logging its error each frame while no menu is
    // open.
    if (SelectableButtonList.empty()) return;
    // Confirm is handled before the stick, so when both arrive in one frame the press goes to the
    // button that was marked when the frame began. If the listener empties the list, the steps
    // below find that out for themselves.
    if (SelectableButton* current = CurrentSelectedButton()) current->UpdateInput();
    if (StickInputManager::IsPressed_LeftStick_Down()) Change(true);
    if (StickInputManager::IsPressed_LeftStick_Up()) Change(false);
}

// ---- SelectableButtonParent ----

void SelectableButtonParent::Describe(engine::Schema<SelectableButtonParent>& s) {
    s.Field("SelectableButtonList", &SelectableButtonParent::SelectableButtonList);
    s.Field("acitvateWhenStart", &SelectableButtonParent::acitvateWhenStart);
}

engine::CanvasGroup* SelectableButtonParent::CanvasGroup() {
    if (!_CanvasGroup) _CanvasGroup = owner()->GetComponent<engine::CanvasGroup>();
    return _CanvasGroup.Get();
}

bool SelectableButtonParent::IsOpen() {
    engine::CanvasGroup* g = CanvasGroup();
    // The exact comparison works because Open writes 1 and Close writes 0. A panel part way
    // through a fade counts as closed, and one without a CanvasGroup is never open.
    return g && g->alpha == 1;
}

void SelectableButtonParent::Open() {
    if (engine::CanvasGroup* g = CanvasGroup()) {
        g->alpha = 1;
        g->interactable = true;
        g->blocksRaycasts = true;
    }
    Setup();
}

void SelectableButtonParent::Close() {
    if (engine::CanvasGroup* g = CanvasGroup()) {
        g->alpha = 0;
        g->interactable = false;
        g->blocksRaycasts = false;
    }
    // Closing leaves the object active, so OnDisable does not run and the buttons have to be taken
    // out here.
    SelectableButtonManager::RemoveButtons(SelectableButtonList);
}

void SelectableButtonParent::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

void SelectableButtonParent::Setup() {
    // The children are gathered once and kept, so buttons added to the panel later are not picked
    // up. A list filled in beforehand takes precedence and sets the stepping order.
    if (SelectableButtonList.empty())
        for (SelectableButton* b : owner()->GetComponentsInChildren<SelectableButton>()) SelectableButtonList.emplace_back(b);
    SelectableButtonManager::SetupButton(SelectableButtonList);
}

void SelectableButtonParent::ClearButtons() { SelectableButtonManager::RemoveButtons(SelectableButtonList); }

// This runs on each enable, so a panel that was open when disabled comes back in the state given
// by the flag.
void SelectableButtonParent::OnEnable() { SetActive(acitvateWhenStart); }

void SelectableButtonParent::OnDisable() { SelectableButtonManager::RemoveButtons(SelectableButtonList); }
