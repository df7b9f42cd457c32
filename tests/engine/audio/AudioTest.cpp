/*
 * Pins down audio behaviour in layers: sources driven by stepped world frames, the volume chain of
 * mixer groups, the sample mixer fed directly, the WAV decoder, and clip assets loaded through the
 * asset database. The source tests advance time by hand and compare clip positions as whole
 * numbers, so they need no sound device. The mixer tests bypass sources and read back an
 * interleaved stereo buffer. The decoder tests build their input with MakeWav, and one asset test
 * writes such bytes into a temporary folder that stands in as the assets path while it runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "WavBytes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"
#include "engine/serialize/AssetDatabase.h"

using namespace engine;
using testkit::MakeWav;
using testkit::WavLayout;

namespace {

// 1/64 s frames are exact in binary, so clip positions land on whole numbers.
constexpr float kDt = 1.f / 64.f;

// Gives a test a one-second mono clip and a source that holds it but has not been told to play.
// The base SetUp has to run first, because the clip and the object are created in the world it
// prepares.
class AudioSourceTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // One second at 1000 frames a second: a frame of the world moves the clip 15.625 frames.
        std::vector<float> ramp(1000);
        for (int i = 0; i < 1000; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<float>(i) / 1000.f;
        clip = static_cast<AudioClip*>(World().GetAssets().Adopt(AudioClip::Create("Ramp", ramp, 1, 1000)));
        source = MakeObject("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
    }
    /// Frames stepped until the source stops (limit + 1 when it is still playing then).
    int FramesUntilSilent(int limit) {
        // The step comes before the check, so the count includes the frame in which the source
        // stops. The limit keeps a source that never ends from hanging the test, and limit + 1
        // cannot be mistaken for a real count.
        for (int frame = 1; frame <= limit; ++frame) {
            Step(1, kDt);
            if (!source->IsPlaying()) return frame;
        }
        return limit + 1;
    }
    AudioClip* clip = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayingFlagAndPositionFollowTheFrameClockHeadless) {
    struct Case {
        const char* name;
        float pitch;
        std::int64_t startSample;  // -1: none set
        int framesUntilSilent;     // a one-second clip at 64 frames a second
    };
    // A step moves 15.625 clip frames at pitch 1, so 1000 frames take 64 steps and 500 take 32.
    // Backwards from 499, 31 steps leave 499 - 484.375 = 14.625 and the 32nd passes below zero;
    // 999 runs out in the same way on step 64.
    const Case cases[] = {
        {"normal speed", 1, -1, 64},
        {"double speed", 2, -1, 32},
        {"half speed", 0.5f, -1, 128},
        {"from the middle", 1, 500, 32},
        {"backwards from the end", -1, -1, 64},
        {"backwards from the middle", -1, 499, 32},
        {"backwards from the last sample", -1, 999, 64},
    };
    for (const Case& c : cases) {
        source->SetPitch(c.pitch);
        // The cases share one source. Without a start sample the position is what the previous
        // case left behind, which the last check of the loop pins to 0; from there a negative
        // pitch has to begin at the end of the clip.
        if (c.startSample >= 0) source->SetTimeSamples(c.startSample);
        source->Play();
        ASSERT_TRUE(source->IsPlaying()) << c.name;
        EXPECT_EQ(FramesUntilSilent(200), c.framesUntilSilent) << c.name;
        EXPECT_EQ(source->GetTimeSamples(), 0) << c.name << ": a finished source rewinds";
    }
}

TEST_F(AudioSourceTest, ANegativePitchStartsAtTheLastSampleAndRunsDown) {
    source->SetPitch(-1);
    source->Play();
    EXPECT_EQ(source->GetTimeSamples(), clip->GetSamples() - 1);
    // Eight steps cover 8 * 15.625 = 125 clip frames, so the position falls from 999 to 874, which
    // is 0.874 s at 1000 frames a second.
    Step(8, kDt);
    EXPECT_EQ(source->GetTimeSamples(), 999 - 125);
    EXPECT_NEAR(source->GetTime(), 0.874f, 1e-4f);
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndWrapsBothWays) {
    source->SetLoop(true);
    source->Play();
    Step(200, kDt);  // 3125 frames of a 1000-frame clip
    EXPECT_TRUE(source->IsPlaying());
    // 3125 frames are three full passes of 1000 with 125 left over.
    EXPECT_EQ(source->GetTimeSamples(), 125);
    // The pitch changes while the source is playing and applies from the current position without
    // a new Play. Eight steps go back 8 * 31.25 = 250 frames: 125 - 250 = -125, which wraps to
    // 875.
    source->SetPitch(-2);
    Step(8, kDt);  // back 250 frames, through the start
    EXPECT_EQ(source->GetTimeSamples(), 875);
}

TEST_F(AudioSourceTest, AudioTimeIgnoresTheTimeScale) {
    Time::SetTimeScale(0.25f);
    source->Play();
    // A scaled clock would need 64 / 0.25 = 256 steps, past the limit of 200, and the helper would
    // return 201.
    EXPECT_EQ(FramesUntilSilent(200), 64);
}

TEST_F(AudioSourceTest, StopRewindsAndPauseHolds) {
    source->Play();
    Step(16, kDt);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Step(30, kDt);
    // The 16 steps before the pause reach 16 * 15.625 = 250, and the 30 paused steps must add
    // nothing.
    EXPECT_EQ(source->GetTimeSamples(), 250);
    source->UnPause();
    // 750 frames remain, and 750 / 15.625 = 48 steps.
    EXPECT_EQ(FramesUntilSilent(200), 48);

    // The source has run out by now, so this leaves a start sample on a stopped source. Stop must
    // discard it, or the next Play would begin at 700.
    source->SetTimeSamples(700);
    source->Stop();
    EXPECT_EQ(source->GetTimeSamples(), 0);
    source->Play();
    EXPECT_EQ(source->GetTimeSamples(), 0);
}

TEST_F(AudioSourceTest, APlayingSourceSeeksAndAStoppedOneTakesAStartSample) {
    source->SetTimeSamples(5000);  // clamped to the clip
    EXPECT_EQ(source->GetTimeSamples(), 999);
    // 0.25 s at 1000 frames a second is frame 250, which replaces the clamped 999 as the place
    // where Play starts.
    source->SetTime(0.25f);
    source->Play();
    EXPECT_EQ(source->GetTimeSamples(), 250);
    source->SetTimeSamples(900);
    // From 900 there are 100 frames left, and 100 / 15.625 = 6.4, so the seventh step is the one
    // that passes the end.
    EXPECT_EQ(FramesUntilSilent(20), 7);
}

TEST_F(AudioSourceTest, DisabledInactiveOrClipLessSourcesStaySilent) {
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    source->Play();
    // The sound is already running here, so deactivating the object has to stop it, not merely
    // block a later Play.
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->GetGameObject().SetActive(true);

    auto* empty = MakeObject("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());

    source->Play();
    // Destroying the object in the middle of a sound must also end its playback. The source
    // pointer must not be used after this, so the question goes to the shared AudioSystem instead.
    DestroyNow(&source->GetGameObject());
    Step(2, kDt);
    EXPECT_EQ(AudioSystem::Get().GetPlayingCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    GameObject* go = MakeObject("Jingle");
    // With the object inactive, the clip and the flag can be set before activation, which is the
    // moment that must start the sound.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->m_Clip = clip;
    s->m_PlayOnAwake = true;
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, ASystemAskedForADeviceStaysSilentHeadless) {
    // A separate system, not the one behind AudioSystem::Get. Asking for a device must still
    // construct normally and report that there is none.
    AudioSystem sys(AudioSystem::Output::Device);
    EXPECT_FALSE(sys.HasDevice());
}

TEST(AudioMixerGroupTest, VolumesMultiplyUpTheChainAndMuteSilences) {
    AudioMixerGroup master, sfx, ui;
    master.m_Volume = 0.5f;
    sfx.m_Volume = 0.8f;
    sfx.m_Parent = &master;
    ui.m_Parent = &sfx;
    // The ui group keeps its default volume, so the chain gives 1 * 0.8 * 0.5 = 0.4. Muting the
    // root then silences the leaf two levels below it.
    EXPECT_FLOAT_EQ(ui.GetEffectiveVolume(), 0.4f);
    master.m_Mute = true;
    EXPECT_EQ(ui.GetEffectiveVolume(), 0);
    master.m_Mute = false;
    // The chain now runs ui, sfx, master and back to ui. What matters is that the walk ends; the
    // value is only required not to be negative.
    master.m_Parent = &ui;  // a loop in the content must not hang
    EXPECT_GE(ui.GetEffectiveVolume(), 0);
}

// --- the mixer behind the device -------------------------------------------------------------

std::shared_ptr<const AudioClipData> Mono(std::vector<float> s) {
    // Takes the samples by value, moves them in and returns them as shared const data, the form
    // Start is given. The mixer tests pass the playback rate themselves, so 48000 does not enter
    // their expected values.
    auto d = std::make_shared<AudioClipData>();
    d->samples = std::move(s);
    d->channels = 1;
    d->frequency = 48000;
    return d;
}

// Keeps the even elements of an interleaved left/right buffer.
std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> out;
    for (std::size_t i = 0; i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

TEST(AudioMixerTest, MixesVoicesForwardBackwardAndBetweenSamples) {
    struct Case {
        const char* name;
        double start, rate;
        float gain;
        bool loop;
        std::vector<float> expectedLeft;
        bool stillActive;
    };
    // The clip is 0, 0.2, 0.4, 0.6. At half speed the positions are 0, 0.5, 1, 1.5, 2, 2.5, so
    // every other output is the mean of two neighbours, and the voice is still active because the
    // clip has not run out. The gain case starts at sample 1 and halves 0.2, 0.4, 0.6. Voices that
    // run out leave silence in the remaining frames.
    const Case cases[] = {
        {"forward", 0, 1, 1, false, {0.f, 0.2f, 0.4f, 0.6f, 0, 0}, false},
        {"backwards from the last sample", 3, -1, 1, false, {0.6f, 0.4f, 0.2f, 0, 0, 0}, false},
        {"half speed interpolates", 0, 0.5, 1, false, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, true},
        {"gain", 1, 1, 0.5f, false, {0.1f, 0.2f, 0.3f, 0, 0, 0}, false},
        {"loop", 2, 1, 1, true, {0.4f, 0.6f, 0, 0.2f, 0.4f, 0.6f}, true},
    };
    for (const Case& c : cases) {
        AudioMixer mixer;
        const auto id = mixer.Start(Mono({0, 0.2f, 0.4f, 0.6f}), c.start, c.rate, c.gain, c.loop);
        // Six output frames take twelve floats, one left and one right for each frame; Mix is
        // given the frame count, not the float count.
        std::vector<float> out(12, 0.f);
        mixer.Mix(out.data(), 6);
        const std::vector<float> left = Left(out);
        ASSERT_EQ(left.size(), c.expectedLeft.size());
        for (std::size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(left[i], c.expectedLeft[i], 1e-5f) << c.name << " frame " << i;
        for (std::size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]) << "mono is centred";
        EXPECT_EQ(mixer.IsActive(id), c.stillActive) << c.name;
    }
}

TEST(AudioMixerTest, StereoKeepsItsSidesAndTheSumIsClamped) {
    auto stereo = std::make_shared<AudioClipData>();
    stereo->channels = 2;
    stereo->samples = {0.9f, -0.9f, 0.9f, -0.9f};
    AudioMixer mixer;
    mixer.Start(stereo, 0, 1, 1, false);
    mixer.Start(stereo, 0, 1, 1, false);
    std::vector<float> out(4, 0.f);
    mixer.Mix(out.data(), 2);
    // The two voices add up to 1.8 on the left and -1.8 on the right, and clamping brings them to
    // exactly 1 and -1. That is why plain equality works here.
    EXPECT_EQ(out, (std::vector<float>{1, -1, 1, -1}));
}

TEST(AudioMixerTest, StaleVoicesAndAFullMixerAreHandled) {
    AudioMixer mixer;
    const auto clip = Mono({0.5f, 0.5f});
    const auto first = mixer.Start(clip, 0, 1, 1, true);
    mixer.Stop(first);
    // The freed slot is handed out again, so both handles carry the same slot number and something
    // else in them must tell the old voice from the new one.
    const auto second = mixer.Start(clip, 0, 1, 1, true);
    EXPECT_EQ(second.slot, first.slot);
    mixer.Stop(first);  // stale: must not stop the voice now in that slot
    EXPECT_TRUE(mixer.IsActive(second));
    // The loop starts at 1 because the second voice already holds a slot. The voices loop so that
    // none ends, and zero gain still occupies a slot, so the next Start must return an invalid
    // handle.
    for (int i = 1; i < AudioMixer::kMaxVoices; ++i) EXPECT_TRUE(mixer.Start(clip, 0, 1, 0, true).IsValid());
    EXPECT_FALSE(mixer.Start(clip, 0, 1, 0, true).IsValid());
    EXPECT_FALSE(mixer.Start(Mono({}), 0, 1, 1, false).IsValid());
}

// --- WAV files ---------------------------------------------------------------------------------

TEST(WavTest, DecodesTheCommonFormats) {
    struct Case {
        const char* name;
        WavLayout layout;
        std::string data;
        std::vector<float> expected;
    };
    std::string f32;
    // Copies the raw bytes of the float, which gives the WAV byte order on a little-endian
    // machine.
    for (float f : {0.25f, -0.5f}) f32.append(reinterpret_cast<const char*>(&f), 4);
    // Integer samples are scaled by their full range: 16384 / 32768 = 0.5. Binary strings carry an
    // explicit length, since an embedded zero would otherwise end them early. The odd chunk
    // declares 3 bytes but occupies 4, so the decoder must skip the padding byte to find the data.
    // The short file declares 400 bytes and holds 6; a stereo 16-bit frame takes 4, so one whole
    // frame is kept and the lone third sample is dropped.
    const Case cases[] = {
        {"pcm 8", {1, 1, 1, 8000, 8}, std::string("\x80\xC0\x40", 3), {0, 0.5f, -0.5f}},
        {"pcm 16 stereo", {1, 1, 2, 22050, 16}, testkit::Pcm16({16384, -16384, 0, 32767}), {0.5f, -0.5f, 0, 32767.f / 32768}},
        {"pcm 24", {1, 1, 1, 44100, 24}, std::string("\x00\x00\x40\x00\x00\xC0", 6), {0.5f, -0.5f}},
        {"pcm 32", {1, 1, 1, 48000, 32}, std::string("\x00\x00\x00\x40", 4), {0.5f}},
        {"float 32", {3, 3, 1, 48000, 32}, f32, {0.25f, -0.5f}},
        {"extensible pcm 16", {0xFFFE, 1, 1, 44100, 16}, testkit::Pcm16({-32768}), {-1}},
        {"odd-sized chunk before the data", {1, 1, 1, 8000, 16, std::string("LIST\x03\x00\x00\x00" "abc\x00", 12)}, testkit::Pcm16({16384}), {0.5f}},
        {"data cut short", {1, 1, 2, 8000, 16, {}, 400}, testkit::Pcm16({16384, 16384, 100}), {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        AudioClipData out;
        std::string error;
        ASSERT_TRUE(DecodeWav(MakeWav(c.layout, c.data), out, error)) << c.name << ": " << error;
        EXPECT_EQ(out.channels, c.layout.channels) << c.name;
        EXPECT_EQ(out.frequency, static_cast<int>(c.layout.rate)) << c.name;
        ASSERT_EQ(out.samples.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < out.samples.size(); ++i) EXPECT_NEAR(out.samples[i], c.expected[i], 1e-6f) << c.name;
    }
}

TEST(WavTest, RejectsWhatItCannotPlay) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    std::string noData = MakeWav({}, "");
    // The data header is the 4-byte name plus the 4-byte size, and with no samples it is the tail
    // of the file.
    noData.resize(noData.size() - 8);  // drop the data chunk header
    const Case cases[] = {
        {"not a wave file", "hello there, not a wav", "not a RIFF WAVE"},
        {"empty", "", "not a RIFF WAVE"},
        {"12-bit samples", MakeWav({1, 1, 1, 8000, 12}, "ab"), "unsupported sample format"},
        {"no channels", MakeWav({1, 1, 0, 8000, 16}, "ab"), "channel count"},
        {"no data chunk", noData, "no data chunk"},
        {"absurd rate", MakeWav({1, 1, 1, 5, 16}, "ab"), "sample rate"},
    };
    for (const Case& c : cases) {
        AudioClipData out;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, out, error)) << c.name;
        // Only a fragment of the message is compared, so the wording around it can change.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

class AudioClipAssetTest : public testkit::TestWorld {};

TEST_F(AudioClipAssetTest, AClipAssetReadsItsWavFileAndABrokenOneStaysEmpty) {
    // The two expected errors are announced up front, each with a count of one.
    ExpectError("no format chunk (audio clip \"Broken\")", 1);
    ExpectError("cannot be read (No such file or directory) (audio clip \"Missing\")", 1);
    // Registered asset texts name their files relative to the assets folder: one of our own.
    const auto dir = std::filesystem::temp_directory_path() / ("runshot-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // The assets path is global state, so the old value is kept to be put back at the end.
    const std::string assets = Files::AssetsPath();
    Files::SetAssetsPath(dir.string());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before a load reads it. 4000 mono samples at 8000 a second last 0.5 s.
    std::ofstream((dir / "beep.wav").string(), std::ios::binary) << MakeWav({1, 1, 1, 8000, 16}, testkit::Pcm16(std::vector<std::int16_t>(4000, 1000)));
    // Begins like a RIFF WAVE file but has no format chunk, so it gets past the signature check
    // and fails later than plain text would.
    std::ofstream((dir / "broken.wav").string(), std::ios::binary) << "RIFF....WAVEjunk";

    World().GetAssets().RegisterAssetText("Beep", R"({"type": "AudioClip", "m_File": "beep.wav"})");
    World().GetAssets().RegisterAssetText("Broken", R"({"type": "AudioClip", "m_File": "broken.wav"})");
    World().GetAssets().RegisterAssetText("Missing", R"({"type": "AudioClip", "m_File": "no/such.wav"})");

    auto* beep = World().GetAssets().Load<AudioClip>("Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_FLOAT_EQ(beep->GetLength(), 0.5f);
    EXPECT_EQ(beep->GetSamples(), 4000);
    EXPECT_TRUE(m_Log.Errors().empty());

    for (const char* name : {"Broken", "Missing"}) {
        // Clearing the log first lets the check below demand exactly one error for this asset. A
        // failed load still returns a clip, of zero length, and a source given that clip must
        // refuse to play.
        m_Log.Clear();
        auto* bad = World().GetAssets().Load<AudioClip>(name);
        ASSERT_NE(bad, nullptr) << name;
        EXPECT_EQ(bad->GetLength(), 0) << name;
        ASSERT_EQ(m_Log.Errors().size(), 1u) << name;
        EXPECT_NE(m_Log.Errors()[0].find(std::string("audio clip \"") + name), std::string::npos) << m_Log.Errors()[0];
        auto* s = MakeObject(name)->AddComponent<AudioSource>();
        s->SetClip(bad);
        s->Play();
        EXPECT_FALSE(s->IsPlaying());
    }
    Files::SetAssetsPath(assets);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Loads real content by name, so it depends on the assets path pointing at the project's own
// folder. The length bounds catch a clip that came out empty or far too long.
TEST_F(AudioClipAssetTest, TheShippedSoundsAndGroupsLoad) {
    for (const char* name : {"ButtonClick", "Coin", "BulletHit", "Shot", "Win", "Fail"}) {
        auto* clip = World().GetAssets().Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->GetLength(), 0.02f) << name;
        EXPECT_LT(clip->GetLength(), 1.5f) << name;
    }
    auto* sfx = World().GetAssets().Load<AudioMixerGroup>("Sfx");
    ASSERT_NE(sfx, nullptr);
    // Comparing pointers shows that the parent reference and a direct load of Master yield the
    // same object.
    EXPECT_EQ(sfx->m_Parent.Get(), World().GetAssets().Load<AudioMixerGroup>("Master"));
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
