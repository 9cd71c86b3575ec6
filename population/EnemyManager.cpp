/*
 * Brings enemies into the scene, in waves or at a given point, and handles what follows their
 * deaths. Both EnemySpawn forms look up the template by type and end in Create, which places the
 * enemy and raises EnemyCount. DiePoliceCheck lowers that count for a police death and, when it
 * reaches zero, changes the music and shows the time since Start. EnemyDied separately keeps the
 * number of bodies limited. Lookups in the data asset go through Row, which gives null for a
 * missing row.
 */
#include "population/EnemyManager.h"

#include <algorithm>
#include <cstdio>

#include "audio/BGMManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "flow/EraManager.h"
#include "flow/SceneLoaders.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyEditorManager.h"

void EnemyManager::Describe(engine::Schema<EnemyManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("EnemySpawnPositionList", &EnemyManager::EnemySpawnPositionList);
    s.Field("ExtinctionAnimator", &EnemyManager::ExtinctionAnimator);
    s.Field("ExtinctTime", &EnemyManager::ExtinctTime);
}

void EnemyManager::Start() {
    // Real time, so the time shown at the end also includes spells when game time is slowed or
    // stopped.
    extinctStartTime = float(engine::Time::realtimeSinceStartup());
}

namespace {
const Enemy* Row(EnemyType type) {
    const EnemyDataScriptable* data = DataAssetManager::EnemyData();
    if (!data || size_t(type) >= data->EnemyList.size()) return nullptr;
    return &data->EnemyList[size_t(type)];
}
// Takes a pointer to member so that one null check of the manager serves both the living enemies'
// parent and the bodies' parent.
engine::Transform* Parent(engine::Ref<engine::Transform> SpawnParentManager::*which) {
    SpawnParentManager* p = SpawnParentManager::Instance();
    return p ? (p->*which).Get() : nullptr;
}
}  // namespace

std::string EnemyManager::EnemyTemplateFromType(EnemyType enemyType) {
    const Enemy* row = Row(enemyType);
    return row ? row->EnemyTemplate : std::string();
}

bool EnemyManager::IsPolice(EnemyType enemyType) {
    const Enemy* row = Row(enemyType);
    return row && row->IsPolice;
}

void EnemyManager::EnemySpawn(DisasterLevel disasterLevel) {
    StartRoutine(Spawn(disasterLevel));
}

engine::SceneObject* EnemyManager::Create(const std::string& enemyTemplate, engine::Vector3 position,
                                          engine::Quaternion rotation) {
    engine::SceneObject* o = Loader::LoadSceneObject(enemyTemplate);
    if (!o) {
        engine::Log::Error("no enemy template \"" + enemyTemplate + "\"", this);
        return nullptr;
    }
    engine::Transform* t = o->transform();
    t->SetPositionAndRotation(position, rotation);
    // Its agent joined the navigation crowd where the template was made; moved there too, it
    // does not pull the enemy back to that place on its first step.
    if (auto* agent = o->GetComponentInChildren<engine::NavMeshAgent>()) agent->Warp(position);
    // Keeps the world pose, so the position and rotation set above survive the new parent.
    if (engine::Transform* parent = Parent(&SpawnParentManager::Enemies)) t->SetParent(parent, true);
    ++EnemyCount;
    return o;
}

engine::Routine EnemyManager::Spawn(DisasterLevel disasterLevel) {
    const EnemyDataScriptable* data = DataAssetManager::EnemyData();
    const EraType era = EraManager::CurrentEra();
    // Eras other than Normal and Future have no wave table here and send nothing, without an
    // error.
    if (!data || (era != EraType::Normal && era != EraType::Future)) co_return;
    const std::vector<::EnemySpawn>& table =
        era == EraType::Normal ? data->EnemySpawnList : data->EnemySpawnList_Future;
    if (size_t(disasterLevel) >= table.size()) {
        engine::Log::Error("no wave for level " + std::string(engine::EnumName(disasterLevel)), this);
        co_return;
    }
    // A copy: the routine resumes over later frames.
    const std::vector<EnemySpawnCount> entries = table[size_t(disasterLevel)].EnemySpawnCountList;
    // Read once for the whole wave, so the list of points must not shrink while the routine is
    // still running.
    const size_t n = EnemySpawnPositionList.size();
    for (const EnemySpawnCount& entry : entries) {
        const std::string enemyTemplate = EnemyTemplateFromType(entry.enemyType);
        const int count = EnemyEditorManager::Count(entry.Count, disasterLevel, entry.enemyType);
        // Also guards the remainder below, which would divide by zero without points.
        if (count > 0 && n == 0) {
            engine::Log::Error("no spawn points: the wave of level " +
                                   std::string(engine::EnumName(disasterLevel)) + " sends nothing",
                               this);
            co_return;
        }
        for (int index = 0; index < count; ++index) {
            // Spreads the wave out, one enemy per frame, so that a large one does not instantiate
            // everything in a single frame.
            co_await engine::WaitForEndOfFrame{};
            // Goes round the points, starting again at the first for each entry: five enemies on
            // three points use 0, 1, 2, 0, 1. A null point drops that enemy rather than moving it
            // to another.
            engine::Transform* point = EnemySpawnPositionList[size_t(index) % n].Get();
            if (!point) continue;
            Create(enemyTemplate, point->position(), point->rotation());
        }
    }
}

// Unlike a wave, this creates them all within the call and on the same spot; a count of zero or
// less does nothing.
void EnemyManager::EnemySpawn(const engine::Transform& spawnTransform, EnemyType enemyType, int count) {
    const std::string enemyTemplate = EnemyTemplateFromType(enemyType);
    for (int i = 0; i < count; ++i)
        Create(enemyTemplate, spawnTransform.position(), spawnTransform.rotation());
}

void EnemyManager::DiePoliceCheck(EnemyType enemyType) {
    if (!IsPolice(enemyType)) return;
    --EnemyCount;
    if (EnemyCount > 0) return;
    // Brings a count that fell below zero back, so later spawns count up from zero.
    EnemyCount = 0;
    BGMManager::PlayBGM(DisasterLevel::E);
    if (engine::Animator* a = ExtinctionAnimator.Get()) a->SetTrigger("Start");
    if (engine::Text* t = ExtinctTime.Get()) t->SetText(ExtinctTimeText());
}

void EnemyManager::EnemyDied(engine::Transform& body) {
    engine::Transform* parent = Parent(&SpawnParentManager::DiedBodies);
    if (!parent) return;
    body.SetParent(parent, true);
    // New children go to the end, so child 0 is the oldest body. One body comes in per call, so
    // removing one is enough to hold the limit.
    if (parent->childCount() > kMaxDeadBodies) {
        engine::Transform* oldest = parent->GetChild(0);
        // Detached first because destruction may take effect only later; until then the body would
        // still be in childCount.
        oldest->SetParent(nullptr, true);
        engine::Destroy(oldest->owner());
    }
}

std::string EnemyManager::ExtinctTimeText() const {
    return ExtinctTimeText(engine::Time::realtimeSinceStartup() - double(extinctStartTime));
}

std::string EnemyManager::ExtinctTimeText(double elapsedSeconds) {
    // Read as a time of day: the hours wrap after a day.
    const long long total = elapsedSeconds > 0 ? static_cast<long long>(std::min(elapsedSeconds, 1e12)) : 0;
    // 3725 seconds read 1:02:05, and 90000 seconds, which are 25 hours, read 1:00:00.
    const long long h = (total / 3600) % 24, m = (total / 60) % 60, s = total % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
    return buf;
}
