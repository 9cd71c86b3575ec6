// DBread: the bread form. Entered in the city's bread zone, it shows only the loaf, anchored
// to a point of the current body with its IK chains aimed at that body's targets, until a
// neck press in Normal or Human turns the deer back.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class CCDIK;
class Transform;
}  // namespace engine

class DBread : public UpdateFromExSerialized {
public:
    struct BreadInfo {
        engine::Ref<engine::Transform> Target_Normal, Target_Human, Target_Ride;
        engine::Ref<engine::CCDIK> ikSolver;
        static void Describe(engine::Schema<BreadInfo>& s);
    };

    static void Describe(engine::Schema<DBread>& s);

    bool DeerIsBread = false;
    std::vector<BreadInfo> BreadInfos;
    std::map<DSTATE, engine::Ref<engine::Transform>> BreadPositions;
    engine::Ref<engine::Transform> bread;  // the loaf's object, re-anchored per state

    bool BreadChangeStart();
    void BreadChangeFinish();
    void BreadChange(bool active);
    bool CanBecomeDeerSkin() const;
    void SetState(DSTATE state);

    void UpdateMe() override;
};
