#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStep.h"

namespace Vorlek::Feedbacks {

/// Plays a clip (Sfx, or when it is empty one of RandomSfx picked at random per play) with a
/// random volume and pitch, when the player's sound switch is on. Played reversed, the clip runs
/// backwards from its last sample. Delivery:
///  - Event: through the feedback sound event (the first scene's FeedbackSoundManager plays it);
///  - Cached: on one source made under the player at initialisation;
///  - OnDemand: on a new "TempAudio" object at the play position, removed when the clip ends
///    (its length divided by |pitch|);
///  - Pool: on the first idle one of PoolSize sources made under the player; a play that finds
///    all of them busy is dropped.
class VorlekFeedbackSound : public engine::FeedbackStep {
    RS_CLASS(VorlekFeedbackSound, engine::FeedbackStep)
public:
    enum class PlayMethods : std::int32_t { Event = 0, Cached = 1, OnDemand = 2, Pool = 3 };

    engine::Ref<engine::AudioClip> Sfx;
    std::vector<engine::Ref<engine::AudioClip>> RandomSfx;
    bool TestButton = false;      // an authoring aid: the tools' play button
    bool TestStopButton = false;  // an authoring aid: the tools' stop button
    PlayMethods PlayMethod = PlayMethods::Event;
    /// Sources of the Pool method (at least 1).
    int PoolSize = 10;
    float MinVolume = 1;
    float MaxVolume = 1;
    float MinPitch = 1;
    float MaxPitch = 1;
    engine::Ref<engine::AudioMixerGroup> SfxAudioMixerGroup;

    /// Sfx's length; otherwise the longest clip of RandomSfx; 0 without clips.
    float GetDuration() const override { return GetDurationOfClips(); }

    /// Plays the clip (or a random one of the list) at once on a temporary source, whatever the
    /// switches say: the authoring tools' preview. Without a clip it logs an error.
    void TestPlaySound();
    void TestStopSound();

    /// The source the last play used (the one stop acts on).
    engine::AudioSource* GetTempAudioSource() const { return TempAudioSource.Get(); }
    engine::AudioSource* GetCachedAudioSource() const { return CachedAudioSource.Get(); }
    const std::vector<engine::Ref<engine::AudioSource>>& GetPool() const { return Pool; }
    engine::AudioClip* GetRandomClip() const { return RandomClip.Get(); }
    /// The length of the clip played last.
    float GetLastDuration() const { return Duration; }

protected:
    void CustomInitialization(engine::GameObject& owner) override;
    void CustomPlay(const engine::vec3& position, float intensity) override;
    void CustomStop(const engine::vec3& position, float intensity) override;

    virtual engine::AudioSource* CreateAudioSource(engine::GameObject& owner, const std::string& name);
    virtual float GetDurationOfClips() const;
    virtual void PlaySound(engine::AudioClip& clip, const engine::vec3& position, float intensity);
    virtual void PlayAudioSource(engine::AudioSource& source, engine::AudioClip& clip, float volume, float pitch, std::int64_t startSample,
                                 engine::AudioMixerGroup* group);
    virtual engine::AudioSource* GetAudioSourceFromPool();

private:
    engine::Ref<engine::AudioClip> RandomClip;
    engine::Ref<engine::AudioSource> CachedAudioSource;
    std::vector<engine::Ref<engine::AudioSource>> Pool;
    float Duration = 0;
    engine::Ref<engine::AudioSource> TempAudioSource;
    engine::Ref<engine::AudioSource> EditorAudioSource;
};

}  // namespace Vorlek::Feedbacks

RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackSound::PlayMethods, Event, Cached, OnDemand, Pool)
