// The beam effect: a ray shot from its object along +Z and a wave that spreads where it starts.
//
// BeamParam carries a beam's look: its colour, its width scale and the end flag. BeamShot is
// the ray: its `ray` child (a unit cube stretched along Z) grows to `maxLength` over
// `growTime`, wears the BeamParam colour, and once the end flag is set narrows to nothing over
// `fadeTime` and destroys its object, so whoever fired it only sets the flag. BeamWave spreads
// from scale 0 to `maxScale` over `lifeTime`, fading out, then destroys its object. Both run
// on game time (a pause holds them). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Material;
template <class T>
class Schema;

class BeamParam final : public Component {
public:
    static void Describe(Schema<BeamParam>& s);

    Color BeamColor{1, 1, 1, 1};
    float BeamScale = 1;  // uniform scale of the shot made from it
    bool bEnd = false;    // set: the shot ends itself

    void CopyFrom(const BeamParam& other);
};

class BeamShot final : public Component {
public:
    static void Describe(Schema<BeamShot>& s);

    Ref<Transform> ray;  // the stretched part; its own object when empty
    float maxLength = 30;
    float growTime = 0.15f;
    float fadeTime = 0.3f;

    float length() const { return length_; }
    float width() const { return width_; }  // 1 while firing, down to 0 as it ends
    void ApplyColor(Color c);

    void Start() override;
    void Update() override;

private:
    void Pose();

    Ref<BeamParam> param_;
    std::vector<std::shared_ptr<Material>> materials_;  // the renderers' own copies, taken at start
    float length_ = 0;
    float width_ = 1;
    bool colored_ = false;
};

class BeamWave final : public Component {
public:
    static void Describe(Schema<BeamWave>& s);

    float maxScale = 3;
    float lifeTime = 0.5f;

    float age() const { return age_; }
    void SetColor(Color c);

    void Start() override;
    void Update() override;

private:
    void Pose();

    std::vector<std::shared_ptr<Material>> materials_;
    Color color_{1, 1, 1, 1};
    float age_ = 0;
};

}  // namespace engine
