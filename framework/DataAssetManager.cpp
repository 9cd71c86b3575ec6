/*
 * Binds the asset fields to their authored names and gives static access to them. Each getter goes
 * through one template that finds the manager and returns a read-only pointer to the asset's data,
 * so callers need neither the instance nor the field. The pointer is looked up afresh on every
 * call.
 */
#include "framework/DataAssetManager.h"

void DataAssetManager::Describe(engine::Schema<DataAssetManager>& s) {
    s.Field("vORRELSetting", &DataAssetManager::vORRELSetting);
    s.Field("deerAttackData", &DataAssetManager::deerAttackData);
    s.Field("enemyData", &DataAssetManager::enemyData);
    s.Field("effectData", &DataAssetManager::effectData);
    s.Field("constant", &DataAssetManager::constant);
    s.Field("tvManData", &DataAssetManager::tvManData);
}

namespace {
// The pointer to member picks the field and also fixes T, so a getter can't return the wrong asset
// type without a compile error.
template <class T>
const T* From(engine::DataAsset<T> DataAssetManager::*field) {
    DataAssetManager* m = DataAssetManager::Instance();
    return m ? (m->*field).get() : nullptr;
}
}  // namespace

const VORRELSettingScriptable* DataAssetManager::VORRELSetting() { return From(&DataAssetManager::vORRELSetting); }
const DeerAttackDataScriptable* DataAssetManager::DeerAttackData() { return From(&DataAssetManager::deerAttackData); }
const EnemyDataScriptable* DataAssetManager::EnemyData() { return From(&DataAssetManager::enemyData); }
const EffectDataScriptable* DataAssetManager::EffectData() { return From(&DataAssetManager::effectData); }
const ConstantScriptable* DataAssetManager::Constant() { return From(&DataAssetManager::constant); }
// The leading :: names the global struct; inside the class the plain name means this getter.
const ::TVManData* DataAssetManager::TVManData() { return From(&DataAssetManager::tvManData); }
