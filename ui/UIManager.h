// The city's heads-up display: one canvas whose panels are UIAnimations. It switches the whole
// canvas and the touch controls on and off, and shows the right prompt when the deer enters a
// zone. Other parts reach the panels through it and call UIAnimation::SetActive.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "flow/FadeIn.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class Canvas;
class HpBar;
class Image;
class RectTransform;
class Transform;
}  // namespace engine
class SelectableButtonParent;
class UIAnimation;

class UIManager : public SingletonSerializedComponent<UIManager> {
public:
    static void Describe(engine::Schema<UIManager>& s);

    engine::Ref<SelectableButtonParent> MenuParent;
    engine::Ref<SelectableButtonParent> EnemyEditorParent;
    engine::Ref<engine::Canvas> Canvas;
    engine::Ref<engine::Image> ShotTargetImage;
    engine::Ref<engine::HpBar> HPBar;
    engine::Ref<UIAnimation> RideButton, GetOffButton, HaveButton, GetUpButton;
    engine::Ref<UIAnimation> DiedPanel;
    engine::Ref<UIAnimation> ZoneButton, EquipButton, UnequipButton;
    engine::Ref<UIAnimation> DevelopperComment, EnemyEditorVoice, UnderDevMark, DebugPanel;
    engine::Ref<UIAnimation> CivilButtonsPanel;
    engine::Ref<UIAnimation> TutorialPanel, ThirilLevel;
    engine::Ref<UIAnimation> TargetRobo, RoboButton;
    engine::Ref<UIAnimation> CamDistanceButton;
    engine::Ref<UIAnimation> CautionZone_Reset, CautionZone_Dog, CautionZone_TimeTravel;
    engine::Ref<UIAnimation> BeDeerButton, JumpButton, UpDownButton, FlightUnitButton;
    engine::Ref<UIAnimation> WaitProduct;
    engine::Ref<UIAnimation> WeaponSaveButton;
    engine::Ref<engine::RectTransform> CivilPanel;
    std::vector<engine::Ref<engine::SceneObject>> CivilDeerifyTexts;
    engine::Ref<engine::Image> UnequipTimer;
    std::map<ZoneType, engine::Ref<engine::SceneObject>> ZoneImages;  // filled by the scene's parts
    engine::Ref<::FadeIn> FadeIn;  // the screen fade used when the deer is placed at start
    engine::Ref<engine::Transform> MissileTargetParent;

    void Awake() override;

    static void CanvasEnabled(bool enabled);
    void SetActive(bool active, const std::vector<engine::Ref<UIAnimation>>& list);
    void ZoneButtonActive(bool active, ZoneType zone);
};
