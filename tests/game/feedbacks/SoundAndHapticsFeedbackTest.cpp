/*
 * Checks the sound and haptics steps of a feedback player by what leaves them: sound events, audio
 * sources and haptic patterns. Sound tests build short clips in memory, configure a step, let one
 * Step() or Initialize() prepare it, and then play. The event method is observed through a
 * listener, the cached, pooled and on-demand methods through the sources the step exposes. Haptic
 * tests compare the patterns recorded by the fixture's haptics object, and the last test runs the
 * device class on its own. The sound and vibration settings in the player data have to silence the
 * matching step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "data/Local/PlayerData.h"
#include "engine/audio/AudioClip.h"
#include "engine/feedback/FeedbackSoundEvent.h"
#include "engine/services/Haptics.h"
#include "feedbacks/VorlekFeedbackHaptics.h"
#include "feedbacks/VorlekFeedbackSound.h"
#include "game/feedbacks/FeedbackTestKit.h"

using Vorlek::Feedbacks::VorlekFeedbackHaptics;
using Vorlek::Feedbacks::VorlekFeedbackSound;
using engine::vec3;

namespace {

class SoundFeedbackTest : public gametest::FeedbackTestWorld {
protected:
    /// A clip of `seconds` of a quiet tone at 1000 Hz.
    engine::AudioClip* MakeClip(const std::string& name, float seconds) {
        // One sample stands for one millisecond, so a clip of 0.5 s has 500 samples and its last
        // index is 499.
        std::vector<float> samples(static_cast<std::size_t>(seconds * 1000), 0.1f);
        m_Clips.push_back(engine::AudioClip::Create(name, std::move(samples), 1, 1000));
        return m_Clips.back().get();
    }
    VorlekFeedbackSound& AddSound(VorlekFeedbackSound::PlayMethods method, engine::AudioClip* clip) {
        auto& step = Add<VorlekFeedbackSound>();
        step.PlayMethod = method;
        step.Sfx = clip;
        return step;
    }
    // The clip is kept as a pointer, so tests compare identity: the very clip set on the step has
    // to arrive.
    struct Heard {
        engine::AudioClip* clip;
        float volume, pitch;
    };
    /// Listens to the feedback sound event.
    std::vector<Heard>& Listen() {
        engine::FeedbackSoundEvent::AddListener(
            [this](engine::AudioClip& clip, engine::AudioMixerGroup*, float volume, float pitch) { m_Heard.push_back({&clip, volume, pitch}); });
        return m_Heard;
    }

    // Owns the clips for the whole test. The raw pointers given to steps stay valid when the
    // vector grows, because only the owning pointers move.
    std::vector<std::unique_ptr<engine::AudioClip>> m_Clips;
    std::vector<Heard> m_Heard;
};

TEST_F(SoundFeedbackTest, TheEventMethodHandsTheClipOnWithVolumeByIntensity) {
    auto& heard = Listen();
    engine::AudioClip* clip = MakeClip("Coin", 0.2f);
    auto& step = AddSound(VorlekFeedbackSound::PlayMethods::Event, clip);
    // Equal limits leave a single possible value, which makes the results exact: 0.8 * 0.5 = 0.4
    // for the volume, while the pitch ignores intensity.
    step.MinVolume = step.MaxVolume = 0.8f;
    step.MinPitch = step.MaxPitch = 1.5f;
    Step();
    m_Player->Play(vec3(0), 0.5f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].clip, clip);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(heard[0].pitch, 1.5f);
    // With constant intensity the 0.5 passed to Play() no longer counts, so the second event
    // carries the full 0.8.
    step.m_Timing.m_ConstantIntensity = true;
    m_Player->Play(vec3(0), 0.5f);
    EXPECT_FLOAT_EQ(heard[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(step.GetDuration(), 0.2f);
}

TEST_F(SoundFeedbackTest, SoundSwitchedOffPlaysNothing) {
    auto& heard = Listen();
    AddSound(VorlekFeedbackSound::PlayMethods::Event, MakeClip("Coin", 0.2f));
    Step();
    // The setting is changed between plays without a new Step(), so it has to be read at each play
    // rather than remembered from initialisation.
    Player().m_Data.m_Settings.m_IsSoundOn = false;
    m_Player->Play();
    EXPECT_TRUE(heard.empty());
    Player().m_Data.m_Settings.m_IsSoundOn = true;
    m_Player->Play();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(SoundFeedbackTest, ReversedTheClipStartsAtItsLastSampleWithNegativePitch) {
    engine::AudioClip* clip = MakeClip("Whoosh", 0.5f);
    auto& step = AddSound(VorlekFeedbackSound::PlayMethods::Cached, clip);
    step.MinPitch = step.MaxPitch = 1.25f;
    m_Player->SetDirection(engine::FeedbackDirection::Reversed);
    // The cached source has to exist after this frame, before anything is played, as a child of
    // the player.
    Step();
    ASSERT_NE(step.GetCachedAudioSource(), nullptr);
    EXPECT_EQ(step.GetCachedAudioSource()->GetGameObject().GetName(), "CachedFeedbackAudioSource");
    EXPECT_EQ(step.GetCachedAudioSource()->GetTransform().GetParent(), &m_Player->GetTransform());
    m_Player->Play();
    engine::AudioSource* source = step.GetCachedAudioSource();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetTimeSamples(), clip->GetSamples() - 1);
    EXPECT_FLOAT_EQ(source->GetPitch(), -1.25f);
    // At pitch 1.25 the clip of 0.5 s lasts 0.4 s, so after 0.1 s the source is still on its way
    // back to the start.
    Step(5);
    EXPECT_LT(source->GetTimeSamples(), clip->GetSamples() - 1) << "runs backwards";

    m_Player->SetDirection(engine::FeedbackDirection::Normal);
    m_Player->Play();  // a replay of the same source starts over from the other end
    EXPECT_EQ(source->GetTimeSamples(), 0);
    EXPECT_FLOAT_EQ(source->GetPitch(), 1.25f);
    m_Player->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundFeedbackTest, APoolOfTwoDropsTheThirdSoundWithinOneClip) {
    auto& step = AddSound(VorlekFeedbackSound::PlayMethods::Pool, MakeClip("Shot", 0.5f));
    step.PoolSize = 2;
    Step();
    ASSERT_EQ(step.GetPool().size(), 2u);
    EXPECT_EQ(step.GetPool()[1]->GetGameObject().GetName(), "PooledAudioSource1");
    m_Player->Play();
    m_Player->Play();
    m_Player->Play();
    EXPECT_EQ(step.GetTempAudioSource(), nullptr) << "the third found no idle source";
    EXPECT_TRUE(step.GetPool()[0]->IsPlaying() && step.GetPool()[1]->IsPlaying());
    // Thirty frames are 0.6 s, past the 0.5 s clip, so both sources are idle and the search finds
    // the first one again.
    Step(30);  // the clip has ended
    m_Player->Play();
    EXPECT_EQ(step.GetTempAudioSource(), step.GetPool()[0].Get());
}

TEST_F(SoundFeedbackTest, APoolSizeOfZeroOrLessStillHasOneSource) {
    for (int size : {0, -3}) {
        // Each size gets a player of its own because the pool is made during initialisation. The
        // step is therefore fully configured before AddStep() takes ownership and Initialize()
        // runs.
        auto* player = MakeObject("Player")->AddComponent<engine::FeedbackPlayer>();
        auto sound = std::make_unique<VorlekFeedbackSound>();
        sound->PlayMethod = VorlekFeedbackSound::PlayMethods::Pool;
        sound->Sfx = MakeClip("Shot", 0.5f);
        sound->PoolSize = size;
        auto& step = static_cast<VorlekFeedbackSound&>(player->AddStep(std::move(sound)));
        player->Initialize();
        EXPECT_EQ(step.GetPool().size(), 1u) << size;
        player->Play();
        EXPECT_NE(step.GetTempAudioSource(), nullptr) << size;
    }
}

// The lifetime is the clip length divided by the size of the pitch, 0.4 / 2 = 0.2 s. Eight frames
// (0.16 s) fall short of it and twelve (0.24 s) go past it. A negative pitch used with its sign
// would give a negative lifetime.
TEST_F(SoundFeedbackTest, AnOnDemandSoundLivesForItsClipAtItsPitch) {
    auto& step = AddSound(VorlekFeedbackSound::PlayMethods::OnDemand, MakeClip("Win", 0.4f));
    step.MinPitch = step.MaxPitch = 2;  // 0.2 s of playing
    m_Player->SetDirection(engine::FeedbackDirection::Reversed);  // |-2| as well
    Step();
    m_Player->Play(vec3(3, 0, 0));
    // The reference turns false when the source is destroyed, which a raw pointer could not show.
    engine::Ref<engine::AudioSource> source = step.GetTempAudioSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetGameObject().GetName(), "TempAudio");
    EXPECT_EQ(source->GetTransform().GetPosition(), vec3(3, 0, 0));
    Step(8);
    EXPECT_TRUE(source) << "0.16 s in";
    Step(4);
    EXPECT_FALSE(source) << "gone once the clip has played";
}

TEST_F(SoundFeedbackTest, ARandomClipIsPickedPerPlayAndTheLongestIsTheDuration) {
    auto& heard = Listen();
    auto& step = AddSound(VorlekFeedbackSound::PlayMethods::Event, nullptr);
    step.RandomSfx = {MakeClip("A", 0.1f), MakeClip("B", 0.3f), MakeClip("C", 0.2f)};
    Step();
    // Before any play no clip has been picked, so the duration is that of the longest candidate.
    // GetLastDuration() below follows the clip really played.
    EXPECT_FLOAT_EQ(step.GetDuration(), 0.3f);
    std::set<engine::AudioClip*> picked;
    // With three equally likely clips, the chance that 60 plays miss one of them is below one in
    // ten billion.
    for (int i = 0; i < 60; ++i) m_Player->Play();
    for (const Heard& h : heard) picked.insert(h.clip);
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(step.GetRandomClip(), heard.back().clip);
    EXPECT_FLOAT_EQ(step.GetLastDuration(), heard.back().clip->GetLength());

    step.Sfx = m_Clips[0].get();  // a set clip has priority over the list
    heard.clear();
    m_Player->Play();
    EXPECT_EQ(heard[0].clip, m_Clips[0].get());
}

TEST_F(SoundFeedbackTest, WithoutAnyClipNothingPlaysAndTheTestPlayReportsIt) {
    auto& heard = Listen();
    auto& step = AddSound(VorlekFeedbackSound::PlayMethods::Event, nullptr);
    Step();
    m_Player->Play();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(step.GetDuration(), 0);
    // The expectation is set after the ordinary play and just before the test play, which has to
    // report the absent clip exactly once.
    ExpectError("VorlekFeedbackSound on Feedbacks can't play in editor mode, you haven't set its Sfx.", 1);
    step.TestPlaySound();
}

// Adds nothing to the fixture; it gives the haptic tests a suite name of their own.
class HapticsFeedbackTest : public gametest::FeedbackTestWorld {};

TEST_F(HapticsFeedbackTest, EachKindTriggersItsPatternByName) {
    using T = VorlekFeedbackHaptics::HapticTypes;
    using P = engine::HapticPattern;
    const std::pair<T, P> table[] = {{T::Warning, P::Warning},         {T::Success, P::Success},           {T::Fail, P::Failure},
                                     {T::Light, P::LightImpact},       {T::Medium, P::MediumImpact},       {T::Heavy, P::HeavyImpact},
                                     {T::Selection, P::Selection}};
    auto& step = Add<VorlekFeedbackHaptics>();
    Step();
    for (const auto& [type, pattern] : table) {
        // Clearing first lets the comparison demand exactly one call per play. The type changes on
        // the same step, so it has to be read when played.
        m_Haptics->triggered.clear();
        step.HapticType = type;
        m_Player->Play();
        EXPECT_EQ(m_Haptics->triggered, (std::vector<P>{pattern})) << static_cast<int>(type);
    }
}

TEST_F(HapticsFeedbackTest, VibrationSwitchedOffMakesNoCall) {
    Add<VorlekFeedbackHaptics>().HapticType = VorlekFeedbackHaptics::HapticTypes::Success;
    Step();
    Player().m_Data.m_Settings.m_IsHapticOn = false;
    m_Player->Play();
    EXPECT_TRUE(m_Haptics->triggered.empty());
}

TEST(DeviceHapticsTest, WithoutADeviceAPatternIsSilentAndUnlogged) {
    // Created before the haptics object so that a message from its construction would be captured
    // too.
    testkit::LogCapture log;
    engine::DeviceHaptics haptics;  // no application: headless, SDL is not touched
    for (int i = 0; i < 100; ++i) haptics.Trigger(engine::HapticPattern::LightImpact);
    EXPECT_FALSE(haptics.HasDevice());
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
