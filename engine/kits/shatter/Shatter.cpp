/*
 * Breaks an object into box-shaped chunks. Shatter lays a grid over each renderer's mesh bounds,
 * clips every triangle to each cell, closes the inner sides with caps and spawns a physics piece
 * per cell that holds geometry. The original is destroyed only once pieces exist. Pieces are
 * queued in pieces_ from oldest to newest, with head_ marking the first entry still of interest,
 * so going over pieceCap removes the oldest first. Cutting happens in mesh space; only placement,
 * mass and velocity use world space.
 */
#include "engine/kits/shatter/Shatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/shatter/ShatterOptions.h"
#include "engine/kits/shatter/ShatterPiece.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

struct Vertex {
    Vector3 p, n;
    Vector2 uv;
};

Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    return {a.p + (b.p - a.p) * t,
            a.n + (b.n - a.n) * t,
            {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t}};
}

float Axis(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Keeps the part of `poly` on the side of the plane axis = value given by `sign` (+1: above).
void ClipPlane(std::vector<Vertex>& poly, std::vector<Vertex>& scratch, int axis, float value, float sign) {
    // Walks the polygon's edges a to b, keeping each corner on the wanted side and adding a point
    // where an edge crosses the plane.
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vertex& a = poly[i];
        const Vertex& b = poly[(i + 1) % n];
        const float da = (Axis(a.p, axis) - value) * sign;
        const float db = (Axis(b.p, axis) - value) * sign;
        // Corners exactly on the plane are kept for either sign, so cells on both sides of a cut
        // share them.
        if (da >= 0) scratch.push_back(a);
        // The two distances have opposite sides here, so the divisor is never zero. With da = 1
        // and db = -3 the crossing lies at 1 / 4 of the edge.
        if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
    }
    // Swapping instead of copying lets both buffers keep their storage from triangle to triangle.
    poly.swap(scratch);
}

// Geometry of one piece: faces holds the original surface and caps the cut sides, as two index
// lists into shared vertex arrays. Positions are stored relative to the cell's middle, which
// becomes the piece's pivot.
struct PieceMesh {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> faces, caps;

    uint32_t Add(const Vertex& x, Vector3 origin) {
        v.push_back(x.p - origin);
        n.push_back(x.n);
        uv.push_back(x.uv);
        return static_cast<uint32_t>(v.size() - 1);
    }
};

// The cut face of a cell on side `axis` / `sign`, facing out of the cell.
void AddCap(PieceMesh& m, Vector3 lo, Vector3 hi, Vector3 origin, int axis, float sign) {
    // The other two axes in cyclic order: for axis 1 (y), u is z and w is x.
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    Vector3 normal;
    (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = sign;
    auto corner = [&](int cu, int cw) {
        // Starts from the corner already lying on the cap's plane, so only the u and w coordinates
        // need replacing.
        Vector3 p = sign > 0 ? hi : lo;
        float* pu = u == 0 ? &p.x : u == 1 ? &p.y : &p.z;
        float* pw = w == 0 ? &p.x : w == 1 ? &p.y : &p.z;
        *pu = cu ? Axis(hi, u) : Axis(lo, u);
        *pw = cw ? Axis(hi, w) : Axis(lo, w);
        return Vertex{p, normal, {static_cast<float>(cu), static_cast<float>(cw)}};
    };
    // The cap gets four vertices of its own, since it needs a flat normal and 0 to 1 texture
    // coordinates. It spans the cell's whole side.
    uint32_t i[4] = {m.Add(corner(0, 0), origin), m.Add(corner(1, 0), origin), m.Add(corner(1, 1), origin),
                     m.Add(corner(0, 1), origin)};
    // Wound like the engine's own primitives: the face's cross product along its normal.
    const Vector3 face = Vector3::Cross(m.v[i[1]] - m.v[i[0]], m.v[i[2]] - m.v[i[0]]);
    // The cyclic axis order makes the cross product point along the positive axis, so it is the
    // caps on negative sides that get corners 1 and 3 exchanged.
    if (Vector3::Dot(face, normal) < 0) std::swap(i[1], i[3]);
    m.caps.insert(m.caps.end(), {i[0], i[1], i[2], i[0], i[2], i[3]});
}

int Cuts(float v) {
    // Rounds and limits to 1..4, so 2.5 gives 3, 0 gives 1 and 9 gives 4. A renderer thus yields
    // at most 64 cells.
    return std::clamp(static_cast<int>(std::lround(v)), 1, 4);
}

std::shared_ptr<Material> CapMaterial(const MeshRenderer& r, const ShatterOptions& o) {
    const std::shared_ptr<Material> base = r.sharedMaterial();
    // Works on a copy, because tinting the shared material would recolour every other object that
    // uses it.
    auto m = base ? std::make_shared<Material>(*base) : std::make_shared<Material>();
    const Color c = m->color();
    const Color t = o.crossSectionColor;
    m->SetColor(Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a});
    m->SetVector("_MainTex_ST", o.crossSectionTextureRect);
    return m;
}

}  // namespace

Shatterer& Shatterer::Instance() {
    // The instance belongs to the current Context, not to a process-wide static.
    return Context::Current().Get<Shatterer>();
}

// Skips finished pieces at the front only and stops at the first live one; finished pieces behind
// it stay queued.
void Shatterer::Prune() {
    while (head_ < pieces_.size()) {
        SceneObject* p = pieces_[head_].Get();
        if (p && !p->IsDestroying()) break;
        ++head_;
    }
    // Erasing from the front shifts the rest, so it waits until more than 64 entries, and more
    // than half, are spent. With head_ at 70 of 120 entries, 140 > 120 and 50 remain.
    if (head_ > 64 && head_ * 2 > pieces_.size()) {
        pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

int Shatterer::LivePieceCount() {
    Prune();
    int n = 0;
    // Pieces can finish out of order, so entries behind the head are checked one by one.
    for (size_t i = head_; i < pieces_.size(); ++i)
        if (SceneObject* p = pieces_[i].Get(); p && !p->IsDestroying()) ++n;
    return n;
}

int Shatterer::Shatter(SceneObject* object) {
    // A result of 0, here or below, means that the object was left in place.
    if (!object || object->IsDestroying() || !object->activeInHierarchy()) return 0;
    ShatterOptions defaults;
    const ShatterOptions* found = object->GetComponent<ShatterOptions>();
    const ShatterOptions& o = found ? *found : defaults;
    const Vector3 centre = [&] {
        Rigidbody* rb = object->GetComponent<Rigidbody>();
        return rb ? rb->worldCenterOfMass() : object->transform()->position();
    }();
    const Rigidbody* body = object->GetComponent<Rigidbody>();
    // Pieces start with the object's own velocity, so something broken in flight keeps travelling.
    const Vector3 inherited = body ? body->velocity() : Vector3{};

    int made = 0;
    std::vector<Vertex> poly, scratch;
    for (MeshRenderer* r : object->GetComponentsInChildren<MeshRenderer>()) {
        const MeshFilter* filter = r->filter();
        const std::shared_ptr<Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
        if (!r->enabled() || !mesh || mesh->vertices().empty()) continue;
        const Transform* t = r->transform();
        const Bounds b = mesh->bounds();
        const int nx = Cuts(o.cuts.x), ny = Cuts(o.cuts.y), nz = Cuts(o.cuts.z);
        const Vector3 cell{b.size().x / nx, b.size().y / ny, b.size().z / nz};
        const std::shared_ptr<Material> cap = CapMaterial(*r, o);
        const auto& vs = mesh->vertices();
        const auto& ns = mesh->normals();
        const auto& us = mesh->uv();
        auto vertex = [&](uint32_t i) {
            // Meshes with missing or short normal or texture coordinate lists get zeros instead of
            // a read past the end.
            return Vertex{vs[i], i < ns.size() ? ns[i] : Vector3{}, i < us.size() ? us[i] : Vector2{}};
        };
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const Vector3 lo = b.min() + Vector3::Scale(cell, Vector3{float(i), float(j), float(k)});
                    const Vector3 hi = lo + cell;
                    const Vector3 mid = (lo + hi) * 0.5f;
                    PieceMesh m;
                    for (int s = 0; s < mesh->subMeshCount(); ++s) {
                        const auto& tris = mesh->GetTriangles(s);
                        for (size_t f = 0; f + 2 < tris.size(); f += 3) {
                            poly = {vertex(tris[f]), vertex(tris[f + 1]), vertex(tris[f + 2])};
                            // Clips against the low and high plane of each axis in turn, six
                            // planes in all, stopping once nothing is left.
                            for (int a = 0; a < 3 && !poly.empty(); ++a) {
                                ClipPlane(poly, scratch, a, Axis(lo, a), 1);
                                if (!poly.empty()) ClipPlane(poly, scratch, a, Axis(hi, a), -1);
                            }
                            if (poly.size() < 3) continue;
                            // A triangle clipped by planes stays convex, so a fan from its first
                            // corner covers it and keeps the winding. Five corners give three
                            // triangles.
                            const uint32_t first = m.Add(poly[0], mid);
                            uint32_t prev = m.Add(poly[1], mid);
                            for (size_t p = 2; p < poly.size(); ++p) {
                                const uint32_t cur = m.Add(poly[p], mid);
                                m.faces.insert(m.faces.end(), {first, prev, cur});
                                prev = cur;
                            }
                        }
                    }
                    if (m.faces.empty()) continue;  // an empty corner of the box
                    const int index[3] = {i, j, k};
                    const int count[3] = {nx, ny, nz};
                    for (int a = 0; a < 3; ++a) {
                        // Only sides facing another cell are capped; the outer sides lie on the
                        // mesh bounds. With three cuts the first cell gets a high cap, the middle
                        // one both and the last a low cap.
                        if (index[a] > 0) AddCap(m, lo, hi, mid, a, -1);
                        if (index[a] < count[a] - 1) AddCap(m, lo, hi, mid, a, 1);
                    }
                    auto pieceMesh = std::make_shared<Mesh>();
                    pieceMesh->name = mesh->name + " piece";
                    pieceMesh->SetVertices(std::move(m.v));
                    pieceMesh->SetNormals(std::move(m.n));
                    pieceMesh->SetUV(std::move(m.uv));
                    pieceMesh->SetTriangles(std::move(m.faces), 0);
                    // Index 0 is the surface and 1 the caps; the material list built below must
                    // keep that order.
                    pieceMesh->SetTriangles(std::move(m.caps), 1);

                    SceneObject* piece = SceneObject::Create(object->name() + " piece", object->scene());
                    piece->SetLayer(object->layer());
                    // Vertices are relative to mid, so placing the piece there makes it fill the
                    // same space as before the break.
                    piece->transform()->SetPositionAndRotation(t->TransformPoint(mid), t->rotation());
                    const Vector3 scale = t->lossyScale();
                    piece->transform()->SetLocalScale(scale);
                    piece->AddComponent<MeshFilter>()->SetSharedMesh(std::move(pieceMesh));
                    std::vector<std::shared_ptr<Material>> mats = r->sharedMaterials();
                    if (mats.empty()) mats.push_back(std::make_shared<Material>());
                    // All source submeshes were merged into one surface, so only the first
                    // material is kept, followed by the cap material.
                    mats.resize(1);
                    mats.push_back(cap);
                    piece->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(mats));
                    piece->AddComponent<BoxCollider>()->SetSize(cell);
                    auto* rb = piece->AddComponent<Rigidbody>();
                    const Vector3 world = Vector3::Scale(cell, scale);
                    // The absolute value keeps the mass positive under a mirrored scale, and 0.1
                    // is the floor for tiny pieces. A world size of 0.5 on each side and a density
                    // of 100 give 12.5.
                    rb->SetMass(std::max(0.1f, std::fabs(world.x * world.y * world.z) * o.density));
                    Vector3 out = piece->transform()->position() - centre;
                    // A piece sitting on the centre has no outward direction, so it goes straight
                    // up.
                    out = out.SqrMagnitude() > 1e-6f ? out.Normalized() : Vector3::Up();
                    // The added half of up lifts the burst: an outward direction of (1, 0, 0) with
                    // force 4 adds (4, 2, 0).
                    rb->SetVelocity(inherited + (out + Vector3::Up() * 0.5f) * o.explosionForce);
                    auto* fade = piece->AddComponent<ShatterPiece>();
                    fade->lifetime = o.pieceLifetime;
                    fade->fadeTime = o.fadeTime;
                    fade->fullScale = scale;
                    pieces_.emplace_back(piece);
                    ++made;
                }
    }
    if (made == 0) return 0;
    // Comes after the loop because the loop reads the object's meshes, materials and transforms.
    Destroy(object);
    Prune();
    int live = LivePieceCount();
    // With a cap of 60, 50 live pieces and 27 new ones make 77, so the 17 oldest go. A single
    // large break can lose some of its own pieces this way, yet they still count in the returned
    // number.
    while (live > pieceCap && head_ < pieces_.size()) {
        if (SceneObject* p = pieces_[head_].Get(); p && !p->IsDestroying()) {
            Destroy(p);
            --live;
        }
        // Moves on past entries already gone as well, which do not lower the live count.
        ++head_;
    }
    return made;
}

}  // namespace engine
