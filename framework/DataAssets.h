// The six configuration data assets (files under assets/data/) and their row records. Code
// holds defaults only; the authored values live in the files. Object templates, sound clips
// and materials are asset paths (empty: none). The tables indexed by an enumeration must hold
// one row per value, in number order: loading reports a missing or misplaced row with the file
// and the row.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Schema.h"
#include "framework/Enums.h"

// Game-wide debug and cheat switches.
struct VORRELSettingScriptable {
    bool IsDebug = false;   // the cut-scene test keys and the debug lines of ray casts
    bool UIActive = true;   // the interface canvas shows when the interface manager wakes
    bool NoDamage = false;  // copied into the deer hub: the deer takes no damage
    bool MaxPower = false;  // copied into the deer hub: single-target hits deal 1,000,000
    static void Describe(engine::Schema<VORRELSettingScriptable>& s);
};

// One row of the deer's attack table; row i describes DAttackType i.
struct DeerAttack {
    DAttackType dAttackType = DAttackType::Other;
    int Damage = 0;
    float DamageInterval = 0;  // seconds between accepted hits on one target; 0 or less: none
    bool activateRagdoll = false;
    EffectType effectType = EffectType::None;
    static void Describe(engine::Schema<DeerAttack>& s);
};

struct DeerAttackDataScriptable {
    std::vector<DeerAttack> AttackList;
    static void Describe(engine::Schema<DeerAttackDataScriptable>& s);
    void Validate(engine::ReadContext& ctx) const;
};

// An enemy's attack, copied when passed.
struct EnemyAttack {
    std::string AttackName;  // a label for the authors
    int Damage = 0;
    float DamageInterval = 0;
    bool activateRagdoll = false;
    EffectType effectType = EffectType::None;
    static void Describe(engine::Schema<EnemyAttack>& s);
};

// One row of the enemy table; row i describes EnemyType i.
struct Enemy {
    EnemyType enemyType = EnemyType::Other;
    std::vector<EnemyAttack> EnemyAttackList;
    std::string EnemyTemplate;  // what a wave spawns
    float Durability = 1;
    bool IsPolice = false;
    std::vector<std::string> Voices_Damaged;
    std::vector<std::string> Voices_Dead;
    std::string DeadRagdoll;  // template; empty: none
    static void Describe(engine::Schema<Enemy>& s);
};

struct EnemySpawnCount {
    EnemyType enemyType = EnemyType::Other;
    int Count = 0;
    static void Describe(engine::Schema<EnemySpawnCount>& s);
};

// The wave of one disaster level; row i describes DisasterLevel i.
struct EnemySpawn {
    DisasterLevel disasterLevel = DisasterLevel::E;
    std::vector<::EnemySpawnCount> EnemySpawnCountList;
    float NecessaryThrill = 0;
    int Hour = 14;
    // The Count of the row's first entry of that kind; 0 when the kind is not listed.
    int EnemySpawnCount(EnemyType type) const;
    static void Describe(engine::Schema<EnemySpawn>& s);
};

struct EnemyDataScriptable {
    std::vector<Enemy> EnemyList;
    std::vector<EnemySpawn> EnemySpawnList;         // every era but the future one
    std::vector<EnemySpawn> EnemySpawnList_Future;  // the future era
    static void Describe(engine::Schema<EnemyDataScriptable>& s);
    void Validate(engine::ReadContext& ctx) const;
};

// One row of the effect table; row i describes EffectType i.
struct Effect {
    std::string Name = "なまえ";
    EffectType EffectTYPE = EffectType::Foot;
    std::string ParticleObject;  // template; empty: none
    std::string SoundEffect;     // clip; empty: none
    static void Describe(engine::Schema<Effect>& s);
};

// The effects of one gun kind; row i describes GunType i.
struct Effect_Gun {
    ::GunType GunType = ::GunType::Other;
    std::string FireFXTemplate;   // muzzle flash; empty: none
    std::string ShellFXTemplate;  // ejected shell; empty: none
    std::string FireSFX;
    float FireInterval = 0.5f;
    static void Describe(engine::Schema<Effect_Gun>& s);
};

// The music set.
struct BGM {
    std::string BGM_E, BGM_D, BGM_C, BGM_B, BGM_A, BGM_KOALA, BGM_BossDog, BGM_WARP, BGM_Future, BGM_Riding,
        BGM_Juke, BGM_BossDeer, BGM_Title, BGM_Suspence;
    static void Describe(engine::Schema<::BGM>& s);
};

struct EffectDataScriptable {
    std::vector<Effect> EffectList;
    std::vector<std::string> SFXList;  // sound effects by id (the index)
    std::vector<Effect_Gun> EffectGunList;
    ::BGM BGM;
    std::string SE_CAR_AccelHigh, SE_CAR_AccelLow, SE_CAR_DecelHigh, SE_CAR_DecelLow;
    std::string SE_CAR_AccelHigh_SF, SE_CAR_AccelLow_SF, SE_CAR_DecelHigh_SF, SE_CAR_DecelLow_SF;
    static void Describe(engine::Schema<EffectDataScriptable>& s);
    void Validate(engine::ReadContext& ctx) const;
};

struct ConstantScriptable {
    float FORCE_SMALL = 0;          // light hits: recoil, force appliers, the damage router's blow-off
    float FORCE_MEDIUM = 0;         // an enemy thrown by a ragdoll hit
    float FORCE_LARGE = 0;          // the deer's own large blow-off
    float NormalMappingWeight = 0;  // ragdoll blend weight restored when the deer leaves the ragdoll

    static constexpr const char* Tag_Zone = "Zone";
    static constexpr const char* Tag_Civil = "Civil";
    static constexpr const char* Tag_Equip = "EquipTrigger";
    static constexpr const char* Tag_MountTrigger = "MountTrigger";
    static constexpr const char* Tag_Grabbable = "Grabbable";
    static constexpr const char* Sound_Master = "Master";
    static constexpr const char* Sound_BGM = "BGM";
    static constexpr const char* Sound_SE = "SE";
    static constexpr const char* Sound_SE_Timeline = "SE_Timeline";

    static void Describe(engine::Schema<ConstantScriptable>& s);
};

struct TVManAsset {
    std::string TName;      // the channel's name
    std::string TMaterial;  // the channel's screen material
    std::string TVoice;     // the channel's voice clip
    static void Describe(engine::Schema<TVManAsset>& s);
};

struct TVManData {
    float TVChangeInterval = 3;
    float TVNoiseTime = 0.5f;
    std::string TVNoiseMaterial;
    std::vector<TVManAsset> TVManAssets;
    static void Describe(engine::Schema<TVManData>& s);
};
