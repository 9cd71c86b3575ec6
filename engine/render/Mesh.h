// Mesh: vertex data shared by the renderers that draw it.
//
// Meshes are held by shared_ptr; the built-in primitives ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad") and mesh assets ("meshes/<name>" -> assets/meshes/<name>.json)
// are made once and shared. Code that edits vertices at run time calls MarkChanged() (or one
// of the setters), and the renderer uploads the new data before the next draw. Main thread only.
//
// Mesh asset format (JSON):
//   { "vertices": [x,y,z, ...], "normals": [x,y,z, ...] (optional, computed when missing),
//     "uv": [u,v, ...] (optional), "submeshes": [[i0,i1,i2, ...], ...] or "indices": [...] }
// Triangles wind clockwise seen from their front side; coordinates are Y up, +Z forward.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"

namespace engine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh {
public:
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetVertices(std::vector<Vector3> v);
    // The positions to edit in place (a mesh rewritten every frame keeps its buffer); call
    // RecalculateBounds and MarkChanged after.
    std::vector<Vector3>& EditVertices() { return vertices_; }
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    const std::vector<uint32_t>& GetTriangles(int submesh) const;
    void SetTriangles(std::vector<uint32_t> indices, int submesh);
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    // True while the mesh is exactly the closed box of its bounds (the Cube primitive, not
    // edited since): the renderer lets such meshes hide what lies behind them.
    bool solidBox() const { return solidBoxVersion_ == version_; }
    void MarkSolidBox() { solidBoxVersion_ = version_; }  // for generators of closed boxes

    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // "Cube" and the other primitive names, or "meshes/<name>"; null with a log line when missing.
    static std::shared_ptr<Mesh> Find(std::string_view name);
    // Builds a mesh from the asset format above; null with `error` set when the data is wrong.
    static std::shared_ptr<Mesh> FromJson(const Json& j, std::string* error);

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<uint32_t>> submeshes_{{}};
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t solidBoxVersion_ = 0;
};

template <>
struct Codec<std::shared_ptr<Mesh>> {
    static bool Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx);
    static void Write(const std::shared_ptr<Mesh>& v, Json& out, const WriteContext&) {
        out = v ? Json(v->name) : Json(nullptr);
    }
};

}  // namespace engine
