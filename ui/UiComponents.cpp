/*
 * Ties the interface's classes to the strings the engine knows them by. One call to
 * RegisterUiComponents fills three separate registries: component types, methods that can be
 * called by name, and animation state behaviours. It creates no objects. The strings are written
 * out by hand, so renaming a class or method here leaves its registered name unchanged until the
 * string is edited too.
 */
#include "ui/UiComponents.h"

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "ui/DisplayComponents.h"
#include "ui/HealthBarManager.h"
#include "ui/MenuManager.h"
#include "ui/SelectableButton.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

void RegisterUiComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TouchButtonManager>("TouchButtonManager");
    ComponentRegistry::Register<SelectableButton>("SelectableButton");
    ComponentRegistry::Register<UIAnimation>("UIAnimation");
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<MenuManager>("MenuManager");
    ComponentRegistry::Register<MenuManagerWithoutUIManager>("MenuManagerWithoutUIManager");
    ComponentRegistry::Register<MenuBar>("MenuBar");
    // The cast fixes the signature to the member taking one bool, so the template is handed a
    // single function type even when DoMenu has other overloads.
    engine::Methods::Register<MenuManager>("DoMenu", static_cast<void (MenuManager::*)(bool)>(&MenuManager::DoMenu));
    engine::Methods::Register<UIAnimation>("Change", &UIAnimation::Change);
    ComponentRegistry::Register<SelectableButtonManager>("SelectableButtonManager");
    ComponentRegistry::Register<SelectableButtonParent>("SelectableButtonParent");
    ComponentRegistry::Register<HealthBarManager>("HealthBarManager");
    ComponentRegistry::Register<FollowUI>("FollowUI");
    ComponentRegistry::Register<RoboSpeedMeter>("RoboSpeedMeter");
    ComponentRegistry::Register<RoboTargetRotate>("RoboTargetRotate");
    ComponentRegistry::Register<SliderValueToText>("SliderValueToText");
    ComponentRegistry::Register<VersionText>("VersionText");
    ComponentRegistry::Register<ImageColorChanger>("ImageColorChanger");
    ComponentRegistry::Register<GetFocusOnEnable>("GetFocusOnEnable");
    ComponentRegistry::Register<ZoneUIAnimation>("ZoneUIAnimation");
    ComponentRegistry::Register<UIPointerAnimation>("UIPointerAnimation");
    ComponentRegistry::Register<TransformLocker>("TransformLocker");
    using SetTextFromValue = void (SliderValueToText::*)(float);
    // The alias does the same job for SetText: it picks the overload that takes a float.
    engine::Methods::Register<SliderValueToText>("SetText", static_cast<SetTextFromValue>(&SliderValueToText::SetText));
    engine::Methods::Register<ImageColorChanger>("OnChangedColor", &ImageColorChanger::OnChangedColor);
    // State behaviours have their own registry, so this name does not share a table with the
    // components above.
    engine::StateBehaviours::Register<StateGoForward>("StateGoForward");
}
