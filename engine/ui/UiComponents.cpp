#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/Widgets.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<LocalizedText>("LocalizedText");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<TouchStick>("TouchStick");
    ComponentRegistry::Register<TouchButton>("TouchButton");
    ComponentRegistry::Register<TouchToggle>("TouchToggle");
    ComponentRegistry::Register<Scrollbar>("Scrollbar");
    ComponentRegistry::Register<Dropdown>("Dropdown");
    ComponentRegistry::Register<HpBar>("HpBar");
    ComponentRegistry::Register<FollowTarget>("FollowTarget");
    ComponentRegistry::Register<DamageNumberLayer>("DamageNumberLayer");

    // Methods authored event lists may call on the widgets.
    Methods::Register<Button>("Press", &Button::Press);
    Methods::Register<Toggle>("SetIsOn", &Toggle::SetIsOn);
    Methods::Register<Slider>("SetValue", &Slider::SetValue);
    Methods::Register<Scrollbar>("SetValue", &Scrollbar::SetValue);
    Methods::Register<Dropdown>("SetValue", &Dropdown::SetValue);
    Methods::Register<Dropdown>("Show", &Dropdown::Show);
    Methods::Register<Dropdown>("Hide", &Dropdown::Hide);
    Methods::Register<Text>("SetText", &Text::SetText);
    Methods::Register<LocalizedText>("SetKey", &LocalizedText::SetKey);
    Methods::Register<HpBar>("SetValue", &HpBar::SetValue);
}

}  // namespace engine
