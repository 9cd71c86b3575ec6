// The driving kit's skid marks: short strips where tyres slid, kept in a fixed ring (the oldest
// is overwritten) and wiped by `Reset` (a scene change does it). They are drawn as flat quads
// lying on the road, through the MeshFilter and MeshRenderer on the same object (its material
// is the marks' look): the mesh is made once for the whole ring, so marking allocates nothing.
// `Active` is the first enabled one in the scenes, or null.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Mesh;
class MeshRenderer;
template <class T>
class Schema;

class SkidMarks final : public Component {
public:
    static void Describe(Schema<SkidMarks>& s);
    static SkidMarks* Active();

    int capacity = 512;    // marks kept before the oldest goes
    float width = 0.3f;    // strip width
    float minGap = 0.25f;  // a new mark needs the tyre to have moved this far

    struct Mark {
        Vector3 from, to;
        Vector3 normal{0, 1, 0};  // of the road under it
    };
    // One sliding tyre at `point` this step; `wheelKey` tells the tyres apart so each strip joins
    // its own last point.
    void AddSkid(const void* wheelKey, Vector3 point, Vector3 normal = {0, 1, 0});
    void Reset();
    const std::vector<Mark>& marks() const { return marks_; }  // in ring order, at most capacity
    int count() const { return static_cast<int>(marks_.size()); }
    const Mesh* mesh() const { return mesh_.get(); }  // null without a MeshFilter to draw with

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeMesh();
    void DrawMark(int slot, const Mark& m);
    void ShowMesh();

    struct Last {
        const void* key = nullptr;
        Vector3 point;
    };
    std::vector<Mark> marks_;
    int next_ = 0;
    std::vector<Last> last_;
    std::shared_ptr<Mesh> mesh_;
    Ref<MeshRenderer> renderer_;  // on the same object
};

}  // namespace engine
