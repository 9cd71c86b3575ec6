/*
 * Turns equipment kinds into pickup objects placed in the world. The drop methods all end in
 * Create; Drop asks the deer's equipment checker for the template path, while the chest and the
 * two blades use paths held in this component. UnlockedItemIndex is the shared memory: while it is
 * empty the first random drop is still due, and ChooseNewWeapon adds advanced kinds to it so they
 * are not picked twice. isEquipPro switches that chooser to the advanced list until a new kind
 * from it has been handed out.
 */
#include "player/equipment/ItemDropManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquipChecker.h"

using engine::Vector3;

namespace {
constexpr int kSoundTreasure = 37;

std::string KindName(DEquipType t) {
    return std::string(engine::EnumName(t));
}

// An empty path and a path without a template end the same way, with a warning and null, so
// callers that use the result must test it.
engine::SceneObject* Create(const std::string& path, Vector3 pos) {
    const engine::Template* t = path.empty() ? nullptr : engine::Resources::LoadTemplate(path);
    if (!t) {
        engine::Log::Warning("ItemDropManager: no template \"" + path + "\"");
        return nullptr;
    }
    engine::SceneObject* o = engine::Instantiate(*t);
    if (o) o->transform()->SetPosition(pos);
    return o;
}
}  // namespace

void ItemScriptable::DEquipInfo::Describe(engine::Schema<DEquipInfo>& s) {
    s.Field("Equipment", &DEquipInfo::Equipment);
    s.Field("Template", &DEquipInfo::Template);
    s.Field("Type", &DEquipInfo::Type);
}

void ItemScriptable::Describe(engine::Schema<ItemScriptable>& s) {
    s.Field("DEquipments", &ItemScriptable::DEquipments);
}

void ItemDropManager::Describe(engine::Schema<ItemDropManager>& s) {
    s.Field("treasure", &ItemDropManager::treasure);
    s.Field("DropEquipList", &ItemDropManager::DropEquipList);
    s.Field("DropEquipProList", &ItemDropManager::DropEquipProList);
    s.Field("template_katana", &ItemDropManager::template_katana);
    s.Field("template_lightSaber", &ItemDropManager::template_lightSaber);
    s.Field("isEquipPro", &ItemDropManager::isEquipPro);
}

void ItemDropManager::Start() {
    // Clearing also makes the first drop due again and every advanced kind available again.
    UnlockedItemIndex.clear();
}

bool ItemDropManager::IsUnlockedAll() {
    const ItemDropManager* m = Instance();
    // Only the sizes are compared; without an instance the answer is false.
    return m && m->UnlockedItemIndex.size() == m->DropEquipList.size() + m->DropEquipProList.size();
}

engine::SceneObject* ItemDropManager::Drop(DEquipType eType, Vector3 pos) {
    VorrelManager* hub = VorrelManager::Instance();
    const DEquipChecker* checker = hub ? hub->DEquipCheckerScript : nullptr;
    // A missing hub, a missing checker and a kind without a pickup all become an empty path, so
    // one test below covers the three.
    const std::string path = checker ? checker->TemplateOf(eType) : std::string();
    if (path.empty()) {
        engine::Log::Warning("ItemDropManager: the deer has no pickup for " + KindName(eType), this);
        return nullptr;
    }
    // One unit above the given point: (4, 0, 7) spawns at (4, 1, 7).
    return Create(path, pos + Vector3{0, 1, 0});
}

engine::SceneObject* ItemDropManager::DropTreasure(Vector3 pos) {
    engine::SceneObject* chest = Create(treasure, pos);
    if (!chest) return nullptr;
    engine::Transform* t = chest->transform();
    Vector3 to = VorrelManager::DPosition() - pos;
    // With the chest at the origin and the deer at (3, 5, 4) this leaves (3, 0, 4), length 5, so
    // the chest looks along (0.6, 0, 0.8) without tilting.
    to.y = 0;
    // Facing the deer, level; a deer standing on the spot leaves the template's own heading.
    if (to.Magnitude() > 1e-4f)
        t->SetRotation(engine::Quaternion::LookRotation(to.Normalized(), Vector3::Up()));
    return chest;
}

engine::SceneObject* ItemDropManager::DropKatana(Vector3 pos) {
    return Create(template_katana, pos);
}
engine::SceneObject* ItemDropManager::DropLightSaber(Vector3 pos) {
    return Create(template_lightSaber, pos);
}

void ItemDropManager::DropItem_Random(Vector3 pos) {
    if (UnlockedItemIndex.empty()) {
        // Recording an entry is what moves later calls on to the random branch; the kind dropped
        // is fixed and does not depend on the list.
        if (!DropEquipList.empty()) UnlockedItemIndex.push_back(DropEquipList.front());
        engine::Log::Print("最初のドロップ DesertEagle", this);
        Drop(DEquipType::DesertEagle, pos);
        return;
    }
    // The upper bound is exclusive: 0 and 1 give a chest, 2 gives nothing.
    const int k = engine::Random::Range(0, 3);
    engine::Log::Print("宝箱key k : " + std::to_string(k), this);
    if (k < 2) DropTreasure(pos);
}

void ItemDropManager::DropNewWeapon(Vector3 pos) {
    SoundManager::PlaySound(kSoundTreasure, 1);
    Drop(ChooseNewWeapon(), pos);
}

DEquipType ItemDropManager::ChooseNewWeapon() {
    auto unlocked = [this](DEquipType t) {
        return std::find(UnlockedItemIndex.begin(), UnlockedItemIndex.end(), t) != UnlockedItemIndex.end();
    };
    if (!isEquipPro) {
        const int k = engine::Random::Range(0, 4);
        engine::Log::Print("鍵key k : " + std::to_string(k), this);
        // The empty test comes before the next draw, which would otherwise index into an empty
        // list.
        if (k == 0 || DropEquipList.empty()) return DEquipType::Key;
        const DEquipType t =
            DropEquipList[static_cast<size_t>(engine::Random::Range(0, int(DropEquipList.size())))];
        engine::Log::Print("222 : " + KindName(t), this);
        return t;
    }
    // all_of is true for an empty list too, so the loop below has at least one kind to find.
    // isEquipPro stays set on this path.
    if (std::all_of(DropEquipProList.begin(), DropEquipProList.end(), unlocked)) {
        engine::Log::Print("高级武器は全て解放されています", this);
        return DEquipType::Key;
    }
    DEquipType t = DEquipType::Key;
    // Draws with replacement and skips kinds already handed out. With 4 kinds and 3 of them
    // unlocked a draw succeeds one time in four, so 50 misses in a row come up less than once in a
    // million.
    for (int i = 0; i < kProDraws; ++i) {
        t = DropEquipProList[static_cast<size_t>(engine::Random::Range(0, int(DropEquipProList.size())))];
        engine::Log::Print("111 : " + KindName(t), this);
        if (unlocked(t)) continue;
        engine::Log::Print("333 : " + KindName(t), this);
        // The reward is spent only here, together with recording the kind, so a failed search
        // leaves it granted.
        isEquipPro = false;
        UnlockedItemIndex.push_back(t);
        return t;
    }
    engine::Log::Error("なにか問題発生", this);
    return t;
}
