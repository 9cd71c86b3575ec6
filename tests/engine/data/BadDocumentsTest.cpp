// Every loader of outside JSON against the documents a careless modder writes: wrong types, deep
// nesting, numbers that do not fit, folders and devices where a file belongs, empty files. Each
// case gives an error naming the file and the place, and what is good beside it still loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataAsset.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Localization.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Font.h"

namespace {

using engine::Json;

// Gives n opening brackets and then n closing ones: DeepLists(2) is "[[]]", well-formed and two
// levels deep. On a single line the bracket that opens level k stands at column k, which the error
// columns below rely on.
std::string DeepLists(int n) {
    return std::string(static_cast<size_t>(n), '[') + std::string(static_cast<size_t>(n), ']');
}

// Object nodes nested `levels` deep through "children".
Json NestedChildren(int levels) {
    // Built from the inside out: the leaf comes first and each turn makes the node so far the only
    // child of a new one. The tree is therefore levels + 1 objects deep, counting Leaf.
    Json node = {{"name", "Leaf"}};
    for (int i = 0; i < levels; ++i)
        node = {{"name", Numbered("L", i)}, {"children", Json::array({node})}};
    return node;
}

// Writes the nesting as text in a plain loop, without making a Json value, so tens of thousands of
// levels cost no recursion here. Each level opens an object and a list and the leaf adds one
// object, so n levels nest 2n + 1 deep: 3 levels give 7.
std::string NestedChildrenText(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    return open + R"({"name": "Leaf"})" + close;
}

// An asset folder searched before the fixtures and the game's assets.
class ScratchRoot {
public:
    // The process id and the test's name go into the path so that test processes running side by
    // side do not share a folder. Whatever an earlier run left under the same path is removed
    // first. Two roots in one test would share the path, and the second would wipe what the first
    // had written.
    ScratchRoot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("antler-assets-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "test"));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Uses the overload that fills an error code, because a failed removal would otherwise throw
    // out of a destructor and end the process.
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Makes the parent folders first, so a name such as "scenes/Deep.json" needs no setup. The
    // stream is a temporary that closes at the end of its statement, so the bytes are in the file
    // before the loader under test opens it. Binary mode keeps them unchanged.
    void Write(const std::string& file, const std::string& bytes) const {
        std::filesystem::create_directories((path_ / file).parent_path());
        std::ofstream(path_ / file, std::ios::binary) << bytes;
    }
    void Folder(const std::string& name) const { std::filesystem::create_directories(path_ / name); }
    std::filesystem::path operator/(const std::string& file) const { return path_ / file; }
    // Hands the host only a path, while the folder is deleted with this object. The root must
    // outlive the host, which is why the tests declare it before their TestHost.
    engine::HostConfig Config() const {
        engine::HostConfig c = TestHost::Defaults();
        c.assetRoots.insert(c.assetRoots.begin(), path_);
        return c;
    }

private:
    std::filesystem::path path_;
};

// The initial values are what the tests look for after a refused field: a speed of 1 means the
// document's value was not taken, while the good neighbour writes 3.
struct Holder : engine::Component {
    float speed = 1;
    std::string label = "unset";
    engine::Ref<engine::SceneObject> target;
    static void Describe(engine::Schema<Holder>& s) {
        s.Field("speed", &Holder::speed);
        s.Field("label", &Holder::label);
        s.Field("target", &Holder::target);
    }
};

// The defaults differ from what the documents write, so finding 7 or 2 after a load shows that the
// field was left alone.
struct Record {
    int count = 7;
    float speed = 2;
    std::string label = "default";
    static void Describe(engine::Schema<Record>& s) {
        s.Field("count", &Record::count);
        s.Field("speed", &Record::speed);
        s.Field("label", &Record::label);
    }
};

// ---- the shared reader ----

TEST(JsonLoad, RefusedDocumentsNameTheFileAndThePlace) {
    struct Case {
        std::string bytes, reason;
    };
    const std::vector<Case> cases = {
        {"", "not valid JSON (empty)"},
        {" \n\t", "not valid JSON (empty)"},
        {R"({"a": [1, 2)", "not valid JSON (parse error at line 1, column 12"},
        {"[1e400]", "not valid JSON ("},            // a number no double holds
        {"{\"a\": \"\xff\"}", "not valid JSON ("},  // not UTF-8
        {DeepLists(257), "nested deeper than 256 levels (line 1, column 257)"},
        {"{\"a\":\n" + DeepLists(300), "nested deeper than 256 levels (line 2, column 256)"},
        {DeepLists(100000), "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters because one of the documents is 200000 long.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        engine::JsonResult r = engine::ParseJson(c.bytes, "mods/x.json");
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.value.is_null());
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test: the file name must come first, then the reason.
        EXPECT_EQ(r.error().rfind("mods/x.json: " + c.reason, 0), 0u) << r.error();
    }
    // Neighbours that are fine: exactly at the limit, and brackets inside strings.
    for (const std::string& ok :
         {DeepLists(256), "[\"" + std::string(300, '[') + "\\\"[\"]", std::string("{}")}) {
        // The bracket-filled text is really one list holding one string. Counting its 300 brackets
        // as nesting would refuse it, and the escaped quote must not be taken as the string's end.
        engine::JsonResult r = engine::ParseJson(ok, "ok.json");
        EXPECT_TRUE(r.ok()) << r.reason;
    }
}

TEST(JsonLoad, OnlyRegularFilesAreRead) {
    ScratchRoot root;
    // The folder has a .json ending, so the name alone cannot tell that it is no document.
    root.Folder("folder.json");
    root.Write("big.json", "[1, 2, 3, 4, 5]");
    struct Case {
        std::filesystem::path path;
        engine::FileRead read;
        std::string reason;
    };
    // /dev/zero opens without trouble and has no end, so it has to be refused by its kind before
    // reading starts.
    const std::vector<Case> cases = {
        {root / "folder.json", engine::FileRead::NotAFile, "not a regular file (a folder or a device)"},
        {"/dev/zero", engine::FileRead::NotAFile, "not a regular file (a folder or a device)"},
        {root / "missing.json", engine::FileRead::Missing, "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        engine::JsonResult r = engine::ReadJsonFile(c.path);
        EXPECT_EQ(r.read, c.read);
        EXPECT_EQ(r.error(), c.path.string() + ": " + c.reason);
    }
    std::string bytes, error;
    // The last argument is a limit in bytes. The file has 15, so a limit of 8 refuses it, while
    // the default used in the next call lets it through.
    EXPECT_EQ(engine::ReadRegularFile(root / "big.json", bytes, error, 8), engine::FileRead::TooLarge);
    EXPECT_EQ(engine::ReadRegularFile(root / "big.json", bytes, error), engine::FileRead::Ok);
    EXPECT_EQ(bytes, "[1, 2, 3, 4, 5]");
}

TEST(JsonLoad, NumbersConvertOnlyWhenTheyFit) {
    struct Case {
        const char* json;
        bool intFits;
        int asInt;
        bool floatFits;
    };
    // A fraction is cut towards zero, so 2.9 gives 2. The int rows sit on both edges of the 32-bit
    // range and one step past them. A float holds up to about 3.4028e38, so 3.4e38 fits and 1e39
    // does not. Strings, booleans and null are refused for both types, so true does not become 1.
    const std::vector<Case> cases = {
        {"5", true, 5, true},
        {"2.9", true, 2, true},
        {"-2147483648", true, -2147483648, true},
        {"2147483648", false, 0, true},
        {"-2147483649", false, 0, true},
        {"18446744073709551615", false, 0, true},
        {"1e30", false, 0, true},
        {"3.4e38", false, 0, true},
        {"1e39", false, 0, false},
        {"-1e39", false, 0, false},
        {"\"5\"", false, 0, false},
        {"true", false, 0, false},
        {"null", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json j = Json::parse(c.json);
        // No row expects -7, so finding it afterwards proves that nothing was written.
        int i = -7;
        float f = -7;
        EXPECT_EQ(engine::JsonNumber(j, i), c.intFits);
        EXPECT_EQ(i, c.intFits ? c.asInt : -7);  // untouched when refused
        EXPECT_EQ(engine::JsonNumber(j, f), c.floatFits);
        // The rows carry no expected float, so an accepted one is not compared with a value.
        if (!c.floatFits) {
            EXPECT_EQ(f, -7);
        }
    }
}

// ---- scenes and templates ----

class BadDocuments : public ::testing::Test {
protected:
    // Runs before the test's body, so the type is already registered when the body makes its
    // hosts, and each of them takes it over.
    void SetUp() override { engine::ComponentRegistry::Register<Holder>("BadDocHolder"); }
    // Null means either that there is no such object or that it has no Holder, so callers must
    // check before reading a field.
    static Holder* H(const std::string& object) {
        auto* o = engine::SceneObject::Find(object);
        return o ? o->GetComponent<Holder>() : nullptr;
    }
};

TEST_F(BadDocuments, SceneObjectsWithBadValuesAreReportedAndTheirNeighboursLoad) {
    struct Case {
        const char* what;
        Json node;
        std::string logged;
    };
    // The bad nodes go wrong at different depths: the object itself, its template, its transform
    // or one field of a component. An empty expected message means that the log is not checked for
    // that row.
    const std::vector<Case> cases = {
        {"name of another type", Json::parse(R"({"name": 5})"),
         "scenes/Bad.json: an object's \"name\" must be a string"},
        {"template of another type", Json::parse(R"({"template": 5})"), "\"template\" must be a path"},
        {"modify path of another type",
         Json::parse(R"({"template": "Prefabs/Test/Arm", "modify": [{"path": 5, "type": "Linker"}]})"),
         "Arm: modify: \"path\" must be a string"},
        {"position out of float range",
         Json::parse(R"({"name": "X", "transform": {"position": [1e39, 0, 0]}})"), "X: number out of range"},
        {"layer out of int range", Json::parse(R"({"name": "X", "layer": 1e30})"),
         "X: expected a whole number"},
        {"field out of range",
         Json::parse(R"({"name": "X", "components": [{"type": "BadDocHolder", "fields": {"speed": 1e39}}]})"),
         "X BadDocHolder.speed: number out of range"},
        {"handle of strings", Json::parse(R"({"name": "X", "components": [{"type": "BadDocHolder",
                        "fields": {"target": {"$handle": ["a", -1]}, "label": "kept"}}]})"),
         ""},
        {"children nested too deep", NestedChildren(200), "objects nested deeper than 128 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each row, so a message or object from one row cannot satisfy the checks
        // of the next.
        TestHost t;
        // The bad node stands first, so finding Neighbour shows that loading went on past it.
        Json scene = {{"objects", Json::array({c.node, Json::parse(R"({"name": "Neighbour",
            "components": [{"type": "BadDocHolder", "fields": {"speed": 3}}]})")})}};
        ASSERT_TRUE(t.Start(scene.dump(), "Bad"));
        t.Step();
        if (!c.logged.empty()) {
            EXPECT_TRUE(t.Logged(c.logged));
        }
        ASSERT_NE(H("Neighbour"), nullptr);
        EXPECT_EQ(H("Neighbour")->speed, 3);
        // Only two rows make an X with a Holder: the one with the speed out of range and the one
        // with the handle of strings. In the others this is null and the block is skipped.
        if (Holder* x = H("X")) {
            EXPECT_EQ(x->speed, 1);  // a refused value keeps its default
            EXPECT_EQ(x->target.Get(), nullptr);
        }
    }
    // The deepest level allowed still builds whole.
    TestHost t;
    // 127 wrappers and the leaf make 128 objects, exactly the limit, where the refused row above
    // has 201.
    ASSERT_TRUE(t.Start(Json({{"objects", Json::array({NestedChildren(127)})}}).dump(), "Deep"));
    EXPECT_NE(engine::SceneObject::Find("Leaf"), nullptr);
    EXPECT_FALSE(t.Logged("nested deeper"));
}

TEST_F(BadDocuments, TooDeepSceneAndTemplateFilesAreRefusedBeforeBuilding) {
    ScratchRoot root;
    // 6000 levels of children nest 12001 deep, and the scene's own object and list add two more.
    // The template below reaches 40001. Both are far past the reader's limit of 256, so the
    // reader's message is expected here and not the one about nested objects.
    root.Write("scenes/Deep.json", R"({"objects": [)" + NestedChildrenText(6000) + "]}");
    root.Write("Prefabs/Deep.json", NestedChildrenText(20000));
    root.Folder("Prefabs/Folder.json");
    TestHost t(root.Config());
    // Two unusable templates do not make the start fail. They come before the good one, so
    // Neighbour also shows that the list was followed to its end.
    ASSERT_TRUE(t.Start(R"({"objects": [{"template": "Prefabs/Deep"}, {"template": "Prefabs/Folder"},
                                         {"template": "Prefabs/Test/Arm", "name": "Neighbour"}]})"));
    EXPECT_TRUE(t.Logged((root / "Prefabs/Deep.json").string() + ": nested deeper than 256 levels"));
    EXPECT_TRUE(t.Logged("missing template \"Prefabs/Folder\""));
    EXPECT_NE(engine::SceneObject::Find("Neighbour"), nullptr);

    // Unlike a bad template, a bad scene file fails as a whole. The scene already running must
    // then stay active with its objects, which the last two checks confirm.
    engine::SceneManager::LoadScene("Deep");
    t.Step(2);
    EXPECT_TRUE(t.Logged("cannot load scene \"Deep\": " + (root / "scenes/Deep.json").string() +
                         ": nested deeper than 256 levels"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test");
    EXPECT_NE(engine::SceneObject::Find("Neighbour"), nullptr);
}

// ---- scene names ----

TEST_F(BadDocuments, SceneNamesArePlainNamesOfTheBuildList) {
    // The names cover a step out of the folder, an absolute path, no name at all and a plain name
    // that is not listed. They must get the same answer, because the build list decides and not
    // whether a file could be found.
    for (const char* name : {"../build", "/etc/passwd", "", "Nowhere"}) {
        SCOPED_TRACE(name);
        TestHost t;
        ASSERT_TRUE(t.StartEmpty());
        // The asynchronous call shows a refusal by returning null. The plain one is judged by the
        // scene that stays active.
        EXPECT_EQ(engine::SceneManager::LoadSceneAsync(name), nullptr);
        engine::SceneManager::LoadScene(name);
        t.Step(2);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test");
        EXPECT_TRUE(t.Logged("is not in the build list"));
    }
    for (const char* name : {"../build", "Second"}) {  // "Second" is a test scene, not a built one
        SCOPED_TRACE(name);
        engine::HostConfig c = TestHost::Defaults();
        c.scene = name;
        TestHost t(c);
        // There is no running scene to fall back on here, so the refusal makes the start itself
        // fail.
        EXPECT_FALSE(t.StartFromBuildList());
        EXPECT_TRUE(
            t.Logged("cannot load scene \"" + std::string(name) + "\": not a scene of the build list"));
    }
}

// ---- data assets ----

TEST_F(BadDocuments, DataAssetsWithBadValuesKeepDefaultsAndTheGoodFields) {
    ScratchRoot root;
    root.Write("data/Typed.json", R"({"count": "seven", "speed": 1e39, "label": "kept"})");
    root.Write("data/Deep.json", DeepLists(300));
    root.Write("data/Empty.json", "");
    root.Folder("data/Folder.json");
    TestHost t(root.Config());
    std::vector<std::string> errors;
    // The path is given without its ending, while the messages name the file with ".json". Bad
    // fields do not refuse the asset: count and speed keep 7 and 2, and label is still read.
    auto typed = engine::DataAsset<Record>::Load("data/Typed", &errors);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->count, 7);
    EXPECT_EQ(typed->speed, 2);
    EXPECT_EQ(typed->label, "kept");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "data/Typed.json: count: expected a number");
    EXPECT_EQ(errors[1], "data/Typed.json: speed: number out of range");

    struct Case {
        const char* path;
        std::string error;
    };
    // These documents cannot be read at all, so no asset comes back, unlike the one with bad
    // fields. A folder is passed over when the asset folders are searched and so counts as no
    // file, where ReadJsonFile reports it as not a regular file.
    for (const Case& c :
         {Case{"data/Deep", "nested deeper than 256 levels"}, Case{"data/Empty", "not valid JSON (empty)"},
          Case{"data/Folder", "no such file under the asset folders"}}) {
        SCOPED_TRACE(c.path);
        // The list is shared by the cases, so it is emptied to let the count of one speak for this
        // load alone.
        errors.clear();
        EXPECT_FALSE(engine::DataAsset<Record>::Load(c.path, &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(std::string(c.path) + ".json: cannot load data asset: ", 0), 0u)
            << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// ---- input ----

TEST_F(BadDocuments, InputBindingsWithBadEntriesSkipThemAndKeepTheRest) {
    TestHost t;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {R"({"name": "A", "type": 5})", "axes[0]: \"type\" must be key, mouse or pad"},
        {R"({"name": "A", "type": "pad", "axis": "leftx", "pad": 1e30})",
         "axes[0]: \"pad\" must be a number that fits"},
        {R"({"name": "A", "type": "key", "positive": "a", "sensitivity": 1e39})",
         "axes[0]: \"sensitivity\" must be a number that fits"},
        {R"({"name": "A", "type": "mouse", "axis": 3})", "axes[0]: mouse \"axis\" must be x, y or wheel"},
        {R"({"name": "A", "type": "pad", "axis": 3})", "axes[0]: pad \"axis\" must be"},
        {R"({"name": 5})", "axes[0]: needs a \"name\""},
    };
    for (const auto& [entry, logged] : cases) {
        SCOPED_TRACE(entry);
        // The bad entry has index 0, as the messages say, and the good one follows it. The good
        // one has no "type", so leaving that out is allowed while a wrong one is not.
        Json table = {{"axes", Json::array({Json::parse(entry), {{"name", "Good"}, {"positive", "g"}}})}};
        // False means that something was refused, not that the table was dropped: Good is in use
        // afterwards. The single axis left after each row also shows that a load replaces the
        // earlier axes, since the rows share one host.
        EXPECT_FALSE(engine::Input::LoadAxes(table, "input.json"));
        EXPECT_TRUE(t.Logged("input.json: " + logged));
        ASSERT_EQ(engine::Input::axes().size(), 1u);
        EXPECT_EQ(engine::Input::axes()[0].name, "Good");
    }
}

TEST_F(BadDocuments, InputScriptsWithBadEventsSkipThemAndKeepTheRest) {
    // A touch control is given as a number, and 99999999999 is whole but too large for an int, so
    // it is refused like 1e30. A frame of 1.5 is refused as well, not cut down to 1.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {R"({"frame": 1, "device": 1, "control": "a"})", "\"device\" must be keyboard, mouse, pad, touch or text"},
        {R"({"frame": 1, "device": "text", "control": ""})", "unknown control \"\" for text"},
        {R"({"frame": 1, "device": "pad", "control": "a", "pad": 1e30})", "must be numbers that fit"},
        {R"({"frame": 1, "device": "keyboard", "control": "a", "value": 1e39})", "must be numbers that fit"},
        {R"({"frame": 1, "device": "touch", "control": 1e30})", "needs a \"control\""},
        {R"({"frame": 1, "device": "touch", "control": 99999999999})", "needs a \"control\""},
        {R"({"frame": 1.5, "device": "keyboard", "control": "a"})",
         "\"frame\" must be a whole number from 1"},
    };
    for (const auto& [entry, message] : cases) {
        SCOPED_TRACE(entry);
        std::vector<std::string> errors;
        Json script = Json::array({Json::parse(entry), Json::parse(R"({"frame": 2, "device": "keyboard",
                                                                       "control": "space", "value": 1})")});
        // Parse appends one message for the bad event and still returns the good one, so callers
        // have to look at the errors and not only at the events.
        auto events = engine::InputScript::Parse(script, "script.json", errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("script.json: event 0: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].control, "space");
    }

    ScratchRoot root;
    root.Folder("folder.json");
    root.Write("empty.json", "");
    root.Write("deep.json", DeepLists(5000));
    // Here the whole file is at fault, so Load returns false with a single error, which must hold
    // both the path and the reason.
    for (const auto& [file, reason] :
         std::vector<std::pair<std::string, std::string>>{{"folder.json", "not a regular file"},
                                                          {"empty.json", "not valid JSON (empty)"},
                                                          {"deep.json", "nested deeper than 256 levels"},
                                                          {"missing.json", "cannot open"}}) {
        SCOPED_TRACE(file);
        std::vector<engine::InputEvent> out;
        std::string error;
        EXPECT_FALSE(engine::InputScript::Load((root / file).string(), out, error));
        EXPECT_NE(error.find((root / file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

// ---- localisation, fonts, materials, meshes ----

TEST_F(BadDocuments, LocalisationTablesThatAreRefusedKeepTheTableInUse) {
    TestHost t;
    // The load succeeds although a language, a translation and a row have the wrong type. Those
    // parts are passed over, and "ok" can be looked up.
    ASSERT_TRUE(engine::Localization::LoadFromJson(
        R"({"languages": ["English", 5], "entries": {"bad": {"English": 5}, "ok": {"English": "Fine"}, "row": 3}})",
        "loc.json"));
    EXPECT_EQ(engine::Localization::Get("ok"), "Fine");
    EXPECT_TRUE(t.Logged("loc.json: entries: row: expected an object"));
    // An empty text, one nested too deep and one cut off in the middle are refused whole. "ok"
    // must still give the text from the load above, so a failed load may not clear the table
    // first.
    for (const std::string& bad : {std::string(), DeepLists(1000), std::string("{\"languages\": ")}) {
        EXPECT_FALSE(engine::Localization::LoadFromJson(bad, "loc.json"));
        EXPECT_EQ(engine::Localization::Get("ok"), "Fine");
    }
    EXPECT_TRUE(t.Logged("loc.json: nested deeper than 256 levels"));
    EXPECT_TRUE(t.Logged("loc.json: not valid JSON (empty)"));
    engine::Localization::Reset();
}

TEST_F(BadDocuments, AFontTableNamingAFolderSkipsItForTheNextFile) {
    ScratchRoot root;
    root.Folder("fonts/folder.ttf");
    // The files of a font are tried in order. Default has a folder first and a real font second,
    // so this test needs that font on the machine. OnlyFolders has nothing that can be opened and
    // must give null. The scratch path is put into the JSON unescaped, so it may not contain
    // quotes or backslashes.
    root.Write("data/Fonts.json", R"({"fonts": {
        "Default": {"files": [")" + (root / "fonts/folder.ttf").string() +
                                      R"(", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]},
        "OnlyFolders": {"files": ["/", "/dev/zero"]}}})");
    TestHost t(root.Config());
    engine::Font::Reset();
    EXPECT_NE(engine::Font::Get("Default"), nullptr);
    EXPECT_TRUE(t.Logged((root / "fonts/folder.ttf").string() + ": not a regular file"));
    EXPECT_EQ(engine::Font::Get("OnlyFolders"), nullptr);
    EXPECT_TRUE(t.Logged("font \"OnlyFolders\" not found"));
    engine::Font::Reset();
}

TEST_F(BadDocuments, MaterialsAndMeshesRefuseNumbersOutOfRange) {
    TestHost t;
    std::vector<std::string> errors;
    // The context holds only a pointer to the list, so the list must live as long as the context
    // is in use.
    engine::ReadContext ctx;
    ctx.file = "materials/Bad.json";
    ctx.errors = &errors;
    // The material is made in spite of both errors. The colour falls back to its default, but a
    // named float has none, so "a" is left out altogether while "b" is kept.
    auto m = engine::Material::FromJson(
        Json::parse(R"({"color": [1e39, 0, 0], "floats": {"a": 1e39, "b": 2}})"), ctx);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color().r, 1);  // the default colour
    EXPECT_EQ(m->GetFloat("b"), 2);
    EXPECT_FALSE(m->HasProperty("a"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "materials/Bad.json: color: number out of range");
    EXPECT_EQ(errors[1], "materials/Bad.json: floats.a: number out of range");

    std::string error;
    // A mesh is refused as a whole for one bad vertex, where the material lost only the bad value.
    // The second call shows that large is not the same as out of range: 3e38 still fits a float.
    EXPECT_EQ(
        engine::Mesh::FromJson(Json::parse(R"({"vertices": [1e39, 0, 0], "indices": [0, 0, 0]})"), &error),
        nullptr);
    EXPECT_EQ(error, "\"vertices\" must be a list of x, y, z numbers");
    EXPECT_NE(
        engine::Mesh::FromJson(Json::parse(R"({"vertices": [3e38, 0, 0], "indices": [0, 0, 0]})"), &error),
        nullptr);
}

// ---- animation ----

TEST_F(BadDocuments, BadlyTypedClipPartsAreSkippedWithTheClipNamed) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {R"({"curves": [{"path": 5, "property": "localRotation", "keys": [[0, 0, 0, 0]]}]})",
         "anim/c.json: curves[0]: \"path\" and \"property\" must be strings"},
        {R"({"curves": [{"path": "Hip", "property": ["x"], "keys": [[0, 0, 0, 0]]}]})",
         "anim/c.json: curves[0]: \"path\" and \"property\" must be strings"},
        {R"({"curves": [{"path": "Hip", "property": "localRotation", "keys": [[0, 1e39, 0, 0]]}]})",
         "anim/c.json: curves[0].keys[0]: expected [time, x, y, z]"},
        {R"({"length": 1e39})", "anim/c.json: length: expected a number of seconds"},
        {R"({"length": 1, "events": [{"function": "F", "time": 1e39}]})", "anim/c.json: events[0]: needs"},
        {R"({"length": 1, "events": [{"function": "F", "time": 0.5, "int": 99999999999}]})",
         "anim/c.json: events[0]: int: number out of range"},
        {R"({"rootMotion": 5})", "anim/c.json: rootMotion: expected an object"},
    };
    const Json good =
        Json::parse(R"({"path": "Hip", "property": "localRotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]})");
    for (const auto& [clipJson, message] : cases) {
        SCOPED_TRACE(clipJson);
        Json clip = Json::parse(clipJson);
        // Some rows have no "curves". Indexing then adds a null, which push_back turns into a
        // list, so the good curve ends up last either way.
        clip["curves"].push_back(good);
        std::vector<std::string> errors;
        auto c = engine::AnimationClip::FromJson(clip, "anim/c.json", errors);
        ASSERT_NE(c, nullptr);
        // A clip may report more than one error. Only the first is compared, and only its
        // beginning.
        ASSERT_GE(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(message, 0), 0u) << errors[0];
        ASSERT_FALSE(c->curves.empty());
        EXPECT_EQ(c->curves.back().path, "Hip");
    }
}

TEST_F(BadDocuments, AnAnimatorWithABadlyTypedClipIsSetUpWhole) {
    ScratchRoot root;
    root.Write("anim/BadClip.json", R"({"length": 1, "curves": [
        {"path": 5, "property": "localRotation", "keys": [[0, 0, 0, 0]]},
        {"path": "Hip", "property": "localRotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}]})");
    // The mistakes are spread over parameters, layer, state and condition, so setup has to get
    // past each of them to reach state B. The second transition is well formed and has a duration
    // of 0, so the change can finish at once.
    root.Write("anim/Ctrl.json", R"({
        "parameters": [{"name": "S", "type": 5}, {"name": "Speed", "default": 1e39}, {"name": "Go", "type": "bool"}],
        "layers": [{"name": 7, "defaultState": "A", "states": [
            {"name": "A", "clip": "anim/BadClip.json", "tag": 5, "speed": 1e39,
             "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": 3}]},
                             {"to": "B", "conditions": [{"parameter": "Go"}], "duration": 0}]},
            {"name": "B"}]}]})");
    // Emptied so that the controller is read from the files just written and not taken from an
    // earlier load.
    engine::AnimatorController::ClearCache();
    TestHost t(root.Config());
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Deer", "components": [
        {"type": "Animator", "fields": {"controller": "anim/Ctrl.json"}}], "children": [{"name": "Hip"}]}]})"));
    t.Step();
    EXPECT_FALSE(t.Logged("Awake failed"));
    EXPECT_TRUE(t.Logged("anim/BadClip.json: curves[0]: \"path\" and \"property\" must be strings"));
    EXPECT_TRUE(t.Logged("anim/Ctrl.json: parameters[0]: unknown type"));
    EXPECT_TRUE(t.Logged("anim/Ctrl.json: parameters[1]: default: not a number that fits"));
    EXPECT_TRUE(t.Logged("anim/Ctrl.json: layers[0].states[0] \"A\": tag: expected a string"));
    EXPECT_TRUE(t.Logged("unknown mode \"(not a string)\""));

    auto* anim = engine::SceneObject::Find("Deer")->GetComponent<engine::Animator>();
    ASSERT_NE(anim->runtimeController(), nullptr);
    EXPECT_EQ(anim->layerCount(), 1);
    // The layer's name was the number 7, so it falls back to this default.
    EXPECT_EQ(anim->GetLayerName(0), "Base Layer");
    EXPECT_TRUE(anim->HasState(0, "B"));
    EXPECT_TRUE(anim->HasParameter("Go"));
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("A"));
    // The state's speed of 1e39 was refused too. Half a second at normal speed turns 45 of the 90
    // degrees, and the tolerance of 3 degrees is a thirtieth of a second of turning.
    anim->Advance(0.5f);
    // The good curve plays (half-way through a 0 to 90 degree turn, plus the first frame).
    EXPECT_NEAR(engine::SceneObject::Find("Hip")->transform()->localEulerAngles().x, 45, 3);
    anim->SetBool("Go", true);
    t.Step();
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("B"));
    // The files behind this controller are deleted when the test ends, so it must not stay in the
    // cache.
    engine::AnimatorController::ClearCache();
}

}  // namespace
