// Methods meant for authored buttons and events carry the comment "// authored" on their
// declaration. Each one must resolve through the method table, or a scene that binds it gets
// an "unknown method" warning and its button does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "TestHost.h"
#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"

namespace {

// "Class::Method" for every declaration marked authored in the game's headers.
std::set<std::string> AuthoredMethods() {
    const std::filesystem::path root = std::filesystem::path(ANTLER_ASSETS_DIR).parent_path();
    const std::regex classLine(R"(^class\s+(\w+)\b[^;]*$)");
    const std::regex authored(R"((\w+)\s*\([^)]*\)[^/]*//\s*authored\b)");
    std::set<std::string> found;
    for (const char* folder :
         {"framework", "flow", "audio", "input", "ui", "player", "world", "population", "publisher"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::string line, cls;
            std::smatch m;
            while (std::getline(in, line)) {
                if (std::regex_search(line, m, classLine))
                    cls = m[1];
                else if (std::regex_search(line, m, authored))
                    found.insert(cls + "::" + std::string(m[1]));
            }
        }
    }
    return found;
}

TEST(AuthoredMethods, EveryMethodMarkedForAuthoredUseResolvesThroughTheTable) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    const std::set<std::string> methods = AuthoredMethods();
    // The scan itself works: these are among the marked ones.
    for (const char* known : {"SceneChanger::Load_ForEvent", "SceneChanger::Reload_ForEvent",
                              "changeScene::button", "Scene_changer_from_Game::Change_Scene_From",
                              "EraseData::EraseDataAll", "SoundEvent::Play", "UIAnimation::Change"})
        EXPECT_TRUE(methods.count(known)) << known << " is not marked authored";
    for (const std::string& name : methods) {
        const size_t cut = name.find("::");
        const std::string type = name.substr(0, cut), method = name.substr(cut + 2);
        const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::Find(type);
        ASSERT_NE(entry, nullptr) << type << " is not a registered component";
        std::unique_ptr<engine::Component> component = entry->create();
        EXPECT_TRUE(engine::Methods::Receives(*component, method)) << name << " is not in the method table";
    }
}

}  // namespace
