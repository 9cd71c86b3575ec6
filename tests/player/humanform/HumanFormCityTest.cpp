#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/thirdperson/GroundProbe.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "player/humanform/ThirdPersonAbility.h"
#include "player/humanform/ThirdPersonEngine.h"

namespace {
void Script(TestHost& t, const std::string& file) {
    const engine::Json* script = engine::Resources::LoadJson(file);
    ASSERT_NE(script, nullptr);
    std::vector<std::string> errors;
    t.host().GetModule<engine::InputModule>()->SetScript(engine::InputScript::Parse(*script, file, errors));
    ASSERT_TRUE(errors.empty());
}
}  // namespace

TEST(HumanFormProbe, Trace) {
    engine::HostConfig config = TestHost::StartingOn("City");
    if (const char* shot = std::getenv("HF_SHOT")) {
        std::string spec = shot;
        config.renderBackend = 2;
        config.screenshot = spec.substr(0, spec.find('@'));
        config.screenshotFrame = std::atoi(spec.substr(spec.find('@') + 1).c_str());
    }
    TestHost t(config);
    ASSERT_TRUE(t.StartFromBuildList());
    const char* file = std::getenv("HF_SCRIPT");
    if (!file) GTEST_SKIP();
    Script(t, file);
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    DHuman* human = hub->DHumanScript.Get();
    ASSERT_NE(human, nullptr);
    auto* tpe = human->owner()->GetComponent<Varnholt::ThirdPersonEngine>();
    auto* anim = human->owner()->GetComponent<engine::Animator>();
    const int frames = std::getenv("HF_FRAMES") ? std::atoi(std::getenv("HF_FRAMES")) : 400;
    while (int(engine::Time::frameCount()) < frames) {
        t.Step();
        const int f = int(engine::Time::frameCount());
        if (f == 540) human->Greet();
        if (f == 780 || f == 790 || f == 840) human->Attack();
        if (engine::Time::frameCount() % 10 == 0 ||
            (engine::Time::frameCount() > 90 && engine::Time::frameCount() < 102)) {
            auto p = human->transform()->position();
            auto v = human->Rigidbody()->velocity();
            auto* a = tpe->ActiveAbility();
            auto info = anim->GetCurrentStateInfo(0);
            auto pr = engine::ProbeGround(p + engine::Vector3{0, 0.1f, 0}, 0.35f, tpe->m_GroundMask, 45);
            for (auto& h : engine::Physics::RaycastAll(p + engine::Vector3{0, 0.1f, 0},
                                                       engine::Vector3{0, -1, 0}, 1.0f, 0xffffffffu))
                std::printf("   all: %s layer=%d trig=%d d=%.2f\n", h.gameObject->name().c_str(),
                            h.gameObject->layer(), h.collider->isTrigger(), h.distance);
            std::printf("   probe hit=%d n=(%.2f %.2f %.2f) %s gcd=%.2f sleep=%d\n", pr.hit, pr.hitNormal.x,
                        pr.hitNormal.y, pr.hitNormal.z,
                        pr.collider ? pr.collider->owner()->name().c_str() : "-", tpe->groundCheckDistance(),
                        human->Rigidbody()->IsSleeping());
            std::printf(
                "%4d st=%d pos=(%.2f %.4f %.2f) v=(%.2f %.2f %.2f) yaw=%.0f gr=%d kin=%d ab=%s anim=%s %.2f "
                "fwd=%.2f grab=%d\n",
                int(engine::Time::frameCount()), int(VorrelManager::CurrentSTATEValue()), p.x, p.y, p.z, v.x,
                v.y, v.z, human->transform()->eulerAngles().y, tpe->isGrounded,
                human->Rigidbody()->isKinematic(), a ? a->TypeName().c_str() : "-",
                std::string(info.name()).c_str(), info.normalizedTime, anim->GetFloat("Forward"),
                int(hub->DGrabCheckerScript->CurrentGrabType));
        }
    }
}
