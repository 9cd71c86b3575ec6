/*
 * Keeps the player's own enemy counts per level and kind, shows them in the panel's fields, and
 * writes the HUD counter. Typed text runs from EnemyCountChanger::ValueChanged through Parse to
 * the manager's ValueChanged, which changes a copy of the dictionary and hands it to the setter
 * that caches and saves it. Reading goes the other way: Setup takes the table's count for the era
 * and passes it to Count, which returns the saved count if there is one. Each manager loads the
 * dictionary once and works from its own cached copy after that.
 */
#include "population/EnemyEditorManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "flow/EraManager.h"
#include "flow/TimeScaleManager.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "framework/SaveKeyUtility.h"
#include "population/EnemyManager.h"
#include "ui/SelectableButton.h"
#include "ui/UIManager.h"

// The two fields are the map's key; the defaulted comparison orders by level first, then by kind.
void DisasterEnemyStruct::Describe(engine::Schema<DisasterEnemyStruct>& s) {
    s.Field("disasterLevel", &DisasterEnemyStruct::disasterLevel);
    s.Field("enemyType", &DisasterEnemyStruct::enemyType);
}

// The optional tells "not loaded yet" from "loaded and empty", so an empty dictionary is not
// loaded again on every call. Callers get a reference to the cached map, which the setter
// overwrites.
template <class T>
const EnemyCountMap& EnemyCountEditor<T>::EnemyCountDictionary() {
    if (!_EnemyCountDictionary) {
        engine::Log::Print("EnemyCountDictionary初期化");
        // An unreadable saved dictionary loads as the empty default (the save store warns).
        _EnemyCountDictionary = engine::SaveFile::Load(SaveKeyUtility::EnemyCountDictionary, EnemyCountMap{});
    }
    return *_EnemyCountDictionary;
}

template <class T>
void EnemyCountEditor<T>::EnemyCountDictionary(EnemyCountMap value) {
    _EnemyCountDictionary = std::move(value);
    engine::Log::Print("セーブ");
    engine::SaveFile::Save(SaveKeyUtility::EnemyCountDictionary, *_EnemyCountDictionary);
}

// `count` is only the fallback for a pair with no entry. A saved 0 counts as an entry: with 5 in
// the table and 0 saved, the result is 0.
template <class T>
int EnemyCountEditor<T>::SavedCount(int count, DisasterLevel level, EnemyType type) {
    const EnemyCountMap& d = EnemyCountDictionary();
    auto it = d.find(DisasterEnemyStruct{level, type});
    return it == d.end() ? count : it->second;
}

template <class T>
void EnemyCountEditor<T>::ValueChanged(DisasterLevel level, EnemyType type, int count) {
    EnemyCountMap d = EnemyCountDictionary();
    // emplace leaves an existing key alone, so without the erase a second change to the same pair
    // would keep the old count.
    d.erase(DisasterEnemyStruct{level, type});
    d.emplace(DisasterEnemyStruct{level, type}, count);
    EnemyCountDictionary(std::move(d));
}

// Fills the list once. While there is no UI or panel the list stays empty, and the next call tries
// again.
template <class T>
void EnemyCountEditor<T>::CollectFields() {
    if (!enemyCountChangers.empty()) return;
    UIManager* ui = UIManager::Instance();
    SelectableButtonParent* panel = ui ? ui->EnemyEditorParent.Get() : nullptr;
    if (!panel) return;
    for (EnemyCountChanger* c : panel->owner()->GetComponentsInChildren<EnemyCountChanger>(true))
        enemyCountChangers.emplace_back(c);
}

template <class T>
void EnemyCountEditor<T>::Reset() {
    engine::Log::Print("リセット");
    // The dictionary is emptied before the fields are set up again, because Setup reads through
    // EnemyEditorManager::Count and would otherwise show the editor's old numbers.
    EnemyCountDictionary(EnemyCountMap{});
    CollectFields();
    for (auto& c : enemyCountChangers)
        if (EnemyCountChanger* f = c.Get()) f->Setup();
}

template <class T>
void EnemyCountEditor<T>::PanelOpen() {
    UIManager* ui = UIManager::Instance();
    if (SelectableButtonParent* panel = ui ? ui->EnemyEditorParent.Get() : nullptr) panel->SetActive(true);
    TimeScaleManager::ToZero();
}

template <class T>
void EnemyCountEditor<T>::PanelClose() {
    UIManager* ui = UIManager::Instance();
    if (SelectableButtonParent* panel = ui ? ui->EnemyEditorParent.Get() : nullptr) panel->SetActive(false);
    TimeScaleManager::ToOne();
}

template <class T>
bool EnemyCountEditor<T>::IsOpen() {
    if (!T::Instance()) return false;
    UIManager* ui = UIManager::Instance();
    SelectableButtonParent* panel = ui ? ui->EnemyEditorParent.Get() : nullptr;
    return panel && panel->IsOpen();
}

// The template's bodies live in this .cpp, so other sources can link only against the
// instantiations made here; another editor type needs its own line.
template class EnemyCountEditor<EnemyEditorManager>;
template class EnemyCountEditor<EnemyEditorManagerFuture>;

int EnemyEditorManager::Count(int count, DisasterLevel level, EnemyType type) {
    EnemyEditorManager* m = Instance();
    return m ? m->SavedCount(count, level, type) : count;
}

int EnemyEditorManagerFuture::Count(int count, DisasterLevel level, EnemyType type) {
    EnemyEditorManagerFuture* m = Instance();
    if (!m || EraManager::CurrentEra() != EraType::Normal) return count;
    return m->SavedCount(count, level, type);
}

// ---- a field of the panel ----

void EnemyCountChanger::Describe(engine::Schema<EnemyCountChanger>& s) {
    s.Field("disasterLevel", &EnemyCountChanger::disasterLevel);
    s.Field("enemyType", &EnemyCountChanger::enemyType);
}

// Upper end of the clamp in Parse. Setup and SavedCount do not clamp, so lowering a limit leaves
// counts already saved as they are.
int EnemyCountChanger::MaxCount(EnemyType type) {
    switch (type) {
        case EnemyType::Sheep:
            return 99;
        case EnemyType::Car_Panda:
            return 50;
        case EnemyType::Rabbit:
            return 20;
        default:
            return 10;
    }
}

// The whole text must be a number: for Sheep "12" gives 12, "150" gives 99 and "-5" gives 0, while
// "12a", " 12", "+" and the empty string all give 0.
int EnemyCountChanger::Parse(const std::string& s, EnemyType type) {
    long long v = 0;
    const char* first = s.data();
    const char* last = first + s.size();
    // from_chars accepts a minus but no leading plus, so the plus is skipped by hand.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    // A number too long for the type is still a whole number: it takes the nearer limit.
    if (end != last || first == last) return 0;
    // On overflow from_chars still moves `end` past all the digits but leaves `v` untouched, so
    // the limit is chosen from the sign in the text.
    if (ec == std::errc::result_out_of_range) return s[0] == '-' ? 0 : MaxCount(type);
    if (ec != std::errc()) return 0;
    return int(std::clamp<long long>(v, 0, MaxCount(type)));
}

engine::InputField* EnemyCountChanger::inputField() {
    if (!_inputField) _inputField = GetComponent<engine::InputField>();
    return _inputField.Get();
}

void EnemyCountChanger::OnEnable() {
    Setup();
}

// Shows the saved count, or the table's when none is saved: table 8 and saved 3 shows 3. With no
// data, or a level beyond the table, the fallback is 0.
void EnemyCountChanger::Setup() {
    const EnemyDataScriptable* data = DataAssetManager::EnemyData();
    int tableCount = 0;
    if (data) {
        const auto& table =
            EraManager::CurrentEra() == EraType::Normal ? data->EnemySpawnList : data->EnemySpawnList_Future;
        if (size_t(disasterLevel) < table.size())
            tableCount = table[size_t(disasterLevel)].EnemySpawnCount(enemyType);
    }
    SetValueText(EnemyEditorManager::Count(tableCount, disasterLevel, enemyType));
}

// The clamped value is written back into the field, so typing "150" for Sheep shows the 99 that is
// saved. Without a manager only the text changes.
void EnemyCountChanger::ValueChanged(std::string s) {
    const int value = Parse(s, enemyType);
    SetValueText(value);
    if (EnemyEditorManager* m = EnemyEditorManager::Instance())
        m->ValueChanged(disasterLevel, enemyType, value);
}

void EnemyCountChanger::SetValueText(int value) {
    if (engine::InputField* f = inputField()) f->SetText(std::to_string(value));
}

// ---- the HUD counter ----

engine::Text* EnemyCounter::TEXT() {
    if (!_TEXT) _TEXT = GetComponent<engine::Text>();
    return _TEXT.Get();
}

void EnemyCounter::UpdateMe() {
    EnemyManager* m = EnemyManager::Instance();
    engine::Text* t = TEXT();
    if (!t) return;
    // Rebuilt only when the count changes: a steady frame allocates nothing.
    const int count = m ? m->EnemyCount : 0;
    // shown_ starts at -1, so a first count of 0 is still written; an empty text also forces a
    // rebuild.
    if (count == shown_ && !t->text.empty()) return;
    shown_ = count;
    t->SetText("ENEMY:" + std::to_string(count));
}
