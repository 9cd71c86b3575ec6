/*
 * Fades an audio source's volume and checks the value midway, at the end, and after the source is
 * destroyed.
 */
#include "engine/tween/AudioTweens.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"

namespace {

using engine::AudioSource;
using engine::Ease;
using engine::Tweens;

TEST(AudioTweens, DoFadeMovesTheVolumeAndDiesWithTheSource) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* speaker = engine::SceneObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->SetVolume(1);
    engine::DoFade(source, 0.2f, 1).SetEase(Ease::Linear);
    // Half of the one-second fade from 1 to 0.2 gives 1 - 0.8 * 0.5 = 0.6.
    t.Step(30, 1.0f / 60);
    EXPECT_NEAR(source->volume(), 0.6f, 0.02f);
    EXPECT_TRUE(Tweens::IsTweening(source));
    // One frame more than the remaining half absorbs rounding.
    t.Step(31, 1.0f / 60);
    EXPECT_FLOAT_EQ(source->volume(), 0.2f);
    EXPECT_FALSE(Tweens::IsTweening(source));

    engine::DoFade(source, 1, 1);
    engine::Destroy(speaker);
    t.Step(2, 1.0f / 60);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(engine::DoFade(nullptr, 1, 1).IsActive());
}

}  // namespace
