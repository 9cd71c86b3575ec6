// Scene: one loaded scene: its name, build index and root objects in order.
// Scenes are created and unloaded by the World (see engine/scene/SceneManager.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // -1 when not in the build list
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    std::vector<SceneObject*> GetRootObjects() const;

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    friend class SceneBuilder;

    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
