// The first scene plays the win and fail sounds and vibrations when the level loop reaches them.
#include <gtest/gtest.h>

#include <vector>

#include "core/Managers/EventManager.h"
#include "data/Local/PlayerData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "game/GameTestWorld.h"

namespace {

class LevelResultFeedbackTest : public gametest::GameTestWorld {
protected:
    /// Names of the level-result clips the first scene's sound manager is playing (the screens
    /// the same events bring up have sounds of their own, such as the chance meter's ticks).
    std::vector<std::string> Playing() const {
        std::vector<std::string> out;
        auto* manager = engine::FindObjectOfType<engine::FeedbackSoundManager>();
        if (!manager) return out;
        for (const auto& source : manager->GetSources())
            if (source && source->IsPlaying() && (source->GetClip()->GetName() == "Win" || source->GetClip()->GetName() == "Fail"))
                out.push_back(source->GetClip()->GetName());
        return out;
    }
};

TEST_F(LevelResultFeedbackTest, WinAndFailAreHeardAndFeltUnlessSwitchedOff) {
    StartGame();
    ASSERT_TRUE(StepUntilEvent("WaitTapToPlayStart"));
    ASSERT_NE(engine::FindObjectOfType<engine::FeedbackSoundManager>(), nullptr);
    EXPECT_TRUE(Playing().empty());

    Vorlek::Managers::EventManager::TriggerEvent("LevelCompleteStart");
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Win"}));
    EXPECT_EQ(m_Haptics->triggered, (std::vector<engine::HapticPattern>{engine::HapticPattern::Success}));
    Step(80);  // the win sound is over
    EXPECT_TRUE(Playing().empty());

    Vorlek::Managers::EventManager::TriggerEvent("LevelFailStart");
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Fail"}));
    EXPECT_EQ(m_Haptics->triggered.back(), engine::HapticPattern::Failure);
    Step(80);

    Player().m_Data.m_Settings.m_IsSoundOn = false;
    Player().m_Data.m_Settings.m_IsHapticOn = false;
    m_Haptics->triggered.clear();
    Vorlek::Managers::EventManager::TriggerEvent("LevelCompleteStart");
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(m_Haptics->triggered.empty());
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
