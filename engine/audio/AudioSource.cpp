/*
 * Keeps a source's play state and its position in clip frames, apart from the mixer's own cursor.
 * Play and UnPause list the source with the audio system, which calls Advance at the start of each
 * frame and syncs voices at its end. m_VoiceRestart carries a new start or a jump to that sync,
 * where a fresh voice begins at m_Position. Pause and EndPlay take the source off the list again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

RS_REGISTER(AudioSource, "AudioSource") {
    b.Field<&AudioSource::m_Clip>("m_Clip");
    b.Field<&AudioSource::m_OutputGroup>("m_OutputGroup");
    b.Field<&AudioSource::m_Volume>("m_Volume");
    b.Field<&AudioSource::m_Pitch>("m_Pitch");
    b.Field<&AudioSource::m_Loop>("m_Loop");
    b.Field<&AudioSource::m_Mute>("m_Mute");
    b.Field<&AudioSource::m_PlayOnAwake>("m_PlayOnAwake");
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == m_Clip.Get()) return;
    Stop();  // the position belonged to the old clip
    m_Clip = clip;
}

double AudioSource::ClampPosition(double frame) const {
    const AudioClip* clip = m_Clip.Get();
    // No clip, or an empty one, gives 0 as the last frame, so the clamp range stays valid.
    const double last = clip ? static_cast<double>(std::max<std::int64_t>(clip->GetSamples() - 1, 0)) : 0.0;
    return std::clamp(frame, 0.0, last);
}

void AudioSource::Play() {
    const AudioClip* clip = m_Clip.Get();
    if (!clip || clip->GetSamples() == 0 || !IsActiveAndEnabled()) return;
    double start = m_HasStartSample ? static_cast<double>(m_StartSample) : 0.0;
    // Backwards from 0 the first step would already leave the clip; a clip of 1000 frames starts
    // at 999 instead.
    if (m_Pitch < 0 && start <= 0) start = static_cast<double>(clip->GetSamples() - 1);
    m_Position = ClampPosition(start);
    // The start sample serves one Play; the next begins at the default again.
    m_HasStartSample = false;
    m_StartSample = 0;
    m_Playing = true;
    m_Paused = false;
    // AddPlaying ignores a source already listed, so this flag is what makes a repeated Play
    // heard.
    m_VoiceRestart = true;
    AudioSystem::Get().AddPlaying(*this);
}

void AudioSource::Stop() {
    EndPlay(true);
    m_HasStartSample = false;
    m_StartSample = 0;
}

void AudioSource::Pause() {
    if (!m_Playing) return;
    m_Playing = false;
    m_Paused = true;
    if (AudioSystem* sys = World::Current().FindSystem<AudioSystem>()) sys->RemovePlaying(*this, true);
}

void AudioSource::UnPause() {
    if (!m_Paused || !IsActiveAndEnabled()) return;
    m_Paused = false;
    m_Playing = true;
    // Pausing gave up the voice, so a new one has to start at the held position.
    m_VoiceRestart = true;
    AudioSystem::Get().AddPlaying(*this);
}

void AudioSource::EndPlay(bool cutVoice) {
    // Read before the flags are cleared, as it decides whether there is anything to unlist.
    const bool wasOn = m_Playing || m_Paused;
    m_Playing = false;
    m_Paused = false;
    m_Position = 0;
    if (wasOn && World::HasCurrent())
        if (AudioSystem* sys = World::Current().FindSystem<AudioSystem>()) sys->RemovePlaying(*this, cutVoice);
}

std::int64_t AudioSource::GetTimeSamples() const {
    if (m_Playing || m_Paused) return static_cast<std::int64_t>(std::floor(m_Position));
    return m_HasStartSample ? m_StartSample : 0;
}

void AudioSource::SetTimeSamples(std::int64_t sample) {
    if (m_Playing || m_Paused) {
        m_Position = ClampPosition(static_cast<double>(sample));
        // A voice update changes rate, gain and loop but not the cursor, so a jump needs a new
        // voice.
        m_VoiceRestart = true;
        return;
    }
    // Without a clip this clamps to 0, so set the clip first.
    m_StartSample = static_cast<std::int64_t>(ClampPosition(static_cast<double>(sample)));
    m_HasStartSample = true;
}

float AudioSource::GetTime() const {
    const AudioClip* clip = m_Clip.Get();
    if (!clip || clip->GetFrequency() <= 0) return 0;
    const double frames = (m_Playing || m_Paused) ? m_Position : static_cast<double>(GetTimeSamples());
    return static_cast<float>(frames / clip->GetFrequency());
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* clip = m_Clip.Get();
    if (!clip) return;
    SetTimeSamples(static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * clip->GetFrequency())));
}

void AudioSource::Advance(double seconds) {
    const AudioClip* clip = m_Clip.Get();
    const std::int64_t count = clip ? clip->GetSamples() : 0;
    if (count == 0) {
        EndPlay(true);
        return;
    }
    // Pitch 2 at 44100 Hz over 0.01 s moves 882 frames.
    m_Position += static_cast<double>(m_Pitch) * clip->GetFrequency() * seconds;
    const double end = static_cast<double>(count);
    if (m_Loop) {
        if (m_Position >= end || m_Position < 0) {
            // In a clip of 1000 frames, 1050 wraps to 50 and -30 to 970.
            m_Position = std::fmod(m_Position, end);
            if (m_Position < 0) m_Position += end;
        }
    } else if (m_Position >= end || m_Position < 0) {
        EndPlay(false);  // the voice plays out its last samples by itself
    }
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() {
    // An idle source skips Stop and so keeps a start sample set beforehand.
    if (m_Playing || m_Paused) Stop();
}

}  // namespace engine
