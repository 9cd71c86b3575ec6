// ItemDropManager: puts pickups into the city. A broken object drops the scene's first weapon (a
// Desert Eagle) and after that a treasure chest two times in three; an opened chest drops a key
// one time in four, else a weapon from the normal list, or, after a granted reward, a weapon of
// the advanced list not yet handed out in this scene. ItemScriptable lists equipment with its
// pickup templates.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class SceneObject;
template <class T>
class Schema;
}  // namespace engine
class DEquipment;

class ItemDropManager : public SingletonComponent<ItemDropManager> {
public:
    static void Describe(engine::Schema<ItemDropManager>& s);

    static constexpr int kProDraws = 50;

    std::string treasure;  // the chest template
    std::vector<DEquipType> DropEquipList;
    std::vector<DEquipType> DropEquipProList;
    std::string template_katana, template_lightSaber;
    std::vector<DEquipType> UnlockedItemIndex;
    bool isEquipPro = false;

    void DropItem_Random(engine::Vector3 pos);
    void DropNewWeapon(engine::Vector3 pos);
    // The kind DropNewWeapon hands out, with its draws and prints (no sound, nothing created).
    DEquipType ChooseNewWeapon();
    engine::SceneObject* Drop(DEquipType eType, engine::Vector3 pos);
    engine::SceneObject* DropTreasure(engine::Vector3 pos);
    engine::SceneObject* DropKatana(engine::Vector3 pos);
    engine::SceneObject* DropLightSaber(engine::Vector3 pos);
    static bool IsUnlockedAll();

    void Start() override;
};

struct ItemScriptable {
    struct DEquipInfo {
        std::string Equipment;  // the item's object on the deer's body, by path from the deer
        std::string Template;   // the pickup
        DEquipType Type = DEquipType::Other;
        static void Describe(engine::Schema<DEquipInfo>& s);
    };
    std::vector<DEquipInfo> DEquipments;
    static void Describe(engine::Schema<ItemScriptable>& s);
};
