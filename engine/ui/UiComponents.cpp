/*
 * Makes the UI's component types known to the type registry by name, and a chosen set of their
 * methods callable by name. The string is the key in both tables and is independent of the C++
 * name, so renaming a class or method leaves it as it is, while changing the string changes what a
 * lookup must ask for.
 */
#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/Widgets.h"

namespace engine {

void RegisterUiComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<RectTransform>(registry, "RectTransform");
    ComponentRegistry::Register<Canvas>(registry, "Canvas");
    ComponentRegistry::Register<CanvasGroup>(registry, "CanvasGroup");
    ComponentRegistry::Register<Image>(registry, "Image");
    ComponentRegistry::Register<RawImage>(registry, "RawImage");
    ComponentRegistry::Register<Text>(registry, "Text");
    ComponentRegistry::Register<LocalizedText>(registry, "LocalizedText");
    ComponentRegistry::Register<Button>(registry, "Button");
    ComponentRegistry::Register<Toggle>(registry, "Toggle");
    ComponentRegistry::Register<Slider>(registry, "Slider");
    // The base TouchControl is left out: its Submit is pure virtual, so no object of it can be
    // made. Its target and image fields reach these three through Inherit in their Describe.
    ComponentRegistry::Register<TouchStick>(registry, "TouchStick");
    ComponentRegistry::Register<TouchButton>(registry, "TouchButton");
    ComponentRegistry::Register<TouchToggle>(registry, "TouchToggle");
    ComponentRegistry::Register<Scrollbar>(registry, "Scrollbar");
    ComponentRegistry::Register<Dropdown>(registry, "Dropdown");
    ComponentRegistry::Register<InputField>(registry, "InputField");
    ComponentRegistry::Register<HpBar>(registry, "HpBar");
    ComponentRegistry::Register<FollowTarget>(registry, "FollowTarget");
    ComponentRegistry::Register<DamageNumberLayer>(registry, "DamageNumberLayer");

    // Methods authored event lists may call on the widgets.
    Methods::Register<Button>("Press", &Button::Press);
    // A name is registered for one type at a time, so SetValue can stand for the slider, the
    // scrollbar, the dropdown and the HpBar, each with its own method.
    Methods::Register<Toggle>("SetIsOn", &Toggle::SetIsOn);
    Methods::Register<Slider>("SetValue", &Slider::SetValue);
    Methods::Register<Scrollbar>("SetValue", &Scrollbar::SetValue);
    Methods::Register<Dropdown>("SetValue", &Dropdown::SetValue);
    Methods::Register<Dropdown>("Show", &Dropdown::Show);
    Methods::Register<Dropdown>("Hide", &Dropdown::Hide);
    Methods::Register<InputField>("SetText", &InputField::SetText);
    Methods::Register<InputField>("ActivateInputField", &InputField::ActivateInputField);
    Methods::Register<InputField>("DeactivateInputField", &InputField::DeactivateInputField);
    Methods::Register<Text>("SetText", &Text::SetText);
    Methods::Register<LocalizedText>("SetKey", &LocalizedText::SetKey);
    Methods::Register<HpBar>("SetValue", &HpBar::SetValue);
}

}  // namespace engine
