// DMesh: which of the deer's mesh sets is drawn: the deer body, the deer as a rider, the
// human form or the bread. While the bread form is on, the body sets stay hidden. The antlers
// go with the deer body: the normal pair, or in the space era the space-era pair in its place.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class DMesh : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DMesh>& s);

    std::vector<engine::Ref<engine::MeshRenderer>> NormalSMRSet;
    std::vector<engine::Ref<engine::MeshRenderer>> RideSMRSet;
    std::vector<engine::Ref<engine::MeshRenderer>> HumanSMRSet;
    engine::Ref<engine::MeshRenderer> BreadSMR;
    std::vector<std::shared_ptr<engine::Material>> AntlersMaterialSet;  // 0 normal, 1 flashing
    std::vector<engine::Ref<engine::MeshRenderer>> Antlers;             // 0 normal, 1 space era

    void Start() override;

    void SkinChange(bool isRider);
    void BecomeHuman(bool isHuman);
    void SkinChangeDeer();
    void SkinChangeBread();
    void AllMeshHide();
    void AntlerFlash(bool enabled);
    void OnClick_Deer() { SkinChange(false); }
    void OnClick_Rider() { SkinChange(true); }
    void OnClick_Human() { BecomeHuman(true); }
    void OnClick_Bread() { SkinChangeBread(); }

private:
    static bool BreadIsOn();
    void WearAntlers(bool onDeerBody);
};
