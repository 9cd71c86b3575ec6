// Treasure keys: pick-ups counted in the save file ("KeyCount", 0 to 10), shown on the HUD.
// Three keys open a showroom for good: its locked object hides and its unlocked object shows,
// now and at every later start ("KeyFlight", "KeyBoots", "KeyLA"). The showroom zones open
// the key panel, which pauses the game and shows the three-or-more part (with the unlock
// button) or the fewer-than-three part.
#pragma once

#include <map>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class Text;
}
class UIAnimation;

struct LockedUnlockedObjects {
    engine::Ref<engine::SceneObject> LockedObject;
    engine::Ref<engine::SceneObject> UnlockedObject;
    static void Describe(engine::Schema<LockedUnlockedObjects>& s);
};

class KeyManager : public SingletonSerializedComponent<KeyManager> {
public:
    static void Describe(engine::Schema<KeyManager>& s);

    static constexpr int kMaxKeys = 10;  // three showrooms of three keys, and one to spare
    static constexpr int kUnlockCost = 3;

    static void GetKey(int count);  // adds (or with a negative count takes) keys, kept in 0..10
    static void KeyCountUpdate();   // the stored count on the HUD
    static int StoredKeyCount();

    void PanelOpen(ZoneType zone);
    void PanelClose();
    void Unlock();  // the panel's unlock button
    void Unlock(ZoneType zone);
    void Save(ZoneType zone);

    void Start() override;

    engine::Ref<UIAnimation> ShowingCheckPanel;
    engine::Ref<engine::SceneObject> More3, Less3;
    engine::Ref<engine::Text> keyCount;
    std::map<ZoneType, LockedUnlockedObjects> ShowingDictionary;
    ZoneType currentZone = ZoneType::Other;
};
