// Emotion icons over the residents' heads: the icon of an EmotionType (a template named by the
// config asset) shows one unit above the head, follows it, and goes after 2 s of game time. A
// head that shows an icon drops unforced requests; a forced one adds another icon beside it.
// One manager per scene; a second destroys its own object, and a destroyed manager lets go of
// the instance.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/DataAsset.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

struct EmotionEffectConfig {
    std::map<EmotionType, std::string> EmotionDict;  // the icon's template, under Prefabs/
    static void Describe(engine::Schema<EmotionEffectConfig>& s);
};

class EmotionManager : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EmotionManager>& s);
    static EmotionManager* Instance() { return instance.Get(); }
    static constexpr float kIconSeconds = 2;

    engine::DataAsset<EmotionEffectConfig> config;
    std::vector<engine::Ref<engine::Transform>> current;  // heads showing an icon now, once per icon

    // Manager missing, or no template for `type`: nothing shows.
    static void PlayEmotion(EmotionType type, engine::Transform* head, bool forcePlay);
    bool Showing(const engine::Transform* head) const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Expire(engine::Transform* head, engine::SceneObject* icon);
    static inline engine::Ref<EmotionManager> instance;
};
