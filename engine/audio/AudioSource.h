#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

/// Plays a clip: volume, pitch, loop, output group, start sample. A negative pitch plays
/// backwards; playing backwards from the start sample 0 begins at the clip's last sample.
///
/// Time is kept by the engine, not by the sound card: a playing source advances by
/// pitch × the unscaled frame time every frame, with or without an audio device, so playing
/// flags and lengths are the same in a window and headless. A sound started on a frame begins
/// to advance on the next one. Disabling the source (or deactivating its object) stops it.
class AudioSource final : public Behaviour {
    RS_CLASS(AudioSource, Behaviour)
public:
    Ref<AudioClip> m_Clip;
    Ref<AudioMixerGroup> m_OutputGroup;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_PlayOnAwake = false;  // play each time it is enabled

    AudioClip* GetClip() const { return m_Clip.Get(); }
    void SetClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume < 0 ? 0 : volume; }
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch) { m_Pitch = pitch; }
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    AudioMixerGroup* GetOutputGroup() const { return m_OutputGroup.Get(); }
    void SetOutputGroup(AudioMixerGroup* group) { m_OutputGroup = group; }

    /// Starts (or restarts) the clip at the start sample. Nothing happens without a clip or
    /// while the source is disabled or inactive.
    void Play();
    /// Stops and rewinds: the next Play starts at sample 0 unless a start sample is set.
    void Stop();
    /// Holds the position; UnPause (or Play) goes on from it.
    void Pause();
    void UnPause();
    bool IsPlaying() const { return m_Playing; }
    bool IsPaused() const { return m_Paused; }

    /// While playing (or paused): the current sample frame. Otherwise: where Play will start.
    std::int64_t GetTimeSamples() const;
    /// Jumps while playing; otherwise sets the start sample. Clamped to the clip.
    void SetTimeSamples(std::int64_t sample);
    /// As the samples, in seconds of the clip.
    float GetTime() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    /// Advances by `seconds` of playing time; ends the sound at the end of a clip that does not loop.
    void Advance(double seconds);
    void EndPlay(bool cutVoice);
    double ClampPosition(double frame) const;

    bool m_Playing = false;
    bool m_Paused = false;
    double m_Position = 0;      // sample frame, fractional
    std::int64_t m_StartSample = 0;
    bool m_HasStartSample = false;
    // Bookkeeping of the audio system.
    int m_PlayingIndex = -1;
    int m_Voice = -1;
    std::uint32_t m_VoiceGeneration = 0;
    bool m_VoiceRestart = false;
};

}  // namespace engine
