/*
 * An audio backend that produces no sound: it hands out voice numbers and ignores updates, stops
 * and listener moves.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {
class SilentBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    bool IsSilent() const override { return true; }
    Voice Start(const AudioClip&, float, const VoiceParams&) override {
        // If an increment lands on 0, a second one moves past it, so Start never returns 0.
        if (++next_ == 0) ++next_;
        return next_;
    }
    void Update(Voice, const VoiceParams&) override {}
    void Stop(Voice) override {}
    void SetListener(Vector3, Vector3, Vector3) override {}

private:
    Voice next_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> CreateSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace engine
