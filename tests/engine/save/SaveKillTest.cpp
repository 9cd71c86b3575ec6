// A process killed at any moment while it saves leaves each file as it was before that save or
// as it is after it, always valid: the save and preference files are written atomically.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "DataDir.h"
#include "TestHost.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"

namespace {

using engine::Json;
using engine::PreferenceStore;
using engine::SaveFile;

TEST(SaveKill, KilledWhileSavingEachFileIsTheOldOrTheNewAndValid) {
    DataDir dir;
    TestHost host(dir.Config());
    const std::string payload(50000, 'x');  // a longer write widens the window a kill can land in
    SaveFile::Save("payload", payload);
    SaveFile::Save("n", 0);
    PreferenceStore::SetInt("n", 0);

    std::mt19937 rng(20261226);
    int lastSave = 0, lastPrefs = 0, advanced = 0;
    constexpr int kKills = 40;
    for (int k = 0; k < kKills; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Rising numbers, both files, until killed.
            for (int i = lastSave + 1;; ++i) {
                SaveFile::Save("n", i);
                PreferenceStore::SetInt("n", i);
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k;

        for (const char* name : {"save.json", "prefs.json"}) {
            const Json j = Json::parse(dir.Read(name), nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << name << ", kill " << k;
            ASSERT_TRUE(j.is_object() && j.contains("n") && j["n"].is_number_integer())
                << name << ", kill " << k;
        }
        // The next run reads what is there, clears an interrupted write's leftover and moves
        // nothing aside.
        SaveFile::Forget();
        PreferenceStore::Forget();
        const int saved = SaveFile::Load("n", -1), pref = PreferenceStore::GetInt("n", -1);
        ASSERT_GE(saved, lastSave) << "kill " << k;
        ASSERT_GE(pref, lastPrefs) << "kill " << k;
        ASSERT_TRUE(pref == saved || pref == saved - 1) << "kill " << k;  // prefs follow each save
        ASSERT_EQ(SaveFile::Load("payload", std::string()), payload) << "kill " << k;
        EXPECT_TRUE(dir.Matching("save.json.tmp-").empty());
        EXPECT_TRUE(dir.Matching("prefs.json.tmp-").empty());
        ASSERT_TRUE(dir.Matching("save.json.corrupt-").empty());
        ASSERT_TRUE(dir.Matching("prefs.json.corrupt-").empty());
        if (saved > lastSave) ++advanced;
        lastSave = saved;
        lastPrefs = pref;
    }
    EXPECT_GT(advanced, kKills / 2);  // most children got to save before the kill
}

}  // namespace
