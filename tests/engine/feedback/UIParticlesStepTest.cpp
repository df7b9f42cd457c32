// The UI particles step.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackUIParticles.h"
#include "engine/ui/UIParticleEmitter.h"

using namespace engine;

namespace {

class UIParticlesStepTest : public testkit::TestWorld {};

// The step reports the emitter's particle lifetime as its duration, so the total is 0.8 s. Two
// plays add 5 particles each, and with no frame between them all 10 are alive. Stop clears them
// because m_ClearOnStop is set, and an inactive step emits nothing.
TEST_F(UIParticlesStepTest, PlayingBurstsTheEmitterAndStopCanClearIt) {
    auto* emitter = MakeObject("Coins")->AddComponent<UIParticleEmitter>();
    emitter->m_BurstCount = 5;
    emitter->m_Lifetime = 0.8f;
    auto* player = MakeObject("Feedbacks")->AddComponent<FeedbackPlayer>();
    auto step = std::make_unique<FeedbackUIParticles>();
    step->m_Emitter = emitter;
    step->m_ClearOnStop = true;
    auto& added = player->AddStep(std::move(step));
    EXPECT_FLOAT_EQ(player->GetTotalDuration(), 0.8f);
    player->Play();
    player->Play();
    EXPECT_EQ(emitter->GetParticleCount(), 10);
    player->Stop();
    EXPECT_EQ(emitter->GetParticleCount(), 0);
    added.SetActive(false);
    player->Play();
    EXPECT_EQ(emitter->GetParticleCount(), 0);
}

}  // namespace
