// The city's zones. An EventZone is a trigger of one ZoneType; while the deer stands in one
// (on foot or as a human) it is the current zone and the HUD shows its prompt. Mount in a zone
// enters it (LoadZoneScnene): the mini-game zones save the equipment and the zone and load
// their scene, the editor zone opens the editor once level B was reached, the bread zone turns
// the deer into bread, the boss-deer zone travels there, the showrooms open the key panel.
// When a city starts, the deer stands at the spawn point of the zone saved before the last
// scene change, and the saved zone goes back to Other.
#pragma once

#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Transform;
}

// One zone trigger. Gets no per-frame call (bucket 4); tags its object "Zone" when it starts.
class EventZone : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EventZone>& s);
    ZoneType zoneType = ZoneType::Other;

    void Awake() override;
    void Start() override;
};

// Per zone: the scene a mini-game zone loads and where the deer stands when the city starts
// from that zone. On the zone manager's object.
class Zones : public engine::Component {
public:
    struct ZoneInfo {
        std::string SceneName;
        engine::Ref<engine::Transform> SpawnTransform;
        static void Describe(engine::Schema<ZoneInfo>& s);
    };
    static void Describe(engine::Schema<Zones>& s);

    std::map<ZoneType, ZoneInfo> ZoneInfos;
    engine::Ref<engine::SceneObject> CanUse_EnemyEditor;  // inactive until level B is reached
};

class ZoneManager : public SingletonComponent<ZoneManager> {
public:
    static void Describe(engine::Schema<ZoneManager>&) {}

    // Other without a manager; setting it shows or hides the zone prompt on a change.
    static ZoneType CurrentZoneType();
    static void CurrentZoneType(ZoneType zone);

    // Enters the current zone (the router's Mount press); true when something happened.
    virtual bool LoadZoneScnene();
    // Puts the deer hub at the zone's spawn point; "そんなzoneはない" when it has none.
    virtual void DeerPositionSet(ZoneType zoneType);

    void Start() override;

    ZoneType currentZoneType = ZoneType::Other;
    engine::Ref<Zones> zones;

private:
    const Zones::ZoneInfo* Info(ZoneType zone) const;
    bool LoadMiniGame(ZoneType zone);
};
