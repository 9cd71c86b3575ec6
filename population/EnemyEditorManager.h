// The opponent-count editor: once level B has been reached the player opens its panel in the
// city and sets how many enemies of each kind every level's wave sends. The counts are kept in
// one dictionary saved whole under "EnemyCountDictionary"; a pair missing from it uses the
// table's count. EnemyCountChanger is one field of the panel (one level and kind); a typed
// value is clamped to the kind's maximum and saved at once. EnemyCounter is the HUD's
// "ENEMY:" counter.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class InputField;
class Text;
}
class EnemyCountChanger;

struct DisasterEnemyStruct {
    DisasterLevel disasterLevel = DisasterLevel::E;
    EnemyType enemyType = EnemyType::Other;
    static void Describe(engine::Schema<DisasterEnemyStruct>& s);
    friend bool operator==(const DisasterEnemyStruct&, const DisasterEnemyStruct&) = default;
    friend auto operator<=>(const DisasterEnemyStruct&, const DisasterEnemyStruct&) = default;
};
using EnemyCountMap = std::map<DisasterEnemyStruct, int>;

// The shared half of the editor and its future-era twin: the saved dictionary and the panel.
template <class T>
class EnemyCountEditor : public SingletonComponent<T> {
public:
    std::vector<engine::Ref<EnemyCountChanger>> enemyCountChangers;

    // Loaded from the save on first use.
    const EnemyCountMap& EnemyCountDictionary();
    void EnemyCountDictionary(EnemyCountMap value);  // stores and saves

    int SavedCount(int count, DisasterLevel level, EnemyType type);
    void ValueChanged(DisasterLevel level, EnemyType type, int count);
    void Reset();
    void PanelOpen();
    void PanelClose();
    static bool IsOpen();

private:
    void CollectFields();
    std::optional<EnemyCountMap> _EnemyCountDictionary;
};

class EnemyEditorManager : public EnemyCountEditor<EnemyEditorManager> {
public:
    static void Describe(engine::Schema<EnemyEditorManager>&) {}
    // The player's count for the pair when saved, else `count`; `count` without an editor.
    static int Count(int count, DisasterLevel level, EnemyType type);
};

// Nothing in the game calls it; it shares the save key and the panel with the editor.
class EnemyEditorManagerFuture : public EnemyCountEditor<EnemyEditorManagerFuture> {
public:
    static void Describe(engine::Schema<EnemyEditorManagerFuture>&) {}
    // As the editor's, but the given count unchanged in every era but the normal one.
    static int Count(int count, DisasterLevel level, EnemyType type);
};

class EnemyCountChanger : public engine::Component {
public:
    static void Describe(engine::Schema<EnemyCountChanger>& s);

    DisasterLevel disasterLevel = DisasterLevel::E;
    EnemyType enemyType = EnemyType::Other;

    static int MaxCount(EnemyType type);                     // Sheep 99, Car_Panda 50, Rabbit 20, others 10
    static int Parse(const std::string& s, EnemyType type);  // clamped; 0 when not a whole number

    engine::InputField* inputField();  // the input field on this object, found once
    void Setup();
    void ValueChanged(std::string s);
    void SetValueText(int value);

    void OnEnable() override;

private:
    engine::Ref<engine::InputField> _inputField;
};

class EnemyCounter : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyCounter>& s) { UpdateFromEx::Describe(s); }
    engine::Text* TEXT();
    void UpdateMe() override;

private:
    engine::Ref<engine::Text> _TEXT;
    int shown_ = -1;
};
