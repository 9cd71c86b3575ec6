/*
 * Carries field values between JSON and live objects through the tables of read and write
 * functions that a Schema builds. ReadFields and WriteFields walk such a table and leave each
 * conversion to the entry's codec, while ReadContext supplies the place named in messages. The
 * detail functions serve the codecs: ReadFloats checks number lists, and WriteObjectRef turns a
 * live reference into a path or a handle.
 */
#include "engine/data/Schema.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"

namespace engine {

void ReadContext::Error(const std::string& message) const {
    std::string line = file + ": " + (where.empty() ? "" : where + ": ") + message;
    if (errors) errors->push_back(line);
    // Quiet only counts when a list collects the message; without one it is logged anyway, so no
    // error disappears.
    if (!(quiet && errors)) Log::Error(line);
}

void ReadContext::Warning(const std::string& message) const {
    Log::Warning(file + ": " + (where.empty() ? "" : where + ": ") + message);
}

void ReadFields(const std::vector<FieldEntry>& fields, void* target, const Json& object, ReadContext& ctx) {
    if (!object.is_object()) {
        ctx.Error("expected an object of fields");
        return;
    }
    // The table drives the loop, so fields are read in schema order and an absent key leaves its
    // member unchanged.
    for (const auto& f : fields) {
        auto it = object.find(f.name);
        if (it != object.end()) f.read(target, *it, ctx);
    }
}

void WriteFields(const std::vector<FieldEntry>& fields, const void* source, Json& out, const WriteContext& ctx) {
    if (!out.is_object()) out = Json::object();
    for (const auto& f : fields) f.write(source, out[f.name], ctx);
}

namespace detail {

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t* count, ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                       : "expected a list of " + std::to_string(minCount) + " to " +
                                             std::to_string(maxCount) + " numbers");
        return false;
    }
    // Elements past j.size() stay untouched, which lets Color preset alpha to 1 and accept three
    // numbers.
    for (size_t i = 0; i < j.size(); ++i) {
        if (!JsonNumber(j[i], out[i])) {
            ctx.Error(j[i].is_number() ? "number out of range" : "expected numbers");
            return false;
        }
    }
    if (count) *count = j.size();
    return true;
}

const SceneObject* OwnerObjectOf(const Object* target) {
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o;
    if (auto* c = dynamic_cast<const Component*>(target)) return c->owner();
    return nullptr;
}

void WriteObjectRef(const Object* target, const SceneObject* targetObject, Json& out, const WriteContext& w) {
    if (w.root && targetObject) {
        // Inside the copied tree: an index path from the copy's root ("/#2/#1").
        std::vector<int> indices;
        const SceneObject* o = targetObject;
        while (o && o != w.root) {
            const SceneObject* p = o->parent();
            // Running out of parents means the target lies outside w.root, so the handle form
            // below is used.
            if (!p) break;
            int idx = 0;
            for (size_t i = 0; i < p->children().size(); ++i)
                if (p->children()[i].get() == o) idx = static_cast<int>(i);
            indices.push_back(idx);
            o = p;
        }
        if (o == w.root) {
            std::string path = "/";
            // Indices were gathered from the target upwards, hence the reverse walk: {1, 2}
            // becomes "/#2/#1", and the root itself is "/".
            for (auto it = indices.rbegin(); it != indices.rend(); ++it)
                path += (path.size() > 1 ? "/#" : "#") + std::to_string(*it);
            out = path;
            return;
        }
    }
    out = Json::object({{"$handle", Json::array({target->HandleIndex(), target->HandleGeneration()})}});
}

}  // namespace detail
}  // namespace engine
