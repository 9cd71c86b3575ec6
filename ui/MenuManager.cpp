/*
 * Opens and closes menu panels together with the game's time scale, and runs a bar of tabs with
 * their pages. MenuManager takes its panel from UIManager, while MenuManagerWithoutUIManager has
 * its own; both go through OpenOrClose. Neither stores an open flag, since the panel itself is
 * asked. In MenuBar, clicks and stick steps both end in Selected, which repaints the tabs and
 * switches the page.
 */
#include "ui/MenuManager.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "flow/TimeScaleManager.h"
#include "input/StickInputManager.h"
#include "player/DeerParts.h"
#include "ui/SelectableButton.h"
#include "ui/UIManager.h"

namespace {
SelectableButtonParent* CityMenuPanel() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->MenuParent.Get() : nullptr;
}

// Shared by both managers so that panel and time change in one place: opening sets the time scale
// to zero, closing sets it to one.
void OpenOrClose(SelectableButtonParent* panel, bool open) {
    if (panel) panel->SetActive(open);
    if (open)
        TimeScaleManager::ToZero();
    else
        TimeScaleManager::ToOne();
}
}  // namespace

// ---- MenuManager ----

bool MenuManager::IsOpen() {
    if (!Instance()) return false;
    SelectableButtonParent* panel = CityMenuPanel();
    return panel && panel->IsOpen();
}

// Toggles from the panel's actual state, so a panel closed by other means is opened by the next
// call.
void MenuManager::DoMenu() { DoMenu(!IsOpen()); }

void MenuManager::DoMenu(bool open) {
    // The editor's panel is closed before the menu opens; closing the menu does not bring it back.
    if (open)
        if (EnemyEditorManager* editor = EnemyEditorManager::Instance()) editor->PanelClose();
    OpenOrClose(CityMenuPanel(), open);
}

// ---- MenuManagerWithoutUIManager ----

void MenuManagerWithoutUIManager::Describe(engine::Schema<MenuManagerWithoutUIManager>& s) {
    s.Field("MenuParent", &MenuManagerWithoutUIManager::MenuParent);
}

bool MenuManagerWithoutUIManager::IsOpen() {
    MenuManagerWithoutUIManager* m = Instance();
    return m && m->MenuParent && m->MenuParent->IsOpen();
}

void MenuManagerWithoutUIManager::DoMenu(bool open) { OpenOrClose(MenuParent.Get(), open); }

// ---- MenuBar ----

void MenuBar::Describe(engine::Schema<MenuBar>& s) {
    UpdateFromEx::Describe(s);
    s.Field("color_Normal", &MenuBar::color_Normal);
    s.Field("color_Selected", &MenuBar::color_Selected);
    s.Field("Buttons", &MenuBar::Buttons);
    s.Field("ButtonsChildren", &MenuBar::ButtonsChildren);
    s.Field("Panels", &MenuBar::Panels);
    s.Field("currentIndex", &MenuBar::currentIndex);
}

// Each tab's button selects its tab when clicked; a bar without tabs has nothing to select.
void MenuBar::Start() {
    for (const auto& tab : Buttons) {
        engine::Image* image = tab.Get();
        if (!image) continue;
        if (auto* button = image->owner()->GetComponent<engine::Button>()) {
            engine::Ref<engine::Image> ref(image);
            engine::Ref<MenuBar> self(this);
            // The listener captures handles by value, because the loop's locals are gone by the
            // time of a click and the bar may be too.
            button->onClick.AddListener([self, ref] {
                if (MenuBar* bar = self.Get()) bar->Selected(ref.Get());
            });
        }
    }
    if (!Buttons.empty()) Selected(Buttons[0].Get());
}

void MenuBar::Selected(engine::Image* button) {
    if (!button) return;
    // An image that is not among Buttons leaves the selection unchanged. If it is listed twice,
    // the last place wins.
    int index = -1;
    for (size_t i = 0; i < Buttons.size(); ++i)
        if (Buttons[i].Get() == button) index = static_cast<int>(i);
    if (index < 0) return;
    currentIndex = index;
    // The bounds test lets ButtonsChildren be shorter than Buttons.
    auto paint = [](const std::vector<engine::Ref<engine::Image>>& list, size_t i, engine::Color c) {
        if (i < list.size())
            if (engine::Image* img = list[i].Get()) img->color = c;
    };
    // Everything is reset before the chosen tab is set, so a page listed under two tabs still ends
    // up shown. Children take the opposite colour to their button, which keeps them distinct from
    // it.
    for (size_t i = 0; i < Buttons.size(); ++i) {
        paint(Buttons, i, color_Normal);
        paint(ButtonsChildren, i, color_Selected);
        if (i < Panels.size())
            if (engine::SceneObject* page = Panels[i].Get()) page->SetActive(false);
    }
    const size_t c = static_cast<size_t>(currentIndex);
    paint(Buttons, c, color_Selected);
    paint(ButtonsChildren, c, color_Normal);
    if (c < Panels.size())
        if (engine::SceneObject* page = Panels[c].Get()) page->SetActive(true);
}

void MenuBar::UpdateMe() {
    if (StickInputManager::IsPressed_LeftStick_Right()) Change(true);
    if (StickInputManager::IsPressed_LeftStick_Left()) Change(false);
}

void MenuBar::Change(bool next) {
    const int count = static_cast<int>(Buttons.size());
    if (count == 0) return;  // no tabs: nothing to step to
    currentIndex += next ? 1 : -1;
    // Steps wrap at both ends: with three tabs, 2 goes to 3 and then 0, and 0 goes to -1 and then
    // 2.
    if (currentIndex >= count) currentIndex = 0;
    if (currentIndex < 0) currentIndex = count - 1;
    // Goes through a click so that the button's other listeners run too; the one added in Start
    // calls Selected. If the tab's image is missing, the index has still moved, so the next step
    // goes past it.
    if (engine::Image* tab = Buttons[currentIndex].Get()) engine::EventSystem::ExecuteClick(tab->owner());
}
