/*
 * Turns JSON into trees of objects in two phases, and turns objects back into the same JSON. The
 * build calls create objects and components at once but only queue the component fields, since a
 * field may refer to an object that is not built yet. Finish then reads the queued fields,
 * resolves their paths and activates the new trees. The queue points into the source JSON, which
 * must stay alive and unchanged until Finish. Instantiate runs both phases for one object, and
 * clones by serialising the original first.
 */
#include "engine/data/SceneBuilder.h"

#include <cstdlib>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/JsonLoad.h"

namespace engine {

namespace {
// Counts templates inside templates, not child levels. Uses at depth 0 to 15 are followed and one
// at depth 16 is refused, which also ends a template that includes itself.
constexpr int kMaxTemplateDepth = 16;
// Deeper trees are refused (their files are also capped in depth when parsed): building
// recurses once per level.
constexpr int kMaxObjectDepth = 128;

// Walks up to the top and joins the names in reverse, giving for example "Canvas/Panel/Label" for
// messages.
std::string ObjectPath(const SceneObject& o) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = &o; p; p = p->parent()) chain.push_back(p);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

// A type registered without a field table (Transform) reads and writes as having no fields.
const std::vector<FieldEntry> kNoFields;
// The result is never null and is stored in the queued jobs, so the table behind it has to outlive
// Finish.
const std::vector<FieldEntry>* FieldTable(const ComponentRegistry::Entry& e) {
    return e.fields ? e.fields.get() : &kNoFields;
}
}  // namespace

void SceneBuilder::Error(const std::string& file, const std::string& message) {
    errors_.push_back(file + ": " + message);
    Log::Error(errors_.back());
}

std::vector<SceneObject*> SceneBuilder::BuildScene(const Json& sceneFile, Scene* scene, const std::string& file) {
    std::vector<SceneObject*> roots;
    if (!sceneFile.is_object() || !sceneFile.contains("objects") || !sceneFile["objects"].is_array()) {
        Error(file, "a scene file needs an \"objects\" list");
        return roots;
    }
    // Kept as an index, not a reference: every template met while building appends another scope,
    // which can move the vector's storage.
    int scope = static_cast<int>(scopes_.size());
    scopes_.emplace_back();
    const Json& objects = sceneFile["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = nullptr;
        try {
            o = BuildNode(objects[i], scene, nullptr, scope, file, 0);
        } catch (const Json::exception& e) {  // a value of a type nobody checked: skip that object
            // The exception left BuildNode before its matching decrements, so the level count must
            // be put back or the following objects would start too deep.
            level_ = 0;
            Error(file, "objects[" + std::to_string(i) + "]: " + e.what());
        }
        if (o) {
            // Marks only the top of each tree; Finish lifts the mark once all fields are read.
            o->suspended_ = true;
            roots.push_back(o);
            tops_.emplace_back(o);
        }
    }
    // Only objects that were built are listed, so an index path counts those and not the file's
    // entries: if objects[1] failed, "/#1" means objects[2]. The false flag makes the first
    // segment of a "/" path choose among the roots.
    scopes_[static_cast<size_t>(scope)] = {roots, false};
    return roots;
}

SceneObject* SceneBuilder::BuildObject(const Json& node, Scene* scene, SceneObject* parent, const std::string& file) {
    int scope = static_cast<int>(scopes_.size());
    scopes_.emplace_back();
    SceneObject* o = nullptr;
    try {
        o = BuildNode(node, scene, parent, scope, file, 0);
    } catch (const Json::exception& e) {
        level_ = 0;
        Error(file, e.what());
    }
    if (o) {
        o->suspended_ = true;
        tops_.emplace_back(o);
        // The true flag makes "/" stand for this object itself, so no segment is spent on naming
        // it.
        scopes_[static_cast<size_t>(scope)] = {{o}, true};
    }
    return o;
}

// `t` has to outlive Finish, because the queued fields point into its node.
SceneObject* SceneBuilder::BuildTemplate(const Template& t, Scene* scene, SceneObject* parent) {
    return BuildObject(t.node, scene, parent, t.file);
}

// Touches only the members the node has. That lets the same code fill a new object and override
// one that a template has just built, where absent members keep the template's values.
void SceneBuilder::ApplyCommon(const Json& node, SceneObject& o, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    // Taken before "name" is read, so messages from here on carry the name the object had on
    // entry.
    ctx.where = ObjectPath(o);
    ctx.errors = &errors_;
    if (auto it = node.find("name"); it != node.end()) Codec<std::string>::Read(*it, o.name_, ctx);
    if (auto it = node.find("tag"); it != node.end()) Codec<std::string>::Read(*it, o.tag_, ctx);
    if (auto it = node.find("layer"); it != node.end()) {
        if (it->is_string()) {
            int layer = Layers::NameToLayer(it->get<std::string>());
            if (layer < 0)
                ctx.Error("unknown layer \"" + it->get<std::string>() + "\"");
            else
                o.layer_ = layer;
        } else {
            int layer = 0;
            if (Codec<int>::Read(*it, layer, ctx)) {
                if (layer < 0 || layer > 31)
                    ctx.Error("layer outside 0-31");
                else
                    o.layer_ = layer;
            }
        }
    }
    if (auto it = node.find("active"); it != node.end()) Codec<bool>::Read(*it, o.activeSelf_, ctx);
    if (auto it = node.find("transform"); it != node.end()) {
        const Json& t = *it;
        Transform& tr = *o.transform_;
        if (!t.is_object()) {
            ctx.Error("transform: expected an object");
        } else {
            if (auto p = t.find("position"); p != t.end()) Codec<Vector3>::Read(*p, tr.localPosition_, ctx);
            if (auto r = t.find("rotation"); r != t.end()) Codec<Quaternion>::Read(*r, tr.localRotation_, ctx);
            if (auto s = t.find("scale"); s != t.end()) Codec<Vector3>::Read(*s, tr.localScale_, ctx);
            // The local values were written straight into the members, so the transform has to be
            // marked by hand.
            tr.MarkDirty();
        }
    }
}

// Creates the components right away and queues their fields, so that path lookups during Finish
// can find every component's owner. A bad entry is reported and skipped; the rest of the list is
// still added.
void SceneBuilder::AddComponents(const Json& list, SceneObject& o, int scope, const std::string& file) {
    if (!list.is_array()) {
        Error(file, ObjectPath(o) + ": \"components\" must be a list");
        return;
    }
    for (const Json& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Error(file, ObjectPath(o) + ": a component needs a \"type\"");
            continue;
        }
        const std::string type = cj["type"].get<std::string>();
        const ComponentRegistry::Entry* e = ComponentRegistry::Find(type);
        if (!e) {
            Error(file, ObjectPath(o) + ": unknown component type \"" + type + "\"");
            continue;
        }
        if (e->type == &typeid(Transform)) continue;  // every object has one; use "transform"
        Component* c = o.AddComponentInstance(e->create(), e->hookMask, &e->name);
        if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean()) c->enabled_ = en->get<bool>();
        // `&*f` points into the JSON rather than copying it. The scope goes along so that "/"
        // paths are later read relative to the file that wrote them.
        if (auto f = cj.find("fields"); f != cj.end())
            jobs_.push_back({Ref<Component>(c), &*f, FieldTable(*e), scope, Ref<SceneObject>(&o), file});
    }
}

// Patches objects inside a freshly built template instance. `scope` belongs to the file holding
// the "modify" list, so "/" paths in its fields start there and not at the template's root. Its
// jobs are queued after the template's own, so Finish reads the overriding fields last.
void SceneBuilder::ApplyModify(const Json& list, SceneObject& root, int scope, const std::string& file) {
    if (!list.is_array()) {
        Error(file, ObjectPath(root) + ": \"modify\" must be a list");
        return;
    }
    for (const Json& m : list) {
        if (!m.is_object()) continue;
        std::string path;
        if (!JsonString(m, "path", path)) {
            Error(file, ObjectPath(root) + ": modify: \"path\" must be a string");
            continue;
        }
        Transform* t = root.transform_->Find(path);
        if (!t) {
            Error(file, ObjectPath(root) + ": modify: no object \"" + path + "\" in the template");
            continue;
        }
        SceneObject& target = *t->owner();
        if (auto a = m.find("active"); a != m.end() && a->is_boolean()) target.activeSelf_ = a->get<bool>();
        if (auto n = m.find("name"); n != m.end() && n->is_string()) target.name_ = n->get<std::string>();
        // An entry without a "type" changes only the object itself.
        if (!m.contains("type")) continue;
        const std::string type = m["type"].is_string() ? m["type"].get<std::string>() : std::string();
        Component* found = nullptr;
        // Takes the first component with that type name; a second one of the same type on the
        // object cannot be reached from "modify".
        for (const auto& c : target.components_)
            if (c->TypeName() == type) {
                found = c.get();
                break;
            }
        if (!found) {
            Error(file, ObjectPath(target) + ": modify: no component \"" + type + "\"");
            continue;
        }
        if (auto en = m.find("enabled"); en != m.end() && en->is_boolean()) found->enabled_ = en->get<bool>();
        const ComponentRegistry::Entry* e = ComponentRegistry::Find(type);
        if (auto f = m.find("fields"); f != m.end() && e)
            jobs_.push_back(
                {Ref<Component>(found), &*f, FieldTable(*e), scope, Ref<SceneObject>(&target), file});
    }
}

// Builds one node and everything below it, or returns null after reporting why. `depth` grows only
// on entering a template, while level_ counts object levels across templates. A template node is
// laid over the tree its template produced: common members first, then "modify", then extra
// components and children.
SceneObject* SceneBuilder::BuildNode(const Json& node, Scene* scene, SceneObject* parent, int scope,
                                     const std::string& file, int depth) {
    if (!node.is_object()) {
        Error(file, "an object node must be a JSON object");
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (auto tp = node.find("template"); tp != node.end()) {
        if (!tp->is_string()) {
            Error(file, "\"template\" must be a path");
            return nullptr;
        }
        if (depth >= kMaxTemplateDepth) {
            Error(file, "templates nested too deep at \"" + tp->get<std::string>() + "\"");
            return nullptr;
        }
        const Template* t = Resources::LoadTemplate(tp->get<std::string>());
        if (!t) {
            Error(file, "missing template \"" + tp->get<std::string>() + "\"");
            return nullptr;
        }
        // The template gets a scope of its own, so a "/" path in its file starts at its own root
        // wherever the instance is placed.
        int inner = static_cast<int>(scopes_.size());
        scopes_.emplace_back();
        o = BuildNode(t->node, scene, parent, inner, t->file, depth + 1);
        if (!o) return nullptr;
        scopes_[static_cast<size_t>(inner)] = {{o}, true};
        ApplyCommon(node, *o, file);
        if (auto m = node.find("modify"); m != node.end()) ApplyModify(*m, *o, scope, file);
    } else {
        std::string name = "Object";
        if (!JsonString(node, "name", name))
            Error(file, (parent ? ObjectPath(*parent) + ": a child's" : std::string("an object's")) +
                            " \"name\" must be a string; \"Object\" used");
        o = SceneObject::NewDetached(name, scene, parent);
        ApplyCommon(node, *o, file);
    }
    // Comes after "modify", so "modify" finds only what the template itself brought; these
    // components and children are added on top.
    if (auto c = node.find("components"); c != node.end()) AddComponents(*c, *o, scope, file);
    if (auto ch = node.find("children"); ch != node.end()) {
        if (!ch->is_array()) {
            Error(file, ObjectPath(*o) + ": \"children\" must be a list");
        } else if (!ch->empty() && level_ >= kMaxObjectDepth) {
            Error(file, ObjectPath(*o) + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                            " levels; the children are left out");
        } else {
            ++level_;
            // A child that fails has reported itself and returned null, so the result is ignored
            // and its siblings still get built. `depth` is passed on unchanged because a child is
            // not a nested template.
            for (const Json& child : *ch) BuildNode(child, scene, o, scope, file, depth);
            --level_;
        }
    }
    return o;
}

// Walks a path from `from`, or from the scope when it starts with "/". ".." goes to the parent,
// "#2" to the third child, and any other segment to the first child of that name. From Panel,
// "../#0/Label" goes to the parent, its first child, then Label. The first step that finds nothing
// makes the result null, and an empty path gives `from`.
SceneObject* SceneBuilder::Resolve(const std::string& path, SceneObject* from, int scope) const {
    std::string_view rest = path;
    SceneObject* cur = from;
    auto child = [](SceneObject* o, std::string_view seg) -> SceneObject* {
        if (!o) return nullptr;
        const auto& kids = o->children();
        if (!seg.empty() && seg[0] == '#') {
            size_t idx = std::strtoul(std::string(seg.substr(1)).c_str(), nullptr, 10);
            return idx < kids.size() ? kids[idx].get() : nullptr;
        }
        for (const auto& k : kids)
            if (k->name() == seg) return k.get();
        return nullptr;
    };
    if (!rest.empty() && rest[0] == '/') {
        rest.remove_prefix(1);
        cur = nullptr;
        if (scope >= 0 && scope < static_cast<int>(scopes_.size())) {
            const Scope& sc = scopes_[static_cast<size_t>(scope)];
            if (sc.rooted) {
                // Nothing is taken off `rest` here: in a rooted scope "/A/B" means child A of the
                // root, then B. In a scene scope below, A is the root object itself.
                cur = sc.roots.empty() ? nullptr : sc.roots[0];
            } else {
                // For "/Menu/Title", `first` becomes "Menu" and `rest` "Title". For "/Menu" there
                // is no further slash, so `rest` ends up empty and the root itself is the answer.
                size_t slash = rest.find('/');
                std::string_view first = rest.substr(0, slash);
                rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
                for (size_t i = 0; i < sc.roots.size() && !cur; ++i) {
                    SceneObject* r = sc.roots[i];
                    bool byIndex = !first.empty() && first[0] == '#' &&
                                   std::strtoul(std::string(first.substr(1)).c_str(), nullptr, 10) == i;
                    if (r && (byIndex || r->name() == first)) cur = r;
                }
            }
        }
    }
    while (cur && !rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Empty segments are passed over, so "A//B" and "A/" work like "A/B" and "A".
        if (seg.empty() || seg == ".") continue;
        cur = seg == ".." ? cur->parent() : child(cur, seg);
    }
    return cur;
}

// The order matters: all fields are read first, then the trees are made active, then the World is
// told. Code that runs on activation thus finds its fields filled and its references resolved.
void SceneBuilder::Finish() {
    for (FieldJob& job : jobs_) {
        Component* c = job.component.Get();
        // The component is held by a Ref and may be gone by now; its job is then dropped.
        if (!c || !job.fields) continue;
        ReadContext ctx;
        ctx.file = job.file;
        ctx.where = job.self ? ObjectPath(*job.self) + " " + c->TypeName() : c->TypeName();
        ctx.errors = &errors_;
        ctx.self = job.self.Get();
        ctx.scope = job.scope;
        ctx.resolve = [this](const std::string& p, SceneObject* from, int scope) { return Resolve(p, from, scope); };
        try {
            ReadFields(*job.schema, c, *job.fields, ctx);
        } catch (const Json::exception& e) {
            // Costs only the fields of this component that were not yet read; the remaining jobs
            // still run.
            ctx.Error(e.what());
        }
    }
    // From here on the source JSON is no longer needed.
    jobs_.clear();
    // Every new object is active before the first Awake runs, so lookups from Awake see them all.
    std::vector<Ref<SceneObject>> activated;
    for (auto& ref : tops_) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        o->suspended_ = false;
        if (o->UpdateActiveFlags() > 0) activated.push_back(ref);
    }
    tops_.clear();
    // Each tree is tested again because code run for an earlier one can destroy it or switch it
    // off.
    if (World* w = World::Current())
        for (auto& ref : activated)
            if (SceneObject* o = ref.Get(); o && o->activeInHierarchy()) w->OnSubtreeActivated(*o);
}

// Writes a fully expanded tree in the form BuildNode reads: an object that came from a template is
// written out as a plain node, with no link to it.
Json SceneBuilder::Serialize(const SceneObject& root) {
    WriteContext w;
    w.root = &root;
    // A std::function, so that the lambda can call itself for the children.
    std::function<Json(const SceneObject&)> node = [&](const SceneObject& o) {
        Json n = Json::object();
        n["name"] = o.name();
        n["tag"] = o.tag();
        n["layer"] = o.layer();
        n["active"] = o.activeSelf();
        const Transform& t = *o.transform();
        Json tj;
        Codec<Vector3>::Write(t.localPosition(), tj["position"], w);
        Codec<Quaternion>::Write(t.localRotation(), tj["rotation"], w);
        Codec<Vector3>::Write(t.localScale(), tj["scale"], w);
        n["transform"] = std::move(tj);
        Json comps = Json::array();
        for (const auto& c : o.components()) {
            // Already written under "transform", which is also where building reads it from.
            if (c.get() == o.transform()) continue;
            const Component& component = *c;
            // typeid through a reference to the base gives the actual component type, which is
            // what the registry is searched by.
            const ComponentRegistry::Entry* e = ComponentRegistry::Find(typeid(component));
            if (!e) {
                Log::Warning("component of an unregistered type is not copied", &o);
                continue;
            }
            Json cj = {{"type", e->name}, {"enabled", c->enabled()}};
            Json fields = Json::object();
            WriteFields(*FieldTable(*e), c.get(), fields, w);
            cj["fields"] = std::move(fields);
            comps.push_back(std::move(cj));
        }
        n["components"] = std::move(comps);
        Json kids = Json::array();
        for (const auto& ch : o.children()) kids.push_back(node(*ch));
        n["children"] = std::move(kids);
        return n;
    };
    return node(root);
}

namespace {
// Returns null without a current World. The scene is the parent's, else the active one, else a new
// one. Finish runs before the return, so callers may pass a node that lives only for the call.
SceneObject* BuildAndFinish(const Json& node, const std::string& file, Transform* parent) {
    World* w = World::Current();
    if (!w) return nullptr;
    Scene* scene = parent ? parent->owner()->scene() : w->activeScene();
    if (!scene) scene = w->CreateScene("Untitled", -1);
    SceneBuilder b;
    SceneObject* o = b.BuildObject(node, scene, parent ? parent->owner() : nullptr, file);
    b.Finish();
    return o;
}
}  // namespace

SceneObject* Instantiate(const Template& t, Transform* parent) { return BuildAndFinish(t.node, t.file, parent); }

SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
    if (!original) return nullptr;
    Json node = SceneBuilder::Serialize(*original);
    // Changed in the JSON before building, so the copy has its name from the start: "Coin" gives
    // "Coin(Clone)", and a copy of that "Coin(Clone)(Clone)".
    node["name"] = original->name() + "(Clone)";
    return BuildAndFinish(node, "copy of " + original->name(), parent);
}

// The pose is given in world space but a node stores local values, so both parts are converted
// through the parent. With an unrotated, unscaled parent at (10, 0, 0), position (12, 0, 0) is
// stored as (2, 0, 0). Scale is not converted: the original's local scale is kept.
SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) return nullptr;
    Json node = SceneBuilder::Serialize(*original);
    node["name"] = original->name() + "(Clone)";
    // World pose goes in before activation so Awake sees it.
    Json q;
    Codec<Quaternion>::Write(parent ? parent->rotation().Inverse() * rotation : rotation, q, {});
    Json p;
    Codec<Vector3>::Write(parent ? parent->InverseTransformPoint(position) : position, p, {});
    node["transform"]["position"] = p;
    node["transform"]["rotation"] = q;
    return BuildAndFinish(node, "copy of " + original->name(), parent);
}

}  // namespace engine
