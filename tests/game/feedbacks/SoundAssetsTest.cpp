// The game's sounds as the player gets them: every clip loads, is short, and is clean (no
// clipping, no DC offset, no click at its ends). tools/sounds/generate.py makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/serialize/AssetDatabase.h"

namespace {

class SoundAssetsTest : public testkit::TestWorld {};

TEST_F(SoundAssetsTest, EveryGameSoundIsShortAndClean) {
    const char* names[] = {"Shot", "BulletHit", "Coin", "GatePass", "LockPlate", "Evolve", "CubeWave",
                           "EnemyDeath", "Win", "Fail", "ButtonClick", "Upgrade", "RewardTick", "MeterTick"};
    constexpr float kStep = 1.f / 32767.f;  // one step of the 16-bit files
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* clip = World().GetAssets().Load<engine::AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->IsLoaded());
        const engine::AudioClipData& data = *clip->GetData();
        EXPECT_EQ(data.channels, 1);
        EXPECT_EQ(data.frequency, 44100);
        EXPECT_GE(clip->GetLength(), 0.02f);
        EXPECT_LE(clip->GetLength(), 1.5f);
        const std::vector<float>& s = data.samples;
        ASSERT_FALSE(s.empty());
        float peak = 0;
        double sum = 0;
        for (float v : s) {
            peak = std::max(peak, std::abs(v));
            sum += v;
        }
        EXPECT_LT(peak, 0.99f) << "no sample reaches full scale";
        EXPECT_GT(peak, 0.2f) << "normalised, not near silence";
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 0.002) << "DC offset";
        EXPECT_LE(std::abs(s.front()), 2 * kStep) << "starts on zero";
        EXPECT_LE(std::abs(s.back()), 2 * kStep) << "ends on zero";
    }
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
