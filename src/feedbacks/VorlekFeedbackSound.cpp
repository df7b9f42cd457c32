/*
 * Picks a clip, draws a volume and pitch, and hands them to one of four delivery methods.
 * Initialisation prepares sources for the Cached and Pool methods only, so it has to run before
 * those can be heard. CustomPlay chooses the clip and PlaySound the delivery; the methods that own
 * a source all finish in PlayAudioSource. TempAudioSource links playing to stopping, as CustomStop
 * acts on whatever it holds. The preview methods keep their own source and bypass the sound
 * switch.
 */
#include "feedbacks/VorlekFeedbackSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackSoundEvent.h"
#include "feedbacks/PlayerSwitches.h"

namespace Vorlek::Feedbacks {

RS_REGISTER(VorlekFeedbackSound, "VorlekFeedbackSound") {
    b.Field<&VorlekFeedbackSound::Sfx>("Sfx");
    b.Field<&VorlekFeedbackSound::RandomSfx>("RandomSfx");
    b.Field<&VorlekFeedbackSound::TestButton>("TestButton");
    b.Field<&VorlekFeedbackSound::TestStopButton>("TestStopButton");
    b.Field<&VorlekFeedbackSound::PlayMethod>("PlayMethod");
    b.Field<&VorlekFeedbackSound::PoolSize>("PoolSize");
    b.Field<&VorlekFeedbackSound::MinVolume>("MinVolume");
    b.Field<&VorlekFeedbackSound::MaxVolume>("MaxVolume");
    b.Field<&VorlekFeedbackSound::MinPitch>("MinPitch");
    b.Field<&VorlekFeedbackSound::MaxPitch>("MaxPitch");
    b.Field<&VorlekFeedbackSound::SfxAudioMixerGroup>("SfxAudioMixerGroup");
}

namespace {
// Upper limit for the sources one step creates: a PoolSize of 200 gives 64, and 0 gives 1.
constexpr int kMaxPoolSize = 64;
/// Below this |pitch| a clip barely moves; its on-demand object goes after one clip length.
constexpr float kSlowestPitch = 0.05f;

/// Seconds a clip lasts at `pitch`.
float PlayingLength(const engine::AudioClip& clip, float pitch) {
    // A reversed play has a negative pitch, hence the absolute value. A 3 s clip at pitch −1.5
    // lasts 2 s; at 0.01 the division would give 300 s, so the plain 3 s is used instead.
    const float speed = std::abs(pitch);
    return speed < kSlowestPitch ? clip.GetLength() : clip.GetLength() / speed;
}
}  // namespace

void VorlekFeedbackSound::CustomInitialization(engine::GameObject& owner) {
    if (PlayMethod == PlayMethods::Cached) {
        CachedAudioSource = CreateAudioSource(owner, "CachedFeedbackAudioSource");
    } else if (PlayMethod == PlayMethods::Pool) {
        const int size = std::clamp(PoolSize, 1, kMaxPoolSize);
        // Running initialisation again refills the list instead of appending to it.
        Pool.clear();
        for (int i = 0; i < size; ++i) Pool.emplace_back(CreateAudioSource(owner, "PooledAudioSource" + std::to_string(i)));
    }
}

engine::AudioSource* VorlekFeedbackSound::CreateAudioSource(engine::GameObject& owner, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetParent(&owner.GetTransform(), false);  // at the owner's position
    auto* source = go->AddComponent<engine::AudioSource>();
    // Keeps the new source silent until PlayAudioSource starts it.
    source->m_PlayOnAwake = false;
    // CustomStop depends on this for the Cached method, whose branch in PlaySound does not set
    // TempAudioSource.
    TempAudioSource = source;
    return source;
}

void VorlekFeedbackSound::CustomPlay(const engine::vec3& position, float intensity) {
    if (!PlayerSwitches::IsSoundOn()) return;
    const float m = ComputeIntensity(intensity);
    if (!IsActive()) return;
    engine::AudioClip* clip = Sfx.Get();
    // Sfx wins over the list here, while TestPlaySound prefers the list.
    if (!clip) {
        if (RandomSfx.empty()) return;
        RandomClip = RandomSfx[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(RandomSfx.size())))];
        clip = RandomClip.Get();
        // An empty slot that gets picked drops this play; no other slot is tried.
        if (!clip) return;
    }
    // The clip's own length, without the pitch, which is drawn later in PlaySound.
    Duration = clip->GetLength();
    PlaySound(*clip, position, m);
}

void VorlekFeedbackSound::PlaySound(engine::AudioClip& clip, const engine::vec3& position, float intensity) {
    float volume = engine::Random::Range(MinVolume, MaxVolume);
    float pitch = engine::Random::Range(MinPitch, MaxPitch);
    const bool reversed = IsReversed();
    // Samples count from 0, so a clip of 48000 starts reversed at 47999. The lower bound keeps a
    // clip without samples from giving −1.
    const std::int64_t startSample = reversed ? std::max<std::int64_t>(clip.GetSamples() - 1, 0) : 0;
    // A drawn volume of 0.8 at intensity 0.5 plays at 0.4; with constant intensity set it stays
    // 0.8.
    if (!m_Timing.m_ConstantIntensity) volume *= intensity;
    if (reversed) pitch = -pitch;  // plays backwards
    switch (PlayMethod) {
        case PlayMethods::Event:
            // The event carries no position or start sample, so the negative pitch is its only
            // sign of a reversed play.
            engine::FeedbackSoundEvent::Trigger(&clip, SfxAudioMixerGroup.Get(), volume, pitch);
            break;
        case PlayMethods::Cached:
            if (engine::AudioSource* source = CachedAudioSource.Get())
                PlayAudioSource(*source, clip, volume, pitch, startSample, SfxAudioMixerGroup.Get());
            break;
        case PlayMethods::OnDemand: {
            engine::GameObject* go = engine::GameObject::Create("TempAudio");
            go->GetTransform().SetPosition(position);
            auto* source = go->AddComponent<engine::AudioSource>();
            TempAudioSource = source;
            PlayAudioSource(*source, clip, volume, pitch, startSample, SfxAudioMixerGroup.Get());
            // The removal is scheduled with the signed pitch, and PlayingLength takes care of the
            // sign.
            engine::Destroy(go, PlayingLength(clip, pitch));
            break;
        }
        case PlayMethods::Pool:
            TempAudioSource = GetAudioSourceFromPool();
            if (engine::AudioSource* source = TempAudioSource.Get())
                PlayAudioSource(*source, clip, volume, pitch, startSample, SfxAudioMixerGroup.Get());
            break;
    }
}

void VorlekFeedbackSound::PlayAudioSource(engine::AudioSource& source, engine::AudioClip& clip, float volume, float pitch,
                                          std::int64_t startSample, engine::AudioMixerGroup* group) {
    source.Stop();  // a replay starts from the given sample, not from where the last one was
    source.SetClip(&clip);
    // The start sample is an index into the clip, so it is set after the clip and before Play.
    source.SetTimeSamples(startSample);
    source.SetVolume(volume);
    source.SetPitch(pitch);
    // A looping source would not go idle for the pool, and an on-demand one would be cut off by
    // its timed removal.
    source.SetLoop(false);
    // Without a group the source keeps the output it already has.
    if (group) source.SetOutputGroup(group);
    source.Play();
}

// Searches from the front and passes over references that no longer hold a source. With the first
// two of three busy, the third is returned; null means that no source is free.
engine::AudioSource* VorlekFeedbackSound::GetAudioSourceFromPool() {
    for (const engine::Ref<engine::AudioSource>& ref : Pool)
        if (ref && !ref->IsPlaying()) return ref.Get();
    return nullptr;
}

// Stops just the source held in TempAudioSource; earlier pooled or on-demand plays that overlap it
// run on.
void VorlekFeedbackSound::CustomStop(const engine::vec3&, float) {
    if (PlayerSwitches::IsSoundOn() && IsActive())
        if (engine::AudioSource* source = TempAudioSource.Get()) source->Stop();
}

// The random pick happens only at play time, so the longest clip serves as the upper bound. Clips
// of 1 s and 2.5 s plus an empty slot give 2.5. Pitch is not counted.
float VorlekFeedbackSound::GetDurationOfClips() const {
    if (const engine::AudioClip* clip = Sfx.Get()) return clip->GetLength();
    float longest = 0;
    for (const engine::Ref<engine::AudioClip>& c : RandomSfx)
        if (c) longest = std::max(longest, c->GetLength());
    return longest;
}

void VorlekFeedbackSound::TestPlaySound() {
    engine::AudioClip* clip = Sfx.Get();
    // A filled list replaces Sfx even if the slot drawn is empty, in which case the error below is
    // logged.
    if (!RandomSfx.empty()) clip = RandomSfx[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(RandomSfx.size())))].Get();
    if (!clip) {
        const std::string owner = GetOwner() ? GetOwner()->GetName() : std::string("(no object)");
        engine::Log::Error(ToString() + " on " + owner + " can't play in editor mode, you haven't set its Sfx.");
        return;
    }
    const float volume = engine::Random::Range(MinVolume, MaxVolume);
    const float pitch = engine::Random::Range(MinPitch, MaxPitch);
    engine::GameObject* go = engine::GameObject::Create("EditorTestAS_WillAutoDestroy");
    if (GetOwner()) go->GetTransform().SetPosition(GetOwner()->GetTransform().GetPosition());
    auto* source = go->AddComponent<engine::AudioSource>();
    EditorAudioSource = source;
    // A preview runs forwards from the first sample and passes no mixer group.
    PlayAudioSource(*source, *clip, volume, pitch, 0, nullptr);
    // Rounds the lifetime down to whole milliseconds: 1.2345 s becomes 1.234 s.
    const float wholeMilliseconds = std::floor(clip->GetLength() * 1000.f);
    engine::Destroy(go, wholeMilliseconds / 1000.f);
}

void VorlekFeedbackSound::TestStopSound() {
    // The check covers a stop pressed before any preview was started.
    if (engine::AudioSource* source = EditorAudioSource.Get()) source->Stop();
}

}  // namespace Vorlek::Feedbacks
