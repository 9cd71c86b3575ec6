// Field reflection: each component type (and each plain record stored in data) declares its
// serialised fields once, in a static Describe function:
//
//   static void Describe(engine::Schema<ThrillManager>& s) {
//       s.Inherit<UpdateFromEx>();                  // the base's fields first
//       s.Field("CurrentThrill", &ThrillManager::CurrentThrill);
//   }
//
// Supported field types: bool, integers, float, double, enumerations (stored as their number),
// std::string, Vector2, Vector3, Quaternion (Euler degrees [x,y,z] or [x,y,z,w]), Color
// ([r,g,b] or [r,g,b,a]), std::vector / std::array / std::map / std::pair of those, Ref<T> to objects and
// components (a path in the file; every object of a file is built before fields are read;
// "path::Type" names the component of that registered type on the object),
// and nested records
// that have their own Describe. A value of the wrong type (or out of the field's range) is an
// error naming the file and the field; the field keeps its default.
//
// Enumerations may have a name table (specialise engine::EnumNames<E>, below): data may then
// name a value by name or by number, and a number or name outside the table is an error.
// Values are always written as numbers.
#pragma once

#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Json.h"

namespace engine {

class SceneObject;
class Transform;
class Component;

// ---- reading and writing context ----

struct ReadContext {
    std::string file;                  // where the data came from, for messages
    std::string where;                 // the object and field being read
    std::vector<std::string>* errors = nullptr;  // collected messages (null: logged instead)
    SceneObject* self = nullptr;       // object whose component is being read
    int scope = 0;                     // which set of roots "/" paths start from
    bool quiet = false;                // with `errors` set: collect messages without logging them
    // Finds the object a reference path names (objects are all built before fields are read).
    std::function<SceneObject*(const std::string& path, SceneObject* from, int scope)> resolve;

    void Error(const std::string& message) const;    // wrong data: the field keeps its default
    void Warning(const std::string& message) const;  // e.g. a reference that names nothing
};

struct WriteContext {
    // When set, references to objects inside this tree are written as index paths from it;
    // other references are written as live handles (used when copying objects).
    const SceneObject* root = nullptr;
};

// Names of an enumeration's values, for data that names them:
//   template <> struct engine::EnumNames<ZoneType> {
//       static constexpr std::string_view typeName = "ZoneType";
//       static constexpr std::array<std::pair<std::string_view, ZoneType>, 2> entries{{{"Other", ZoneType::Other}, ...}};
//   };
template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::entries;
    EnumNames<E>::typeName;
};

// The name of an enumeration value, or empty when it has no name.
template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [name, v] : EnumNames<E>::entries)
        if (v == value) return name;
    return {};
}

template <class V, class Enable = void>
struct Codec;  // specialised below: static bool Read(const Json&, V&, ReadContext&); static void Write(const V&, Json&, const WriteContext&)

struct FieldEntry {
    std::string name;
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
    std::function<void(const void* object, Json& out, const WriteContext& ctx)> write;
};

template <class T>
class Schema {
public:
    template <class V, class B>
    Schema& Field(std::string name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        FieldEntry e;
        e.name = name;
        e.read = [member, name](void* o, const Json& j, ReadContext& ctx) {
            std::string saved = ctx.where;
            ctx.where = saved.empty() ? name : saved + "." + name;
            V value = static_cast<T*>(o)->*member;
            if (Codec<V>::Read(j, value, ctx)) static_cast<T*>(o)->*member = std::move(value);
            ctx.where = saved;
        };
        e.write = [member](const void* o, Json& out, const WriteContext& ctx) {
            Codec<V>::Write(static_cast<const T*>(o)->*member, out, ctx);
        };
        entries_.push_back(std::move(e));
        return *this;
    }

    // Adds the fields of base class B (which has its own Describe).
    template <class B>
    Schema& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        Schema<B> base;
        B::Describe(base);
        for (auto& e : base.entries()) {
            FieldEntry d;
            d.name = e.name;
            d.read = [f = e.read](void* o, const Json& j, ReadContext& ctx) {
                f(static_cast<B*>(static_cast<T*>(o)), j, ctx);
            };
            d.write = [f = e.write](const void* o, Json& out, const WriteContext& ctx) {
                f(static_cast<const B*>(static_cast<const T*>(o)), out, ctx);
            };
            entries_.push_back(std::move(d));
        }
        return *this;
    }

    const std::vector<FieldEntry>& entries() const { return entries_; }

private:
    std::vector<FieldEntry> entries_;
};

template <class T>
concept Described = requires(Schema<T>& s) { T::Describe(s); };

// Reads every described field present in `object` (a JSON object); unknown keys are ignored.
void ReadFields(const std::vector<FieldEntry>& fields, void* target, const Json& object, ReadContext& ctx);
void WriteFields(const std::vector<FieldEntry>& fields, const void* source, Json& out, const WriteContext& ctx);

template <Described T>
const std::vector<FieldEntry>& FieldsOf() {
    static const std::vector<FieldEntry> fields = [] {
        Schema<T> s;
        T::Describe(s);
        return s.entries();
    }();
    return fields;
}

// ---- codecs ----

template <>
struct Codec<bool> {
    static bool Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error("expected true or false"), false;
        v = j.get<bool>();
        return true;
    }
    static void Write(const bool& v, Json& out, const WriteContext&) { out = v; }
};

template <class V>
struct Codec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected a number"), false;
        if constexpr (std::is_integral_v<V>) {
            if (!j.is_number_integer()) return ctx.Error("expected a whole number"), false;
            bool fits = j.is_number_unsigned()
                            ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<V>::max())
                            : std::in_range<V>(j.get<int64_t>());
            if (!fits) return ctx.Error("number out of range"), false;
        } else {
            // Converting an out-of-range double to float is undefined; refuse it.
            double d = j.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
                return ctx.Error("number out of range"), false;
        }
        v = j.get<V>();
        return true;
    }
    static void Write(const V& v, Json& out, const WriteContext&) { out = v; }
};

// Enumerations are stored as their numbers, which are fixed because data and saves keep them.
template <class V>
struct Codec<V, std::enable_if_t<std::is_enum_v<V>>> {
    using U = std::underlying_type_t<V>;
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        if constexpr (NamedEnum<V>) {
            if (j.is_string()) {
                const std::string name = j.get<std::string>();
                for (const auto& [n, value] : EnumNames<V>::entries)
                    if (n == name) {
                        v = value;
                        return true;
                    }
                return ctx.Error("unknown " + std::string(EnumNames<V>::typeName) + " \"" + name + "\""), false;
            }
        }
        U raw{};
        if (!Codec<U>::Read(j, raw, ctx)) return false;
        if constexpr (NamedEnum<V>) {
            if (EnumName(static_cast<V>(raw)).empty())
                return ctx.Error("unknown " + std::string(EnumNames<V>::typeName) + " " + std::to_string(raw)), false;
        }
        v = static_cast<V>(raw);
        return true;
    }
    static void Write(const V& v, Json& out, const WriteContext&) { out = static_cast<U>(v); }
};

template <>
struct Codec<std::string> {
    static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Error("expected a string"), false;
        v = j.get<std::string>();
        return true;
    }
    static void Write(const std::string& v, Json& out, const WriteContext&) { out = v; }
};

namespace detail {
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t* count, ReadContext& ctx);
}

template <>
struct Codec<Vector2> {
    static bool Read(const Json& j, Vector2& v, ReadContext& ctx) {
        float f[2];
        if (!detail::ReadFloats(j, f, 2, 2, nullptr, ctx)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static void Write(const Vector2& v, Json& out, const WriteContext&) { out = Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vector3> {
    static bool Read(const Json& j, Vector3& v, ReadContext& ctx) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, 3, nullptr, ctx)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static void Write(const Vector3& v, Json& out, const WriteContext&) { out = Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Quaternion> {
    static bool Read(const Json& j, Quaternion& v, ReadContext& ctx) {
        float f[4];
        size_t n = 0;
        if (!detail::ReadFloats(j, f, 3, 4, &n, ctx)) return false;
        v = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
        return true;
    }
    static void Write(const Quaternion& v, Json& out, const WriteContext&) {
        out = Json::array({v.x, v.y, v.z, v.w});
    }
};

template <>
struct Codec<Vector4> {
    static bool Read(const Json& j, Vector4& v, ReadContext& ctx) {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, 4, nullptr, ctx)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void Write(const Vector4& v, Json& out, const WriteContext&) {
        out = Json::array({v.x, v.y, v.z, v.w});
    }
};

template <>
struct Codec<Color> {
    static bool Read(const Json& j, Color& v, ReadContext& ctx) {
        float f[4] = {1, 1, 1, 1};
        if (!detail::ReadFloats(j, f, 3, 4, nullptr, ctx)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void Write(const Color& v, Json& out, const WriteContext&) { out = Json::array({v.r, v.g, v.b, v.a}); }
};

template <class V>
struct Codec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& v, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected a list"), false;
        std::vector<V> out(j.size());
        std::string saved = ctx.where;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.where = saved + "[" + std::to_string(i) + "]";
            Codec<V>::Read(j[i], out[i], ctx);
        }
        ctx.where = saved;
        v = std::move(out);
        return true;
    }
    static void Write(const std::vector<V>& v, Json& out, const WriteContext& w) {
        out = Json::array();
        for (const auto& e : v) {
            Json item;
            Codec<V>::Write(e, item, w);
            out.push_back(std::move(item));
        }
    }
};

template <class V, size_t N>
struct Codec<std::array<V, N>> {
    static bool Read(const Json& j, std::array<V, N>& v, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N) return ctx.Error("expected a list of " + std::to_string(N)), false;
        std::string saved = ctx.where;
        for (size_t i = 0; i < N; ++i) {
            ctx.where = saved + "[" + std::to_string(i) + "]";
            Codec<V>::Read(j[i], v[i], ctx);
        }
        ctx.where = saved;
        return true;
    }
    static void Write(const std::array<V, N>& v, Json& out, const WriteContext& w) {
        out = Json::array();
        for (const auto& e : v) {
            Json item;
            Codec<V>::Write(e, item, w);
            out.push_back(std::move(item));
        }
    }
};

// Pairs as a list of two: [first, second] (e.g. a map keyed by two enumerations).
template <class A, class B>
struct Codec<std::pair<A, B>> {
    static bool Read(const Json& j, std::pair<A, B>& v, ReadContext& ctx) {
        if (!j.is_array() || j.size() != 2) return ctx.Error("expected a pair [first, second]"), false;
        std::pair<A, B> out = v;
        if (!Codec<A>::Read(j[0], out.first, ctx) || !Codec<B>::Read(j[1], out.second, ctx)) return false;
        v = std::move(out);
        return true;
    }
    static void Write(const std::pair<A, B>& v, Json& out, const WriteContext& w) {
        Json a, b;
        Codec<A>::Write(v.first, a, w);
        Codec<B>::Write(v.second, b, w);
        out = Json::array({std::move(a), std::move(b)});
    }
};

// Maps: string keys as a JSON object; other keys (numbers, enumerations) as a list of
// [key, value] pairs.
template <class K, class V, class C, class A>
struct Codec<std::map<K, V, C, A>> {
    using M = std::map<K, V, C, A>;
    static bool Read(const Json& j, M& m, ReadContext& ctx) {
        M out;
        std::string saved = ctx.where;
        if constexpr (std::is_same_v<K, std::string>) {
            if (!j.is_object()) return ctx.Error("expected an object"), false;
            for (auto it = j.begin(); it != j.end(); ++it) {
                ctx.where = saved + "." + it.key();
                V value{};
                if (Codec<V>::Read(it.value(), value, ctx)) out.emplace(it.key(), std::move(value));
            }
        } else {
            if (!j.is_array()) return ctx.Error("expected a list of [key, value] pairs"), false;
            for (size_t i = 0; i < j.size(); ++i) {
                ctx.where = saved + "[" + std::to_string(i) + "]";
                const Json& pair = j[i];
                if (!pair.is_array() || pair.size() != 2) {
                    ctx.Error("expected [key, value]");
                    continue;
                }
                K key{};
                V value{};
                if (Codec<K>::Read(pair[0], key, ctx) && Codec<V>::Read(pair[1], value, ctx))
                    out.emplace(std::move(key), std::move(value));
            }
        }
        ctx.where = saved;
        m = std::move(out);
        return true;
    }
    static void Write(const M& m, Json& out, const WriteContext& w) {
        if constexpr (std::is_same_v<K, std::string>) {
            out = Json::object();
            for (const auto& [k, v] : m) Codec<V>::Write(v, out[k], w);
        } else {
            out = Json::array();
            for (const auto& [k, v] : m) {
                Json key, value;
                Codec<K>::Write(k, key, w);
                Codec<V>::Write(v, value, w);
                out.push_back(Json::array({std::move(key), std::move(value)}));
            }
        }
    }
};

namespace detail {
// Binds a resolved object to a typed reference; false when the object lacks the type.
template <class T>
bool BindRef(Ref<T>& ref, SceneObject* target) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        ref.Reset(target);
    } else if constexpr (std::is_same_v<T, Transform>) {
        ref.Reset(target->transform());
    } else {
        ref.Reset(target->GetComponent<T>());
    }
    return static_cast<bool>(ref);
}
// Binds the first component of `target` registered as `typeName` that is a T.
template <class T>
bool BindNamedRef(Ref<T>& ref, SceneObject* target, std::string_view typeName) {
    ref.Reset();
    if constexpr (std::is_base_of_v<Component, T>) {
        for (const auto& c : target->components())
            if (c->TypeName() == typeName)
                if (T* t = dynamic_cast<T*>(c.get())) {
                    ref.Reset(t);
                    break;
                }
    }
    return static_cast<bool>(ref);
}
// Writes a reference to `target` (an object or a component's object).
void WriteObjectRef(const Object* target, const SceneObject* targetObject, Json& out, const WriteContext& w);
const SceneObject* OwnerObjectOf(const Object* target);
}  // namespace detail

template <class T>
struct Codec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v.Reset();
            return true;
        }
        if (j.is_object() && j.contains("$handle")) {  // a live object (copies only)
            const Json& h = j["$handle"];
            auto part = [](const Json& n) {
                return n.is_number_unsigned() && n.get<uint64_t>() <= UINT32_MAX;
            };
            Object* o = h.is_array() && h.size() == 2 && part(h[0]) && part(h[1])
                            ? Object::FromHandle(h[0].get<uint32_t>(), h[1].get<uint32_t>())
                            : nullptr;
            v.Reset(dynamic_cast<T*>(o));
            return true;
        }
        if (!j.is_string()) return ctx.Error("expected a reference path"), false;
        std::string path = j.get<std::string>();
        // "path::Type": the component of that registered type on the object, where the field's
        // type alone cannot tell two components of one object apart.
        std::string typeName;
        if (size_t sep = path.rfind("::"); sep != std::string::npos) {
            typeName = path.substr(sep + 2);
            path.resize(sep);
        }
        SceneObject* target = ctx.resolve ? ctx.resolve(path, ctx.self, ctx.scope) : nullptr;
        const bool bound = target && (typeName.empty() ? detail::BindRef(v, target)
                                                       : detail::BindNamedRef(v, target, typeName));
        if (!bound) {
            ctx.Warning("unresolved reference \"" + j.get<std::string>() + "\"");
            v.Reset();
        }
        return true;
    }
    static void Write(const Ref<T>& v, Json& out, const WriteContext& w) {
        const T* t = v.Get();
        if (!t) {
            out = nullptr;
            return;
        }
        detail::WriteObjectRef(t, detail::OwnerObjectOf(t), out, w);
    }
};

template <Described R>
    requires(!std::is_base_of_v<Component, R>)
struct Codec<R> {
    static bool Read(const Json& j, R& v, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Error("expected an object"), false;
        ReadFields(FieldsOf<R>(), &v, j, ctx);
        return true;
    }
    static void Write(const R& v, Json& out, const WriteContext& w) {
        out = Json::object();
        WriteFields(FieldsOf<R>(), &v, out, w);
    }
};

}  // namespace engine
