/*
 * Drives the television head from the shared channel table. The first update fetches the table and
 * tunes to a random channel; later updates start a ChangeTV routine whenever the interval has
 * passed, stepping to the next one. currentTVIndex links picture and sound: ChangeTV sets it after
 * the noise, and PlayVoice reads it.
 */
#include "population/TVMan.h"

#include "audio/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/data/Schema.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "framework/DataAssetManager.h"

void TVMan::Describe(engine::Schema<TVMan>& s) {
    s.Inherit<EnemyController>();
    s.Field("tvMeshRenderer", &TVMan::tvMeshRenderer);
    s.Field("currentTVIndex", &TVMan::currentTVIndex);
}

void TVMan::Awake() {
    EnemyController::Awake();
    UpdateOrder(0);  // its channels change every frame it lives, unlike the plain controller
}

void TVMan::UpdateMe() {
    if (!isInitialized) {
        Initialize();
        return;
    }
    if (!tVManData) return;
    const float now = static_cast<float>(engine::Time::time());
    if (now - lastChangedTime > tVManData->TVChangeInterval) {
        // Stamped when the noise begins, so the interval includes it: with an interval of 5 and
        // noise of 0.5, a picture stays for about 4.5 seconds.
        lastChangedTime = now;
        StartRoutine(ChangeTV(false));
    }
}

void TVMan::Initialize() {
    isInitialized = true;
    tVManData = DataAssetManager::TVManData();
    lastChangedTime = static_cast<float>(engine::Time::time());
    StartRoutine(ChangeTV(true));
}

void TVMan::ShowOnScreen(const std::string& material) {
    if (!tvMeshRenderer || material.empty()) return;
    if (std::shared_ptr<engine::Material> m = engine::Material::Find(material))
        tvMeshRenderer->SetMaterialAt(kScreenSlot, std::move(m));
}

engine::Routine TVMan::ChangeTV(bool isRandom) {
    const TVManData* data = tVManData;
    if (!data) co_return;
    ShowOnScreen(data->TVNoiseMaterial);
    co_await engine::WaitForSeconds{data->TVNoiseTime};
    const int count = static_cast<int>(data->TVManAssets.size());
    // With no channels the noise stays on screen; returning here also avoids a modulo by zero.
    if (count == 0) co_return;
    // Stepping wraps at the end: with 3 channels, index 2 goes to 0.
    currentTVIndex = isRandom ? engine::Random::Range(0, count) : (currentTVIndex + 1) % count;
    ShowOnScreen(data->TVManAssets[size_t(currentTVIndex)].TMaterial);
}

void TVMan::GetDamage(float damage) {
    EnemyController::GetDamage(damage);
    PlayVoice();
}

void TVMan::PlayVoice() {
    // A greeting can come before the first frame: the channel table is taken then.
    if (!tVManData) tVManData = DataAssetManager::TVManData();
    if (!tVManData || tVManData->TVManAssets.empty()) return;
    const int count = static_cast<int>(tVManData->TVManAssets.size());
    // currentTVIndex is a described field and may lie outside the table before the first change,
    // so it is wrapped here: with 3 channels, -1 reads entry 2.
    const std::string& voice =
        tVManData->TVManAssets[size_t(((currentTVIndex % count) + count) % count)].TVoice;
    if (!voice.empty()) SoundManager::PlaySound_OneShot_Soft(engine::AudioClip::Load(voice));
}
