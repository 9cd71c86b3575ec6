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
    int lastSave = 0, lastPrefs = 0, advanced = 0, midWrite = 0;
    constexpr int kKills = 40;
    for (int k = 0; k < kKills; ++k) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Rising numbers, both files, until killed.
            char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(1);
            for (int i = lastSave + 1;; ++i) {
                SaveFile::Save("n", i);
                PreferenceStore::SetInt("n", i);
            }
        }
        // The kill lands at a random moment after the child is running (a fork takes a while).
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 50000)(rng));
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
        if (!dir.Matching("save.json.tmp-").empty() || !dir.Matching("prefs.json.tmp-").empty()) ++midWrite;
        // The next run reads what is there, clears an interrupted write's leftover and moves
        // nothing aside.
        SaveFile::Forget();
        PreferenceStore::Forget();
        const int saved = SaveFile::Load("n", -1), pref = PreferenceStore::GetInt("n", -1);
        ASSERT_GE(saved, lastSave) << "kill " << k;
        ASSERT_GE(pref, lastPrefs) << "kill " << k;
        ASSERT_LE(pref, saved) << "kill " << k;  // each number reaches the preferences after the save
        ASSERT_EQ(SaveFile::Load("payload", std::string()), payload) << "kill " << k;
        EXPECT_TRUE(dir.Matching("save.json.tmp-").empty());
        EXPECT_TRUE(dir.Matching("prefs.json.tmp-").empty());
        ASSERT_TRUE(dir.Matching("save.json.corrupt-").empty());
        ASSERT_TRUE(dir.Matching("prefs.json.corrupt-").empty());
        if (saved > lastSave) ++advanced;
        lastSave = saved;
        lastPrefs = pref;
    }
    // Both kinds of moment were hit: after a finished save, and in the middle of a write.
    EXPECT_GT(advanced, 0);
    EXPECT_GT(midWrite, 0);
}

}  // namespace
