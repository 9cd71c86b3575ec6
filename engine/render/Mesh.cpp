/*
 * Holds mesh data, generates the built-in primitives and loads mesh assets from JSON. Mesh::Find
 * is the way in: it looks in a cache kept by the current Context, then either runs a generator or
 * passes the file's JSON to FromJson, and caches the result. The generators feed vertices and
 * triangles to a Builder, which settles the winding and fills a Mesh through its setters. Those
 * setters raise the version, which is how changed data is noticed.
 */
#include "engine/render/Mesh.h"

#include <map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"

namespace engine {

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 c = m.MultiplyPoint(center);
    Vector3 e;
    // Each new extent is the sum of the absolute axis contributions.
    for (int row = 0; row < 3; ++row) {
        float sum = 0;
        const float ext[3] = {extents.x, extents.y, extents.z};
        // The matrix is indexed column first. Without fabs, negative rotation terms would cancel
        // positive ones and the box would come out too small. A quarter turn about Y takes extents
        // (1, 2, 3) to (3, 2, 1).
        for (int col = 0; col < 3; ++col) sum += std::fabs(m.m[col][row]) * ext[col];
        (row == 0 ? e.x : row == 1 ? e.y : e.z) = sum;
    }
    return {c, e};
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    // Bounds follow the positions, but normals and UVs are left as they were; callers that change
    // the vertex count must set those as well.
    RecalculateBounds();
    MarkChanged();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    MarkChanged();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    MarkChanged();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    // Static, so the reference returned for a bad submesh number stays valid after the call.
    static const std::vector<uint32_t> empty;
    return submesh >= 0 && submesh < subMeshCount() ? submeshes_[submesh] : empty;
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    // Skipped numbers become empty submeshes: setting submesh 2 on a new mesh, which has one,
    // makes three, with 0 and 1 empty.
    if (submesh >= subMeshCount()) submeshes_.resize(submesh + 1);
    submeshes_[submesh] = std::move(indices);
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (const auto& sub : submeshes_)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // The cross product is left unnormalized: its length is twice the triangle's area, so
            // larger triangles weigh more in a shared vertex's normal. Vertices that are split
            // between faces keep hard edges.
            Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    for (auto& v : n) v = v.Normalized();
    normals_ = std::move(n);
    MarkChanged();
}

// Does not raise the version, so after edits through EditVertices the caller still needs
// MarkChanged.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Bounds are stored as centre and half size: x from -1 to 3 gives centre 1 and extent 2.
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

namespace {

// Collects triangles and puts each one in clockwise order seen from outside.
struct Builder {
    // Parallel lists, one entry per vertex in each; idx refers to positions in them.
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    uint32_t Add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Callers may pass the corners in either order: when the face points against the sum of its
    // vertex normals, two corners are swapped. The vertices and their normals must therefore be
    // added first.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        Vector3 out = n[a] + n[b] + n[c];
        if (face.SqrMagnitude() < 1e-14f) return;  // degenerate (poles)
        if (Vector3::Dot(face, out) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must follow the outline, since the quad is split along the a to c diagonal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the lists out, so a Builder makes one mesh.
    std::shared_ptr<Mesh> Make(std::string name) {
        auto m = std::make_shared<Mesh>();
        m->name = std::move(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(idx), 0);
        return m;
    }
};

std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& nrm : axes) {
        // u must not be parallel to the normal, or the cross product below would be zero; the Y
        // faces therefore use X. For the +X face u is +Y and w is +Z, which puts i0 at (0.5, -0.5,
        // -0.5). Each face has its own four vertices, 24 in all, to keep its normal flat.
        Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 w = Vector3::Cross(nrm, u);
        Vector3 c = nrm * 0.5f;
        uint32_t i0 = b.Add(c - u * 0.5f - w * 0.5f, nrm, {0, 0});
        uint32_t i1 = b.Add(c + u * 0.5f - w * 0.5f, nrm, {1, 0});
        uint32_t i2 = b.Add(c + u * 0.5f + w * 0.5f, nrm, {1, 1});
        uint32_t i3 = b.Add(c - u * 0.5f + w * 0.5f, nrm, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    auto cube = b.Make("Cube");
    // Must come after Make, because every setter raises the version and a mark made earlier would
    // no longer match.
    cube->MarkSolidBox();
    return cube;
}

// A surface of revolution around Y from a profile of (radius, height) points.
std::shared_ptr<Mesh> Revolve(const std::string& name, const std::vector<Vector2>& profile,
                              const std::vector<Vector2>& profileNormals, int segments) {
    Builder b;
    int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            Vector3 p{profile[r].x * ca, profile[r].y, profile[r].x * sa};
            Vector3 nn = Vector3{profileNormals[r].x * ca, profileNormals[r].y, profileNormals[r].x * sa}.Normalized();
            // Dividing by rows - 1 means a profile needs at least two points.
            b.Add(p, nn, {static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices. With 24 segments, r = 1 and s = 0 give the
            // corners 25, 26, 51 and 50.
            uint32_t i0 = r * (segments + 1) + s, i1 = i0 + 1;
            uint32_t i2 = i1 + segments + 1, i3 = i0 + segments + 1;
            b.Quad(i0, i1, i2, i3);
        }
    return b.Make(name);
}

std::shared_ptr<Mesh> MakeSphere() {
    std::vector<Vector2> prof, nrm;
    const int rings = 16;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the south pole to the north pole in 17 rows. At a pole a whole row falls on
        // one point, and Tri drops the triangles that collapse there.
        float t = -kPi / 2 + kPi * i / rings;
        prof.push_back({0.5f * std::cos(t), 0.5f * std::sin(t)});
        nrm.push_back({std::cos(t), std::sin(t)});
    }
    return Revolve("Sphere", prof, nrm, 24);
}

std::shared_ptr<Mesh> MakeCapsule() {
    std::vector<Vector2> prof, nrm;
    const int cap = 8;
    for (int i = 0; i <= cap; ++i) {  // lower hemisphere centred at y = -0.5
        float t = -kPi / 2 + (kPi / 2) * i / cap;
        prof.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t)});
        nrm.push_back({std::cos(t), std::sin(t)});
    }
    // Both hemispheres include their equator row, at y = -0.5 and y = 0.5; the quads Revolve puts
    // between those two rows form the straight side. The capsule is 2 units tall in all.
    for (int i = 0; i <= cap; ++i) {  // upper hemisphere centred at y = 0.5
        float t = (kPi / 2) * i / cap;
        prof.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
        nrm.push_back({std::cos(t), std::sin(t)});
    }
    return Revolve("Capsule", prof, nrm, 24);
}

std::shared_ptr<Mesh> MakeCylinder() {
    const int seg = 24;
    Builder b;
    for (int s = 0; s <= seg; ++s) {
        float a = 2 * kPi * s / seg;
        Vector3 d{std::cos(a), 0, std::sin(a)};
        b.Add(d * 0.5f + Vector3{0, -1, 0}, d, {static_cast<float>(s) / seg, 0});
        b.Add(d * 0.5f + Vector3{0, 1, 0}, d, {static_cast<float>(s) / seg, 1});
    }
    // The loop above adds a bottom and a top vertex per step, so bottoms are even and tops odd: s
    // = 0 joins 0, 2, 3 and 1.
    for (int s = 0; s < seg; ++s) b.Quad(2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1);
    // The caps need their own rim vertices, as their normals point along Y while the side's point
    // outwards.
    for (float y : {-1.0f, 1.0f}) {
        Vector3 up{0, y, 0};
        uint32_t c = b.Add({0, y, 0}, up, {0.5f, 0.5f});
        uint32_t first = 0;
        for (int s = 0; s <= seg; ++s) {
            float a = 2 * kPi * s / seg;
            uint32_t i = b.Add({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, up,
                               {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            // Fans out from the centre, joining each rim vertex to the one before it; the last
            // repeats the first position and so closes the disc.
            if (s > 0) b.Tri(c, i - 1, i);
            else first = i;
        }
        (void)first;
    }
    return b.Make("Cylinder");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    const int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            b.Add({-5.0f + x, 0, -5.0f + z}, {0, 1, 0}, {static_cast<float>(x) / n, static_cast<float>(z) / n});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Rows hold 11 vertices, so x = 0, z = 1 gives i = 11 and the corners 11, 12, 23 and
            // 22.
            uint32_t i = z * (n + 1) + x;
            b.Quad(i, i + 1, i + n + 2, i + n + 1);
        }
    return b.Make("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    // The front faces -Z, and Tri winds both triangles to match this normal.
    Vector3 nrm{0, 0, -1};
    uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, nrm, {0, 0});
    uint32_t i1 = b.Add({0.5f, -0.5f, 0}, nrm, {1, 0});
    uint32_t i2 = b.Add({0.5f, 0.5f, 0}, nrm, {1, 1});
    uint32_t i3 = b.Add({-0.5f, 0.5f, 0}, nrm, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Make("Quad");
}

struct MeshCache {
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> byName;
};
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Cache() {
    return Context::Current().Get<MeshCache>().byName;
}

// Appends to out and may leave part of the list there on failure, so callers pass an empty vector
// and drop it when this returns false.
bool ReadNumbers(const Json& j, std::vector<float>& out) {
    if (!j.is_array()) return false;
    out.reserve(j.size());
    for (const auto& e : j) {
        float f = 0;
        if (!JsonNumber(e, f)) return false;
        out.push_back(f);
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // The order must match the values of PrimitiveType, which index this table: Cube is 3.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    int i = static_cast<int>(type);
    if (i < 0 || i > 5) return nullptr;
    return Find(names[i]);
}

std::shared_ptr<Mesh> Mesh::FromJson(const Json& j, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return std::shared_ptr<Mesh>();
    };
    if (!j.is_object()) return fail("expected an object");
    std::vector<float> f;
    // Vertices are read first because the index checks below need their count.
    if (!j.contains("vertices") || !ReadNumbers(j["vertices"], f) || f.size() % 3 != 0)
        return fail("\"vertices\" must be a list of x, y, z numbers");
    auto m = std::make_shared<Mesh>();
    std::vector<Vector3> verts;
    for (size_t i = 0; i < f.size(); i += 3) verts.push_back({f[i], f[i + 1], f[i + 2]});
    size_t count = verts.size();
    m->SetVertices(std::move(verts));
    std::vector<std::vector<uint32_t>> subs;
    auto readIndices = [&](const Json& list) -> bool {
        std::vector<uint32_t> idx;
        if (!list.is_array() || list.size() % 3 != 0) return false;
        for (const auto& e : list) {
            // Negative numbers are not unsigned and fail here. The comparison is made in 64 bits
            // before narrowing, so 4294967296 is refused instead of wrapping to 0.
            if (!e.is_number_unsigned() || e.get<uint64_t>() >= count) return false;
            idx.push_back(e.get<uint32_t>());
        }
        subs.push_back(std::move(idx));
        return true;
    };
    // When both keys are present "submeshes" wins and "indices" is not read.
    if (j.contains("submeshes")) {
        if (!j["submeshes"].is_array()) return fail("\"submeshes\" must be a list of index lists");
        for (const auto& s : j["submeshes"])
            if (!readIndices(s)) return fail("a submesh must list triangles by vertex index (3 per triangle)");
    } else if (j.contains("indices")) {
        if (!readIndices(j["indices"])) return fail("\"indices\" must list triangles by vertex index (3 per triangle)");
    } else {
        return fail("no \"indices\" or \"submeshes\"");
    }
    for (size_t i = 0; i < subs.size(); ++i) m->SetTriangles(std::move(subs[i]), static_cast<int>(i));
    if (j.contains("normals")) {
        // f still holds the vertices and ReadNumbers appends, so it is emptied first. Four
        // vertices need exactly 12 numbers here.
        if (!ReadNumbers(j["normals"], f = {}) || f.size() != count * 3)
            return fail("\"normals\" must hold one x, y, z per vertex");
        std::vector<Vector3> n;
        for (size_t i = 0; i < f.size(); i += 3) n.push_back({f[i], f[i + 1], f[i + 2]});
        m->SetNormals(std::move(n));
    } else {
        // Works from the triangles, so it has to run after the SetTriangles calls above.
        m->RecalculateNormals();
    }
    if (j.contains("uv")) {
        if (!ReadNumbers(j["uv"], f = {}) || f.size() != count * 2) return fail("\"uv\" must hold one u, v per vertex");
        std::vector<Vector2> uv;
        for (size_t i = 0; i < f.size(); i += 2) uv.push_back({f[i], f[i + 1]});
        m->SetUV(std::move(uv));
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Find(std::string_view name) {
    auto& cache = Cache();
    // Every caller gets the same object, so editing a found mesh changes it for all who hold it.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "Cube") m = MakeCube();
    else if (name == "Sphere") m = MakeSphere();
    else if (name == "Capsule") m = MakeCapsule();
    else if (name == "Cylinder") m = MakeCylinder();
    else if (name == "Plane") m = MakePlane();
    else if (name == "Quad") m = MakeQuad();
    else {
        // The name carries its own folder: "meshes/tree" loads "meshes/tree.json". Material::Find,
        // by contrast, adds its folder itself.
        std::string path = std::string(name) + ".json";
        std::string error;
        const Json* j = Resources::LoadJson(path, &error);
        if (!j) {
            Log::Warning("mesh \"" + std::string(name) + "\": " + (error.empty() ? "no file " + path : error));
            return nullptr;
        }
        m = FromJson(*j, &error);
        if (!m) {
            Log::Warning("mesh " + path + ": " + error);
            // Returning before the emplace keeps failures out of the cache, so a later call tries
            // again.
            return nullptr;
        }
        m->name = std::string(name);
    }
    cache.emplace(std::string(name), m);
    return m;
}

bool Codec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return ctx.Error("expected a mesh name"), false;
    v = Mesh::Find(j.get<std::string>());
    // A missing mesh leaves the field null with a warning and still counts as read; only a value
    // that is neither null nor a string is an error.
    if (!v) ctx.Warning("no mesh \"" + j.get<std::string>() + "\"");
    return true;
}

}  // namespace engine
