/*
 * Empties both stores, the save file and the preferences, before it asks for the title scene.
 */
#include "framework/EraseData.h"

#include "engine/core/Log.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"
#include "flow/SceneChanger.h"

void EraseData::StaticEraseDataAll() {
    engine::Log::Print("セーブデータ全部消す。");
    engine::SaveFile::DeleteFile();
    engine::PreferenceStore::DeleteAll();
    SceneChanger::Load("Title");
}
