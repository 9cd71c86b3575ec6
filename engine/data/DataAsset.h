// Data assets: plain records authored as JSON files under the asset roots ("data/<Name>.json")
// and read through the same field reflection as components. A component field of type
// DataAsset<T> holds the asset's path in data ("data/Constant"); reading the field loads the
// record. A record type may add `void Validate(engine::ReadContext& ctx) const` for checks
// across rows (a missing row, a row in the wrong place); its errors name the file and the row.
// Loaded records are shared and read-only; the holder keeps them alive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/data/Schema.h"

namespace engine {

template <class T>
concept ValidatedRecord = requires(const T& t, ReadContext& ctx) { t.Validate(ctx); };

template <Described T>
class DataAsset {
public:
    DataAsset() = default;

    // Loads "<path>.json" under the asset roots. Errors go to `errors` when given (and are
    // logged either way); a file that cannot be read gives an empty handle.
    static DataAsset Load(const std::string& path, std::vector<std::string>* errors = nullptr) {
        DataAsset a;
        a.path_ = path;
        ReadContext ctx;
        ctx.file = path + ".json";
        ctx.errors = errors;
        std::string why;
        const Json* j = Resources::LoadJson(ctx.file, &why);
        if (!j) {
            ctx.Error("cannot load data asset: " + (why.empty() ? std::string("no such file") : why));
            return a;
        }
        auto record = std::make_shared<T>();
        ReadFields(FieldsOf<T>(), record.get(), *j, ctx);
        if constexpr (ValidatedRecord<T>) record->Validate(ctx);
        a.value_ = std::move(record);
        return a;
    }

    const T* get() const { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    const T& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::shared_ptr<const T> value_;
};

template <class T>
struct Codec<DataAsset<T>> {
    static bool Read(const Json& j, DataAsset<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return true;
        }
        if (!j.is_string()) return ctx.Error("expected a data asset path"), false;
        v = DataAsset<T>::Load(j.get<std::string>(), ctx.errors);
        return true;
    }
    static void Write(const DataAsset<T>& v, Json& out, const WriteContext&) {
        out = v.path().empty() ? Json(nullptr) : Json(v.path());
    }
};

}  // namespace engine
