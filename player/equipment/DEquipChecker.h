// DEquipChecker: the deer's equipment manager, on the deer's sensor trigger. It remembers the
// pickup the deer stands in and takes it on a Mount press (a key is counted, never worn); holding
// Mount drops the last-taken item again, one per unequipTime. It hands the Attack press and
// release to every worn item, hangs the head and spine anchors on the body the deer wears
// (deer, human form, rider, bread), hides the antlers while a gun is worn, and keeps the list
// of worn kinds across scene changes under "EquipedItemIndex".
//
// The hub and the input router hold it by pointer, and its calls are virtual so a test can stand
// a recording checker in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class AnimalLookAt;
class Collider;
class Transform;
}  // namespace engine
class DEquipment;
class DEquipChanger;

class DEquipChecker : public UpdateFromExSerialized {
public:
    static void Describe(engine::Schema<DEquipChecker>& s);

    struct DEquipInfo {
        engine::Ref<DEquipment> Equipment;  // the item on the deer's body; none for the key
        std::string Template;               // the pickup dropped for it
        static void Describe(engine::Schema<DEquipInfo>& s);
    };
    static constexpr const char* kKeyTemplate = "Prefabs/Items/Key";

    engine::Ref<engine::Transform> EquipParent, EquipParent_Spine;
    engine::Ref<engine::Transform> Head_Normal, Head_Human, Head_Ride, Head_Bread;
    engine::Ref<engine::Transform> Spine_Normal, Spine_Human, Spine_Ride, Spine_Bread;
    engine::Ref<engine::Transform> AntlersParent;
    std::map<DEquipType, DEquipInfo> DEquipments;
    engine::Ref<engine::AnimalLookAt> lookAt;
    engine::Ref<DEquipChanger> currentDEquipChanger;
    std::vector<DEquipType> CurrentEquipTypes;
    engine::Ref<engine::Animator> gunAnimator, gunAnimator_Spine;
    bool isUsing = false;
    float unequipTime = 1;
    float pressedTime = 0;

    virtual bool IsEquiped() const { return !CurrentEquipTypes.empty(); }
    bool CanEquip() const;
    bool CanUnquip() const;
    bool IsEquipedGun() const;
    virtual void StateChanged(DSTATE state);
    void EquipParentSetup();
    void AntlersCheck();
    virtual bool GetButtonDown_Mount();
    bool Equip();
    bool Unequip();
    virtual void GetButton_Mount();
    virtual void GetButtonUp_Mount();
    virtual bool GetButtonDown_Attack();
    virtual void GetButtonUp_Attack();
    void Fire();
    void Fire_Spine();
    virtual void SaveEquip();
    static bool IsSavedEquipedItemIndex();
    void GunTimelineCheck(DEquipType eType);

    // The item of a kind, or null when the table has none.
    DEquipment* Item(DEquipType type) const;
    // The pickup template of a kind ("" when the table has none).
    std::string TemplateOf(DEquipType type) const;
    // A stored list (kind numbers) as it can be worn: an unknown kind or one without an item is
    // left off with a log line, and a kind named twice is worn once, where it first appears.
    std::vector<DEquipType> ValidEquipList(const std::vector<int>& stored) const;

    void Awake() override;
    void Start() override;
    void UpdateMe() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void SetGauge(float fill);
};
