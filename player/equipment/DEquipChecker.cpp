/*
 * Ties the deer's worn items to input, pickups and the save. The trigger callbacks fill
 * currentDEquipChanger, a Mount press turns that pickup into an entry of CurrentEquipTypes, and a
 * long hold pops the newest entry back into the world. That list is the shared state: its order
 * decides what drops next, and the Attack calls, the antlers and the save all read it.
 * StateChanged moves the anchors the items hang on, and AntlersCheck has to run after a change to
 * either the list or the anchors.
 */
#include "player/equipment/DEquipChecker.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/physics/Collider.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "flow/EraManager.h"
#include "flow/KeyManager.h"
#include "framework/DataAssets.h"
#include "framework/SaveKeyUtility.h"
#include "player/DBread.h"
#include "player/DRider.h"
#include "player/DVehicleChecker.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquip_Gun.h"
#include "player/equipment/DEquipment.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIManager.h"

namespace {
constexpr int kSoundUnequip = 8, kSoundEquip = 9, kSoundKey = 36;
constexpr int kActionGun = 1;  // the touch action button's reason
}  // namespace

void DEquipChecker::DEquipInfo::Describe(engine::Schema<DEquipInfo>& s) {
    s.Field("Equipment", &DEquipInfo::Equipment);
    s.Field("Template", &DEquipInfo::Template);
}

void DEquipChecker::Describe(engine::Schema<DEquipChecker>& s) {
    UpdateFromEx::Describe(s);
    s.Field("EquipParent", &DEquipChecker::EquipParent);
    s.Field("EquipParent_Spine", &DEquipChecker::EquipParent_Spine);
    s.Field("Head_Normal", &DEquipChecker::Head_Normal);
    s.Field("Head_Human", &DEquipChecker::Head_Human);
    s.Field("Head_Ride", &DEquipChecker::Head_Ride);
    s.Field("Head_Bread", &DEquipChecker::Head_Bread);
    s.Field("Spine_Normal", &DEquipChecker::Spine_Normal);
    s.Field("Spine_Human", &DEquipChecker::Spine_Human);
    s.Field("Spine_Ride", &DEquipChecker::Spine_Ride);
    s.Field("Spine_Bread", &DEquipChecker::Spine_Bread);
    s.Field("AntlersParent", &DEquipChecker::AntlersParent);
    s.Field("DEquipments", &DEquipChecker::DEquipments);
    s.Field("lookAt", &DEquipChecker::lookAt);
    s.Field("gunAnimator", &DEquipChecker::gunAnimator);
    s.Field("gunAnimator_Spine", &DEquipChecker::gunAnimator_Spine);
    s.Field("unequipTime", &DEquipChecker::unequipTime);
}

// ---- queries ----

DEquipment* DEquipChecker::Item(DEquipType type) const {
    auto it = DEquipments.find(type);
    return it == DEquipments.end() ? nullptr : it->second.Equipment.Get();
}

std::string DEquipChecker::TemplateOf(DEquipType type) const {
    auto it = DEquipments.find(type);
    return it == DEquipments.end() ? std::string() : it->second.Template;
}

// UpdateMe shows the touch button by this same test, so the button and the Mount press follow one
// rule.
bool DEquipChecker::CanEquip() const {
    return currentDEquipChanger && VorrelManager::StateIsNormalOrHuman();
}

bool DEquipChecker::CanUnquip() const {
    return !CurrentEquipTypes.empty() && VorrelManager::StateIsNormalOrHuman();
}

// A null item fails the cast just as a non-gun does, so a kind without an item counts as no gun.
bool DEquipChecker::IsEquipedGun() const {
    for (DEquipType t : CurrentEquipTypes)
        if (dynamic_cast<DEquip_Gun*>(Item(t))) return true;
    return false;
}

// Looks at the raw list without ValidEquipList, so a list holding nothing but unwearable kinds
// still answers true.
bool DEquipChecker::IsSavedEquipedItemIndex() {
    // Read as numbers, so that one unknown kind does not hide the rest of the list.
    return !engine::SaveFile::Load(SaveKeyUtility::EquipedItemIndex, std::vector<int>{}).empty();
}

std::vector<DEquipType> DEquipChecker::ValidEquipList(const std::vector<int>& stored) const {
    std::vector<DEquipType> out;
    for (int number : stored) {
        const auto t = static_cast<DEquipType>(number);
        // A number outside the enum has no name, and the key has a name but no item. With A and B
        // wearable, a stored {A, B, A, Key} comes out as {A, B}.
        if (engine::EnumName(t).empty() || !Item(t)) {
            engine::Log::Warning("DEquipChecker: the saved equipment names kind " + std::to_string(number) +
                                     ", which the deer cannot wear; it is left off",
                                 this);
            continue;
        }
        // The stored order is kept, so the item taken last before the save is still the first to
        // drop.
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}

// ---- lifecycle ----

void DEquipChecker::Awake() {
    // A key can always drop, whether or not the scene lists it.
    DEquipInfo& key = DEquipments[DEquipType::Key];
    key.Equipment = nullptr;  // a key is never worn
    // A path set in the scene wins; the default only fills an empty one.
    if (key.Template.empty()) key.Template = kKeyTemplate;
}

void DEquipChecker::Start() {
    const auto stored = engine::SaveFile::Load(SaveKeyUtility::EquipedItemIndex, std::vector<int>{});
    // Calls OnEquip directly instead of Equip, because a restored item has no pickup to destroy
    // and should make no sound.
    for (DEquipType t : ValidEquipList(stored)) {
        Item(t)->OnEquip();
        CurrentEquipTypes.push_back(t);
    }
    AntlersCheck();
}

void DEquipChecker::UpdateMe() {
    if (engine::AnimalLookAt* look = lookAt.Get()) look->active = isUsing;
    if (TouchButtonManager* touch = TouchButtonManager::Instance())
        touch->ButtonSetActive_Action(CanEquip(), kActionGun);
}

void DEquipChecker::OnTriggerStay(engine::Collider& other) {
    // The first pickup touched is held until it is taken or an exit clears it, so overlapping
    // pickups do not replace each other on every step.
    if (currentDEquipChanger) return;
    if (other.owner()->tag() != ConstantScriptable::Tag_Equip) return;
    if (DEquipChanger* changer = other.owner()->GetComponent<DEquipChanger>()) currentDEquipChanger = changer;
}

// If the deer still stands in another pickup after the exit, the next OnTriggerStay fills the
// empty slot again.
void DEquipChecker::OnTriggerExit(engine::Collider& other) {
    if (other.owner()->tag() == ConstantScriptable::Tag_Equip && currentDEquipChanger)
        currentDEquipChanger = nullptr;
}

// ---- the anchors ----

void DEquipChecker::StateChanged(DSTATE state) {
    VorrelManager* hub = VorrelManager::Instance();
    const DBread* bread = hub ? hub->DBreadScript.Get() : nullptr;
    engine::Transform* head = Head_Normal.Get();
    engine::Transform* spine = Spine_Normal.Get();
    // Bread is tested first and wins over the state: a deer that is bread while the state is Ride
    // still gets the bread anchors.
    if (bread && bread->DeerIsBread) {
        head = Head_Bread.Get();
        spine = Spine_Bread.Get();
    } else if (state == DSTATE::Ride) {
        head = Head_Ride.Get();
        spine = Spine_Ride.Get();
    } else if (state == DSTATE::Human) {
        head = Head_Human.Get();
        spine = Spine_Human.Get();
    }
    // A target left unset in the scene keeps the anchor under the parent it already had.
    if (engine::Transform* a = EquipParent.Get(); a && head) a->SetParent(head);
    if (engine::Transform* a = EquipParent_Spine.Get(); a && spine) a->SetParent(spine);
    EquipParentSetup();
}

void DEquipChecker::EquipParentSetup() {
    VorrelManager* hub = VorrelManager::Instance();
    const DRider* rider = hub ? hub->DRiderScript : nullptr;
    const DVehicleChecker* vehicles = rider ? rider->DVehicleCheckerScript.Get() : nullptr;
    const bool riding = vehicles && vehicles->IsRiding();
    for (engine::Transform* a : {EquipParent.Get(), EquipParent_Spine.Get()}) {
        if (!a) continue;
        // Switching off the anchors hides everything hanging on them during a vehicle ride, while
        // IsEquipped and the list stay as they are.
        a->owner()->SetActive(!riding);
        // Clears any offset left from the earlier parent, so the anchor sits exactly on the new
        // one.
        a->SetLocalPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
    }
    AntlersCheck();
}

void DEquipChecker::AntlersCheck() {
    engine::Transform* antlers = AntlersParent.Get();
    if (!antlers) return;
    const engine::Transform* anchor = EquipParent.Get();
    // Bread is recognised by where the head anchor hangs, not by DeerIsBread, so the answer is
    // current only once StateChanged has moved the anchor.
    const bool onBread = anchor && Head_Bread && anchor->parent() == Head_Bread.Get();
    antlers->owner()->SetActive(!IsEquipedGun() && !onBread);
}

// ---- Mount ----

bool DEquipChecker::GetButtonDown_Mount() {
    // Each press starts a fresh count, so time left from an earlier hold cannot shorten the next
    // drop.
    pressedTime = 0;
    SetGauge(0);
    return CanEquip() ? Equip() : false;
}

bool DEquipChecker::Equip() {
    DEquipChanger* changer = currentDEquipChanger.Get();
    if (!changer) return false;
    const DEquipType type = changer->EquipType;
    engine::Transform* up = changer->transform()->parent();
    // A trigger without a parent serves as its own root.
    engine::SceneObject* root = up ? up->owner() : changer->owner();
    // The key returns before the list is touched, so holding Mount can never drop it again.
    if (type == DEquipType::Key) {
        engine::Destroy(root);
        KeyManager::GetKey(1);
        currentDEquipChanger = nullptr;
        SoundManager::PlaySound(kSoundKey);
        return true;
    }
    DEquipment* item = Item(type);
    if (!item) {
        // A pickup of a kind the deer has no item for stays where it lies.
        engine::Log::Warning(
            "DEquipChecker: no item for the pickup's kind " + std::to_string(static_cast<int>(type)), this);
        return false;
    }
    item->OnEquip();
    // GetButtonDown_Attack reached only the items worn at the moment of the press, so one taken
    // while Attack is held must be started here.
    if (isUsing) item->Use_Start();
    // A kind already worn moves to the end instead of appearing twice: with {A, B} worn, taking A
    // gives {B, A}, and A is the next to drop.
    CurrentEquipTypes.erase(std::remove(CurrentEquipTypes.begin(), CurrentEquipTypes.end(), type),
                            CurrentEquipTypes.end());
    CurrentEquipTypes.push_back(type);
    engine::Destroy(root);
    currentDEquipChanger = nullptr;
    SoundManager::PlaySound(kSoundEquip);
    AntlersCheck();
    return true;
}

void DEquipChecker::GetButton_Mount() {
    pressedTime += engine::Time::deltaTime();
    // With unequipTime 1 and frames of 0.25 s, the fourth frame reaches ratio 1 and drops an item,
    // the eighth drops another. Any time beyond the limit is discarded by the reset. An
    // unequipTime of zero or less gives ratio 1 at once, avoiding the division, and drops one item
    // per frame.
    const float ratio = unequipTime > 0 ? pressedTime / unequipTime : 1;
    SetGauge(ratio);
    if (ratio >= 1) {
        pressedTime = 0;
        Unequip();
    }
}

void DEquipChecker::GetButtonUp_Mount() {
    pressedTime = 0;
    SetGauge(0);
}

bool DEquipChecker::Unequip() {
    if (CurrentEquipTypes.empty()) return false;
    const DEquipType type = CurrentEquipTypes.back();
    // The entry must be gone before AntlersCheck below, or the gun just dropped would still keep
    // the antlers hidden.
    CurrentEquipTypes.pop_back();
    DEquipment* item = Item(type);
    if (item) item->OnUnequip();
    const std::string path = TemplateOf(type);
    if (const engine::Template* t = path.empty() ? nullptr : engine::Resources::LoadTemplate(path)) {
        if (engine::SceneObject* pickup = engine::Instantiate(*t)) {
            // The pickup appears where the item was worn; the item's object is already inactive,
            // but its transform can still be read.
            if (item) pickup->transform()->SetPosition(item->transform()->position());
        }
    }
    SoundManager::PlaySound(kSoundUnequip);
    AntlersCheck();
    return true;
}

void DEquipChecker::SetGauge(float fill) {
    UIManager* ui = UIManager::Instance();
    if (engine::Image* gauge = ui ? ui->UnequipTimer.Get() : nullptr) gauge->fillAmount = fill;
}

// ---- Attack ----

bool DEquipChecker::GetButtonDown_Attack() {
    // With nothing worn isUsing stays false, so the look-at is not switched on by an empty press.
    if (CurrentEquipTypes.empty()) return false;
    isUsing = true;
    for (DEquipType t : CurrentEquipTypes)
        if (DEquipment* item = Item(t)) item->Use_Start();
    return IsEquipedGun();
}

void DEquipChecker::GetButtonUp_Attack() {
    // Cleared without checking the list, so the flag also falls when the last item was dropped
    // during the hold.
    isUsing = false;
    for (DEquipType t : CurrentEquipTypes)
        if (DEquipment* item = Item(t)) item->Use_Finish();
}

void DEquipChecker::Fire() {
    if (engine::Animator* a = gunAnimator.Get()) a->Play("shot", 0, 0);
}

void DEquipChecker::Fire_Spine() {
    if (engine::Animator* a = gunAnimator_Spine.Get()) a->Play("shot", 0, 0);
}

// ---- saved list ----

void DEquipChecker::SaveEquip() {
    engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, CurrentEquipTypes);
}

void DEquipChecker::GunTimelineCheck(DEquipType eType) {
    // The timeline belongs to one kind in one era. Without a hub the bread state cannot be
    // checked, so nothing plays then either.
    if (eType != DEquipType::DesertEagle || EraManager::CurrentEra() != EraType::Normal) return;
    VorrelManager* hub = VorrelManager::Instance();
    if (!hub) return;
    if (const DBread* bread = hub->DBreadScript.Get(); bread && bread->DeerIsBread) return;
    if (CityTimelineManager* timeline = CityTimelineManager::Instance())
        timeline->PlayTimeline(PlayableType::Gun);
}
