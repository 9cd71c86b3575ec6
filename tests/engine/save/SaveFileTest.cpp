/*
 * Exercises saving and loading through SaveFile and PreferenceStore, looking both at what the
 * calls return and at what lies in the data directory afterwards. A test saves values or writes
 * raw bytes to save.json or prefs.json, and NewRun drops what the stores hold in memory so that
 * the next access has to read the disk. A file that cannot be read is expected under a ".corrupt-"
 * name with its bytes unchanged, while loads give the caller's default. The switch in
 * AtomicFileTestHooks stays as it was set, so a test that turns it on also turns it off.
 */
#include "engine/save/SaveFile.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DataDir.h"
#include "TestHost.h"
#include "engine/save/AtomicFile.h"
#include "engine/save/PreferenceStore.h"

namespace {

using engine::Json;
using engine::SaveFile;

// Blue is 5 though it is third in the list, so storing a position instead of the enumeration's
// number would be noticed.
enum class Colour : int { Red = 0, Green = 1, Blue = 5 };
enum class Size : int { Small = 0, Large = 2 };

// The defaults of count, speed and label are neither zero nor empty, so a field that fell back to
// its default can be told from one that was merely cleared.
struct Record {
    int count = 1;
    float speed = 2.5f;
    std::string label = "none";
    std::vector<Colour> colours;
    static void Describe(engine::Schema<Record>& s) {
        s.Field("count", &Record::count);
        s.Field("speed", &Record::speed);
        s.Field("label", &Record::label);
        s.Field("colours", &Record::colours);
    }
    // Compares member by member, which lets the tests check a loaded record whole, untouched
    // fields included.
    bool operator==(const Record&) const = default;
};

class SaveFileTest : public ::testing::Test {
protected:
    // Must stay above host: members are initialised in declaration order and host is built from
    // dir.Config(). Destruction runs the other way, so host is gone before dir.
    DataDir dir;
    TestHost host{dir.Config()};
    // A later run of the program: the file is read again.
    void NewRun() {
        // Both stores are dropped together, so a test using either one sees only what reached the
        // disk.
        SaveFile::Forget();
        engine::PreferenceStore::Forget();
    }
};

TEST_F(SaveFileTest, EveryValueTypeRoundTripsThroughTheFile) {
    using PairMap = std::map<std::pair<Size, Colour>, int>;
    // JSON object keys are strings, so a map keyed by pairs needs another encoding than the
    // string-keyed map below.
    const PairMap pairs{{{Size::Small, Colour::Blue}, 3}, {{Size::Large, Colour::Red}, 7}};
    const std::map<std::string, float> named{{"a", 0.5f}, {"b", -2}};
    const Record record{9, 0.25f, "saved", {Colour::Blue, Colour::Green}};

    SaveFile::Save("int", -42);
    SaveFile::Save("float", 3.75f);
    SaveFile::Save("bool", true);
    SaveFile::Save("string", std::string("日本語 text"));
    SaveFile::Save("enum", Colour::Blue);
    SaveFile::Save("list", std::vector<Colour>{Colour::Green, Colour::Red});
    SaveFile::Save("dict", named);
    SaveFile::Save("pairdict", pairs);
    SaveFile::Save("record", record);
    NewRun();

    // The default given to each load differs from the value saved, so a silent fallback cannot
    // pass for a round trip.
    EXPECT_EQ(SaveFile::Load("int", 0), -42);
    EXPECT_EQ(SaveFile::Load("float", 0.0f), 3.75f);
    EXPECT_EQ(SaveFile::Load("bool", false), true);
    EXPECT_EQ(SaveFile::Load("string", std::string()), "日本語 text");
    EXPECT_EQ(SaveFile::Load("enum", Colour::Red), Colour::Blue);
    EXPECT_EQ(SaveFile::Load("list", std::vector<Colour>{}), (std::vector<Colour>{Colour::Green, Colour::Red}));
    EXPECT_EQ(SaveFile::Load("dict", std::map<std::string, float>{}), named);
    EXPECT_EQ(SaveFile::Load("pairdict", PairMap{}), pairs);
    EXPECT_EQ(SaveFile::Load("record", Record{}), record);
    // Enumerations are stored as their numbers.
    EXPECT_EQ(Json::parse(dir.Read("save.json"))["enum"], 5);
}

TEST_F(SaveFileTest, MissingKeysAndMissingFileGiveTheDefault) {
    EXPECT_FALSE(SaveFile::KeyExists("x"));
    EXPECT_EQ(SaveFile::Load("x", 12), 12);
    EXPECT_FALSE(dir.Exists("save.json"));  // reading never creates the file
    SaveFile::Save("x", 1);
    EXPECT_TRUE(SaveFile::KeyExists("x"));
    SaveFile::DeleteFile();
    EXPECT_FALSE(dir.Exists("save.json"));
    // There is no NewRun before this: DeleteFile has to drop the values held in memory as well as
    // the file.
    EXPECT_FALSE(SaveFile::KeyExists("x"));
    EXPECT_EQ(SaveFile::Load("x", 12), 12);
}

TEST_F(SaveFileTest, WrongTypedValueReadsAsDefaultAndUnknownKeysSurviveRewrites) {
    dir.Write("save.json", R"({"n": "text", "big": 1e40, "rec": {"count": "many"}, "fromNewerGame": [1, {"x": 2}]})");
    EXPECT_EQ(SaveFile::Load("n", 7), 7);
    // 1e40 is a valid JSON number and fits a double, but the largest float is about 3.4e38.
    EXPECT_EQ(SaveFile::Load("big", 1.5f), 1.5f);  // out of float range
    // The only field present has the wrong type, so count stays 1 and the others were never given:
    // the result equals a fresh Record.
    EXPECT_EQ(SaveFile::Load("rec", Record{}), Record{});
    EXPECT_TRUE(host.Logged("n: expected a number; using the default"));

    SaveFile::Save("m", 1);
    // Saving "m" rewrites the file, and "n" must still be "text": the 7 returned above was only
    // the caller's default and is not stored.
    Json j = Json::parse(dir.Read("save.json"));
    EXPECT_EQ(j["n"], "text");
    EXPECT_EQ(j["fromNewerGame"], Json::parse(R"([1, {"x": 2}])"));
    EXPECT_EQ(j["m"], 1);
    // A value of the wrong type is not damage to the file, so nothing is moved aside.
    EXPECT_TRUE(dir.Matching("save.json.corrupt-").empty());
}

TEST_F(SaveFileTest, RecordFieldsMissingOrUnknownAreDefaultedOrKept) {
    dir.Write("save.json", R"({"rec": {"label": "old", "addedLater": 3}})");
    // Only label is in the stored record, so count 1, speed 2.5 and the empty colours must come
    // from the defaults.
    Record expected;
    expected.label = "old";
    EXPECT_EQ(SaveFile::Load("rec", Record{}), expected);
    // Writing it back keeps the field this version does not know.
    expected.count = 8;
    // Record has no member for addedLater, so the field survives only if the save merges into the
    // stored object instead of replacing it.
    SaveFile::Save("rec", expected);
    Json j = Json::parse(dir.Read("save.json"))["rec"];
    EXPECT_EQ(j["addedLater"], 3);
    EXPECT_EQ(j["count"], 8);
}

TEST_F(SaveFileTest, UnreadableFileIsMovedAsideWholeAndDefaultsAreUsed) {
    // The last case is well formed but too deep: 257 arrays inside the outer object make 258
    // levels, against a limit of 256.
    const std::vector<std::string> cases = {
        R"({"a": 1, "b": [1, 2)",  // truncated
        "not json at all",
        "",
        R"([1, 2, 3])",           // JSON, but not keys and values
        "{\"a\": \"\xff\xfe\"}",  // not UTF-8
        "{\"a\": " + std::string(20000, '[') + std::string(20000, ']') + "}",  // nested too deep
        "{\"b\": " + std::string(257, '[') + std::string(257, ']') + ", \"a\": 1}",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 60));
        // The previous round left "a" as 6 in memory; without this the load below would return 6
        // and never look at the new bytes.
        NewRun();
        dir.Write("save.json", bytes);
        // Some cases hold a legible "a": 1, yet 5 is expected: a file is refused as a whole, not
        // read up to the damage.
        EXPECT_EQ(SaveFile::Load("a", 5), 5);
        auto aside = dir.Matching("save.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(dir.Read(aside[0].filename().string()), bytes);
        EXPECT_TRUE(host.Logged("moved aside as " + aside[0].string()));
        // The next save starts a new file; the moved copy is untouched.
        SaveFile::Save("a", 6);
        EXPECT_EQ(dir.Read(aside[0].filename().string()), bytes);
        EXPECT_EQ(Json::parse(dir.Read("save.json")), Json::parse(R"({"a": 6})"));
        // Each round expects exactly one moved copy, so this one has to go before the next.
        std::filesystem::remove(aside[0]);
    }
}

TEST_F(SaveFileTest, AFolderInPlaceOfTheFilesIsMovedAsideWholeAndTheDepthLimitStillLoads) {
    std::filesystem::create_directories(dir.path() / "save.json");
    // A file inside the folder shows that the folder is moved with its contents, not emptied or
    // replaced.
    dir.Write("save.json/keep.txt", "mine");
    std::filesystem::create_directories(dir.path() / "prefs.json");
    // These two loads are what trigger the moves; each store handles its own file.
    EXPECT_EQ(SaveFile::Load("a", 5), 5);
    EXPECT_EQ(engine::PreferenceStore::GetInt("a", 5), 5);
    for (const char* name : {"save.json", "prefs.json"}) {
        SCOPED_TRACE(name);
        auto aside = dir.Matching(std::string(name) + ".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::filesystem::is_directory(aside[0]));
        EXPECT_TRUE(
            host.Logged(std::string(name) + " cannot be read (not a regular file (a folder or a device))"));
    }
    EXPECT_EQ(dir.Read(dir.Matching("save.json.corrupt-")[0].filename().string() + "/keep.txt"), "mine");
    // With the folders out of the way the names are free again, so ordinary writes must succeed.
    EXPECT_TRUE(SaveFile::Save("a", 6));
    engine::PreferenceStore::SetInt("a", 6);
    NewRun();
    EXPECT_EQ(SaveFile::Load("a", 0), 6);
    EXPECT_EQ(engine::PreferenceStore::GetInt("a", 0), 6);

    // At the depth limit a file is an ordinary save: read, kept, and written back whole.
    const std::string deepest = std::string(255, '[') + std::string(255, ']');
    // 255 arrays plus the outer object are exactly 256 levels, the deepest that is accepted.
    dir.Write("save.json", "{\"b\": " + deepest + ", \"a\": 1}");
    NewRun();
    EXPECT_EQ(SaveFile::Load("a", 0), 1);
    // Saving another key forces a rewrite, so the deep value has to be written out again as well
    // as read.
    EXPECT_TRUE(SaveFile::Save("c", 2));
    EXPECT_EQ(Json::parse(dir.Read("save.json"))["b"], Json::parse(deepest));
    EXPECT_EQ(dir.Matching("save.json.corrupt-").size(), 1u);  // only the folder
}

TEST_F(SaveFileTest, DeepPreferencesAreMovedAsideWhole) {
    // The text before the braces is 27 characters, so the first repeated brace is level 2 at
    // column 28 and level 257 falls at column 283, the place the log names. Two braces in a row
    // are already a syntax error at column 29, so the message also shows that depth is checked
    // before the syntax is.
    const std::string bytes = "{\"LoadScene\": \"City\", \"x\": " + std::string(30000, '{') + "}";
    dir.Write("prefs.json", bytes);
    EXPECT_EQ(engine::PreferenceStore::GetString("LoadScene", "Title"), "Title");
    auto aside = dir.Matching("prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(dir.Read(aside[0].filename().string()), bytes);
    EXPECT_TRUE(host.Logged("cannot be read (nested deeper than 256 levels (line 1, column 283))"));
}

TEST_F(SaveFileTest, CrashBetweenTemporaryWriteAndRenameLeavesTheOldFile) {
    SaveFile::Save("level", 1);
    const std::string before = dir.Read("save.json");

    // While this is on, a save writes its temporary file and stops before the rename. The save
    // returns false, save.json keeps its old bytes and the temporary file stays behind, as after a
    // crash.
    engine::AtomicFileTestHooks::crashBeforeRename() = true;
    EXPECT_FALSE(SaveFile::Save("level", 2));
    engine::AtomicFileTestHooks::crashBeforeRename() = false;
    EXPECT_EQ(dir.Read("save.json"), before);
    EXPECT_EQ(dir.Matching("save.json.tmp-").size(), 1u);

    NewRun();
    EXPECT_EQ(SaveFile::Load("level", 0), 1);
    EXPECT_TRUE(dir.Matching("save.json.tmp-").empty());  // the leftover is cleared
    EXPECT_TRUE(dir.Matching("save.json.corrupt-").empty());
}

// Saving the value a key already holds does not touch the file (a write would fail here, so
// none is tried); after a failed write the same value is written again.
TEST_F(SaveFileTest, TheValueAKeyHoldsIsNotWrittenAgainUnlessAWriteFailed) {
    ASSERT_TRUE(SaveFile::Save("level", 1));
    engine::AtomicFileTestHooks::crashBeforeRename() = true;
    EXPECT_TRUE(SaveFile::Save("level", 1));
    EXPECT_TRUE(dir.Matching("save.json.tmp-").empty());
    EXPECT_FALSE(SaveFile::Save("level", 2));
    engine::AtomicFileTestHooks::crashBeforeRename() = false;
    // The value is the one that just failed to be written. If it were compared with that failed
    // attempt, the save would be skipped and the load after NewRun would give 1.
    EXPECT_TRUE(SaveFile::Save("level", 2));
    NewRun();
    EXPECT_EQ(SaveFile::Load("level", 0), 2);
}

// 1,000 damaged copies of a real save file: truncations and flipped bits. None may crash the
// loader; every copy that is no longer a readable save is moved aside byte for byte, and a copy
// that still reads is left in place.
TEST_F(SaveFileTest, DamagedFilesNeverCrashAndAreMovedAside) {
    SaveFile::Save("VersionKey", 1);
    SaveFile::Save("list", std::vector<int>{0, 3, 27});
    SaveFile::Save("dict", std::map<std::pair<Size, Colour>, int>{{{Size::Large, Colour::Blue}, 4}});
    SaveFile::Save("record", Record{4, 1.5f, "ok", {Colour::Green}});
    SaveFile::Save("flag", true);
    const std::string original = dir.Read("save.json");
    // Cutting at or before this brace always loses it. A cut after it could remove only trailing
    // whitespace and leave a readable file.
    const size_t lastBrace = original.rfind('}');

    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // reported case number can be reproduced.
    std::mt19937 rng(20261226);
    int movedAside = 0;
    for (int i = 0; i < 1000; ++i) {
        std::string bytes = original;
        if (i % 2 == 0) {
            bytes.resize(std::uniform_int_distribution<size_t>(0, lastBrace - 1)(rng));
        } else {
            // Two flips can hit the same bit and cancel out, so a flipped copy is not necessarily
            // a damaged one.
            int flips = std::uniform_int_distribution<int>(1, 3)(rng);
            for (int f = 0; f < flips; ++f)
                bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng)] ^=
                    static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(rng));
        }
        NewRun();
        dir.Write("save.json", bytes);
        // The results are ignored because a surviving value may have changed; these calls only
        // have to return, whatever types they find.
        SaveFile::Load("VersionKey", 0);
        SaveFile::Load("list", std::vector<int>{});
        SaveFile::Load("dict", std::map<std::pair<Size, Colour>, int>{});
        SaveFile::Load("record", Record{});
        SaveFile::KeyExists("flag");

        // The verdict comes from a separate parse with exceptions off, which gives a discarded
        // value on failure. A flip can leave valid JSON: the lowest bit turns the digit 1 into 0.
        // Valid JSON that is not an object still counts as unreadable.
        Json parsed = Json::parse(bytes, nullptr, false);
        const bool readable = !parsed.is_discarded() && parsed.is_object();
        auto aside = dir.Matching("save.json.corrupt-");
        if (readable) {
            ASSERT_TRUE(aside.empty()) << "case " << i;
            ASSERT_EQ(dir.Read("save.json"), bytes) << "case " << i;
        } else {
            ASSERT_EQ(aside.size(), 1u) << "case " << i;
            // The loads after the move must not create a new save.json; only a save does.
            ASSERT_FALSE(dir.Exists("save.json")) << "case " << i;
            ASSERT_EQ(dir.Read(aside[0].filename().string()), bytes) << "case " << i;
            std::filesystem::remove(aside[0]);
            ++movedAside;
        }
    }
    // Half of the 1000 cases are truncations, which gives 500, so more than 100 of the 500 flipped
    // copies must be unreadable too.
    EXPECT_GT(movedAside, 600);  // truncations always break the file, most flips do
}

TEST_F(SaveFileTest, PreferencesAreTypedAndKeptApartFromTheSaveFile) {
    using engine::PreferenceStore;
    PreferenceStore::SetString("LoadScene", "City");
    PreferenceStore::SetInt("count", 4);
    PreferenceStore::SetFloat("rate", 0.5f);
    SaveFile::Save("x", 1);
    NewRun();

    EXPECT_EQ(PreferenceStore::GetString("LoadScene", "Title"), "City");
    EXPECT_EQ(PreferenceStore::GetInt("count"), 4);
    EXPECT_EQ(PreferenceStore::GetFloat("rate"), 0.5f);
    EXPECT_EQ(PreferenceStore::GetInt("LoadScene", 9), 9);  // a string is not an int
    EXPECT_EQ(PreferenceStore::GetString("missing", "d"), "d");
    // The key was set as a preference only, so the save file must not know it.
    EXPECT_FALSE(SaveFile::KeyExists("LoadScene"));

    PreferenceStore::DeleteKey("count");
    EXPECT_FALSE(PreferenceStore::HasKey("count"));
    EXPECT_TRUE(PreferenceStore::HasKey("rate"));
    // Removes prefs.json itself, while the save file's "x" must remain, as checked below.
    PreferenceStore::DeleteAll();
    EXPECT_FALSE(PreferenceStore::HasKey("rate"));
    EXPECT_FALSE(dir.Exists("prefs.json"));
    EXPECT_TRUE(SaveFile::KeyExists("x"));
}

TEST_F(SaveFileTest, DamagedPreferencesAreMovedAsideToo) {
    // The text ends inside a string, so neither the value nor the object is closed.
    dir.Write("prefs.json", R"({"LoadScene": "Ci)");
    EXPECT_EQ(engine::PreferenceStore::GetString("LoadScene", "Title"), "Title");
    EXPECT_EQ(dir.Matching("prefs.json.corrupt-").size(), 1u);
}

}  // namespace
