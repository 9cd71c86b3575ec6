// Holder of the six configuration data assets, set in the manager container's template (so
// every scene has it). The getters answer null when no manager exists, an authoring fault.
#pragma once

#include "engine/data/DataAsset.h"
#include "framework/DataAssets.h"
#include "framework/SingletonComponent.h"

class DataAssetManager : public SingletonComponent<DataAssetManager> {
public:
    static void Describe(engine::Schema<DataAssetManager>& s);

    static const VORRELSettingScriptable* VORRELSetting();
    static const DeerAttackDataScriptable* DeerAttackData();
    static const EnemyDataScriptable* EnemyData();
    static const EffectDataScriptable* EffectData();
    static const ConstantScriptable* Constant();
    static const ::TVManData* TVManData();

    engine::DataAsset<VORRELSettingScriptable> vORRELSetting;
    engine::DataAsset<DeerAttackDataScriptable> deerAttackData;
    engine::DataAsset<EnemyDataScriptable> enemyData;
    engine::DataAsset<EffectDataScriptable> effectData;
    engine::DataAsset<ConstantScriptable> constant;
    engine::DataAsset<::TVManData> tvManData;
};
