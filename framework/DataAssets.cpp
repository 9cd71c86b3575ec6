/*
 * Ties each configuration record to the field names used in the authored files, and checks the
 * tables that code indexes by enumeration. The Describe functions only list name and member pairs;
 * nested records and lists are read through the Describe of their own row type. Validate then
 * compares each row's own kind with its position and reports every mismatch through the read
 * context, so one load can show several faults. Tables without an enumeration behind them are not
 * checked.
 */
#include "framework/DataAssets.h"

#include <string>

namespace {

// A table indexed by an enumeration: exactly one row per value, row i for the value numbered i.
template <class E, class Row>
void ValidateRows(const std::vector<Row>& rows, E Row::*kind, const char* list, engine::ReadContext& ctx) {
    // Two passes: the first walks the enumeration's values and asks for a matching row, the second
    // walks the rows beyond them. For values 0, 1 and 2, a two-row table gets one missing-row
    // error at [2], and a four-row table gets one extra-row error at [3].
    const auto& entries = engine::EnumNames<E>::entries;
    const std::string type(engine::EnumNames<E>::typeName);
    // Gives the name with its number in parentheses, since the number is what an author needs to
    // find the row's right place.
    auto describe = [&](E e) {
        return std::string(engine::EnumName(e)) + " (" + std::to_string(static_cast<int>(e)) + ")";
    };
    // The context's location is overwritten for each row, so the caller's text is kept here and
    // put back at the end; otherwise later messages would carry the last row's location.
    std::string saved = ctx.where;
    for (size_t i = 0; i < entries.size(); ++i) {
        const E expected = entries[i].second;
        ctx.where = std::string(list) + "[" + std::to_string(i) + "]";
        // An entry counts only when its number equals its position. With values numbered 0, 1 and
        // 100, the third asks for no row, so a table of two rows passes.
        if (static_cast<size_t>(static_cast<int>(expected)) != i) continue;  // a gap: no row indexes it
        // Must come before the comparison below, which would read past the end of a short table.
        // Each absent row gets its own error.
        if (i >= rows.size()) {
            ctx.Error("missing row for " + type + " " + describe(expected));
            continue;
        }
        // Two swapped rows give two errors, one at each position, because each row is judged by
        // its own place only.
        if (rows[i].*kind != expected)
            ctx.Error("row describes " + describe(rows[i].*kind) + ", expected " + type + " " + describe(expected));
    }
    // Starts where the first pass ended, so no row is reported by both. When the table is no
    // longer than the enumeration, the loop doesn't run.
    for (size_t i = entries.size(); i < rows.size(); ++i) {
        ctx.where = std::string(list) + "[" + std::to_string(i) + "]";
        ctx.Error("extra row: no " + type + " has the number " + std::to_string(i));
    }
    ctx.where = saved;
}

}  // namespace

// The quoted names are the link to the authored files: a member can be renamed freely in code, but
// changing the quoted text means changing the files too.
void VORRELSettingScriptable::Describe(engine::Schema<VORRELSettingScriptable>& s) {
    s.Field("IsDebug", &VORRELSettingScriptable::IsDebug);
    s.Field("UIActive", &VORRELSettingScriptable::UIActive);
    s.Field("NoDamage", &VORRELSettingScriptable::NoDamage);
    s.Field("MaxPower", &VORRELSettingScriptable::MaxPower);
}

void DeerAttack::Describe(engine::Schema<DeerAttack>& s) {
    s.Field("dAttackType", &DeerAttack::dAttackType);
    s.Field("Damage", &DeerAttack::Damage);
    s.Field("DamageInterval", &DeerAttack::DamageInterval);
    s.Field("activateRagdoll", &DeerAttack::activateRagdoll);
    s.Field("effectType", &DeerAttack::effectType);
}

void DeerAttackDataScriptable::Describe(engine::Schema<DeerAttackDataScriptable>& s) {
    s.Field("AttackList", &DeerAttackDataScriptable::AttackList);
}

// Guards lookups that use the attack type as an index: a misplaced row would hand out another
// attack's damage and effect.
void DeerAttackDataScriptable::Validate(engine::ReadContext& ctx) const {
    ValidateRows(AttackList, &DeerAttack::dAttackType, "AttackList", ctx);
}

void EnemyAttack::Describe(engine::Schema<EnemyAttack>& s) {
    s.Field("AttackName", &EnemyAttack::AttackName);
    s.Field("Damage", &EnemyAttack::Damage);
    s.Field("DamageInterval", &EnemyAttack::DamageInterval);
    s.Field("activateRagdoll", &EnemyAttack::activateRagdoll);
    s.Field("effectType", &EnemyAttack::effectType);
}

void Enemy::Describe(engine::Schema<Enemy>& s) {
    s.Field("enemyType", &Enemy::enemyType);
    s.Field("EnemyAttackList", &Enemy::EnemyAttackList);
    s.Field("EnemyTemplate", &Enemy::EnemyTemplate);
    s.Field("Durability", &Enemy::Durability);
    s.Field("IsPolice", &Enemy::IsPolice);
    s.Field("Voices_Damaged", &Enemy::Voices_Damaged);
    s.Field("Voices_Dead", &Enemy::Voices_Dead);
    s.Field("DeadRagdoll", &Enemy::DeadRagdoll);
}

// A count row is found by searching for its kind, not by position, so these lists may be short, in
// any order, and need no row check.
void EnemySpawnCount::Describe(engine::Schema<EnemySpawnCount>& s) {
    s.Field("enemyType", &EnemySpawnCount::enemyType);
    s.Field("Count", &EnemySpawnCount::Count);
}

void EnemySpawn::Describe(engine::Schema<EnemySpawn>& s) {
    s.Field("disasterLevel", &EnemySpawn::disasterLevel);
    s.Field("EnemySpawnCountList", &EnemySpawn::EnemySpawnCountList);
    s.Field("NecessaryThrill", &EnemySpawn::NecessaryThrill);
    s.Field("Hour", &EnemySpawn::Hour);
}

// Duplicates are not added up: with entries of 2 and then 5 for the same kind, the answer is 2.
// The :: in the loop is needed because the plain name means this method here.
int EnemySpawn::EnemySpawnCount(EnemyType type) const {
    for (const ::EnemySpawnCount& e : EnemySpawnCountList)
        if (e.enemyType == type) return e.Count;
    return 0;
}

void EnemyDataScriptable::Describe(engine::Schema<EnemyDataScriptable>& s) {
    s.Field("EnemyList", &EnemyDataScriptable::EnemyList);
    s.Field("EnemySpawnList", &EnemyDataScriptable::EnemySpawnList);
    s.Field("EnemySpawnList_Future", &EnemyDataScriptable::EnemySpawnList_Future);
}

// Both wave tables are held to the same disaster levels, so the future one must be complete too;
// it doesn't fall back on the other. The list name passed in tells their errors apart.
void EnemyDataScriptable::Validate(engine::ReadContext& ctx) const {
    ValidateRows(EnemyList, &Enemy::enemyType, "EnemyList", ctx);
    ValidateRows(EnemySpawnList, &EnemySpawn::disasterLevel, "EnemySpawnList", ctx);
    ValidateRows(EnemySpawnList_Future, &EnemySpawn::disasterLevel, "EnemySpawnList_Future", ctx);
}

void Effect::Describe(engine::Schema<Effect>& s) {
    s.Field("Name", &Effect::Name);
    s.Field("EffectTYPE", &Effect::EffectTYPE);
    s.Field("ParticleObject", &Effect::ParticleObject);
    s.Field("SoundEffect", &Effect::SoundEffect);
}

void Effect_Gun::Describe(engine::Schema<Effect_Gun>& s) {
    s.Field("GunType", &Effect_Gun::GunType);
    s.Field("FireFXTemplate", &Effect_Gun::FireFXTemplate);
    s.Field("ShellFXTemplate", &Effect_Gun::ShellFXTemplate);
    s.Field("FireSFX", &Effect_Gun::FireSFX);
    s.Field("FireInterval", &Effect_Gun::FireInterval);
}

void BGM::Describe(engine::Schema<::BGM>& s) {
    s.Field("BGM_E", &BGM::BGM_E);
    s.Field("BGM_D", &BGM::BGM_D);
    s.Field("BGM_C", &BGM::BGM_C);
    s.Field("BGM_B", &BGM::BGM_B);
    s.Field("BGM_A", &BGM::BGM_A);
    s.Field("BGM_KOALA", &BGM::BGM_KOALA);
    s.Field("BGM_BossDog", &BGM::BGM_BossDog);
    s.Field("BGM_WARP", &BGM::BGM_WARP);
    s.Field("BGM_Future", &BGM::BGM_Future);
    s.Field("BGM_Riding", &BGM::BGM_Riding);
    s.Field("BGM_Juke", &BGM::BGM_Juke);
    s.Field("BGM_BossDeer", &BGM::BGM_BossDeer);
    s.Field("BGM_Title", &BGM::BGM_Title);
    s.Field("BGM_Suspence", &BGM::BGM_Suspence);
}

void EffectDataScriptable::Describe(engine::Schema<EffectDataScriptable>& s) {
    using E = EffectDataScriptable;
    s.Field("EffectList", &E::EffectList);
    s.Field("SFXList", &E::SFXList);
    s.Field("EffectGunList", &E::EffectGunList);
    // Here BGM is the data member, whose type is the global struct of the same name; its clips sit
    // one level deeper in the file, under this field.
    s.Field("BGM", &E::BGM);
    s.Field("SE_CAR_AccelHigh", &E::SE_CAR_AccelHigh);
    s.Field("SE_CAR_AccelLow", &E::SE_CAR_AccelLow);
    s.Field("SE_CAR_DecelHigh", &E::SE_CAR_DecelHigh);
    s.Field("SE_CAR_DecelLow", &E::SE_CAR_DecelLow);
    s.Field("SE_CAR_AccelHigh_SF", &E::SE_CAR_AccelHigh_SF);
    s.Field("SE_CAR_AccelLow_SF", &E::SE_CAR_AccelLow_SF);
    s.Field("SE_CAR_DecelHigh_SF", &E::SE_CAR_DecelHigh_SF);
    s.Field("SE_CAR_DecelLow_SF", &E::SE_CAR_DecelLow_SF);
}

// SFXList is left out because its index is a plain id with no enumeration to compare against. Its
// length and order are therefore the author's to keep: inserting a clip in the middle shifts every
// later id.
void EffectDataScriptable::Validate(engine::ReadContext& ctx) const {
    ValidateRows(EffectList, &Effect::EffectTYPE, "EffectList", ctx);
    ValidateRows(EffectGunList, &Effect_Gun::GunType, "EffectGunList", ctx);
}

// Only the tunable numbers are bound. The tag and sound names are compile-time constants, so a
// data file can't change them.
void ConstantScriptable::Describe(engine::Schema<ConstantScriptable>& s) {
    s.Field("FORCE_SMALL", &ConstantScriptable::FORCE_SMALL);
    s.Field("FORCE_MEDIUM", &ConstantScriptable::FORCE_MEDIUM);
    s.Field("FORCE_LARGE", &ConstantScriptable::FORCE_LARGE);
    s.Field("NormalMappingWeight", &ConstantScriptable::NormalMappingWeight);
}

void TVManAsset::Describe(engine::Schema<TVManAsset>& s) {
    s.Field("TName", &TVManAsset::TName);
    s.Field("TMaterial", &TVManAsset::TMaterial);
    s.Field("TVoice", &TVManAsset::TVoice);
}

// The channel list may have any length, including none, as no enumeration numbers its rows; code
// that picks a channel has to go by the list's size.
void TVManData::Describe(engine::Schema<TVManData>& s) {
    s.Field("TVChangeInterval", &TVManData::TVChangeInterval);
    s.Field("TVNoiseTime", &TVManData::TVNoiseTime);
    s.Field("TVNoiseMaterial", &TVManData::TVNoiseMaterial);
    s.Field("TVManAssets", &TVManData::TVManAssets);
}
