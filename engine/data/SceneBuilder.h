// SceneBuilder: turns scene and template JSON into live objects.
//
// Object node format (scenes and templates share it):
//   { "name": "Head", "tag": "Untagged", "layer": 0 | "Ground", "active": true,
//     "transform": { "position": [x,y,z], "rotation": [ex,ey,ez] | [x,y,z,w], "scale": [x,y,z] },
//     "components": [ { "type": "HeadController", "enabled": true, "fields": { ... } } ],
//     "children": [ node, ... ] }
// or an instance of a template with overrides:
//   { "template": "Prefabs/Deer", "name": ..., "active": ..., "transform": ...,
//     "modify": [ { "path": "Body/Neck", "type": "HeadController", "enabled": false,
//                   "active": true, "fields": { ... } } ],
//     "components": [ ... ], "children": [ ... ] }
// A scene file is { "name": "City", "objects": [ node, ... ] }; a template file is one node.
//
// References in fields are paths: relative to the object holding the component ("Arm/Hand",
// "../Head", "." for itself) or from the top of the file ("/Canvas/HUD" in a scene); "#2"
// names a child by index. Inside a template, "/" is the template's own root ("/Hand" is its
// child). Building happens in two passes:
// every object and component is created first, then fields are read (so references can name
// any object of the file), then the new roots are activated: Awake and OnEnable run in tree
// order, component by component. Unknown component types, missing templates and wrong
// values are errors naming the file and the place; the rest of the file still loads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"

namespace engine {

class Scene;
class SceneObject;

class SceneBuilder {
public:
    // Builds a scene file's "objects" as roots of `scene`; returns the roots.
    std::vector<SceneObject*> BuildScene(const Json& sceneFile, Scene* scene, const std::string& file);
    // Builds one object node (possibly a template instance) under `parent` or as a root.
    SceneObject* BuildObject(const Json& node, Scene* scene, SceneObject* parent, const std::string& file);
    SceneObject* BuildTemplate(const Template& t, Scene* scene, SceneObject* parent);
    // Reads all fields, then activates what was built. Call once, after the Build calls.
    void Finish();

    const std::vector<std::string>& errors() const { return errors_; }

    // The JSON node of a live object tree (used to copy objects).
    static Json Serialize(const SceneObject& root);

private:
    struct FieldJob {
        Ref<Component> component;
        const Json* fields;
        const std::vector<FieldEntry>* schema;
        int scope;
        Ref<SceneObject> self;
        std::string file;
    };

    SceneObject* BuildNode(const Json& node, Scene* scene, SceneObject* parent, int scope, const std::string& file,
                           int depth);
    void ApplyCommon(const Json& node, SceneObject& o, const std::string& file);
    void AddComponents(const Json& list, SceneObject& o, int scope, const std::string& file);
    void ApplyModify(const Json& list, SceneObject& root, int scope, const std::string& file);
    SceneObject* Resolve(const std::string& path, SceneObject* from, int scope) const;
    void Error(const std::string& file, const std::string& message);

    // Where "/" paths start: a scene's list of roots, or a template's (or copy's) own root.
    struct Scope {
        std::vector<SceneObject*> roots;
        bool rooted = false;  // "/" is roots[0] itself
    };
    std::vector<Scope> scopes_;
    std::vector<FieldJob> jobs_;
    std::vector<Ref<SceneObject>> tops_;
    std::vector<std::string> errors_;
    int level_ = 0;  // how deep below the built roots BuildNode is
};

// A copy of a template as a root of the active scene or a child of `parent`, awake.
SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);

}  // namespace engine
