/*
 * Sums a fixed table of voices into a stereo buffer. Start claims a free slot and returns a
 * handle, which Update, Stop and IsActive resolve through Find. Mix moves each active voice's
 * cursor and clears its active flag when a clip that does not loop runs out. Ending a voice leaves
 * its clip pointer in the slot, so that ReleaseFinished can drop it outside the mixing loop.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    // A default handle has slot -1 and ends here, so callers may pass one freely.
    if (id.slot < 0 || id.slot >= kMaxVoices) return nullptr;
    Voice& v = m_Voices[static_cast<std::size_t>(id.slot)];
    return v.generation == id.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

AudioMixer::VoiceId AudioMixer::Start(std::shared_ptr<const AudioClipData> clip, double frame, double rate, float gain, bool loop) {
    if (!clip || clip->GetFrameCount() == 0) return {};
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = m_Voices[static_cast<std::size_t>(i)];
        if (v.active) continue;
        v.clip = std::move(clip);
        v.cursor = frame;
        v.rate = rate;
        v.gain = gain;
        v.loop = loop;
        v.active = true;
        // Handles from the slot's earlier use stop matching from here on.
        ++v.generation;
        return {i, v.generation};
    }
    return {};
}

void AudioMixer::Update(VoiceId id, double rate, float gain, bool loop) {
    if (Voice* v = Find(id)) {
        v->rate = rate;
        v->gain = gain;
        v->loop = loop;
    }
}

void AudioMixer::Stop(VoiceId id) {
    if (Voice* v = Find(id)) v->active = false;
}

bool AudioMixer::IsActive(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->active;
}

int AudioMixer::GetActiveCount() const {
    int n = 0;
    for (const Voice& v : m_Voices) n += v.active ? 1 : 0;
    return n;
}

void AudioMixer::Mix(float* stereo, int frames) {
    for (Voice& v : m_Voices) {
        if (!v.active) continue;
        const AudioClipData& clip = *v.clip;
        const float* s = clip.samples.data();
        const int channels = clip.channels;
        const std::int64_t count = clip.GetFrameCount();
        const double last = static_cast<double>(count - 1);
        // A mono clip feeds both outputs from its single channel; channels past the second are not
        // heard.
        const int right = channels > 1 ? 1 : 0;
        for (int f = 0; f < frames; ++f) {
            if (v.loop) {
                if (v.cursor < 0 || v.cursor >= static_cast<double>(count)) {
                    // fmod keeps the sign, so -1 in a 100-frame clip stays -1 and then becomes 99.
                    v.cursor = std::fmod(v.cursor, static_cast<double>(count));
                    if (v.cursor < 0) v.cursor += static_cast<double>(count);
                }
            } else if (v.cursor < 0 || v.cursor > last) {
                v.active = false;
                break;
            }
            // Linear interpolation towards the next frame (wrapping when looping).
            const std::int64_t i0 = static_cast<std::int64_t>(v.cursor);
            std::int64_t i1 = i0 + 1;
            if (i1 >= count) i1 = v.loop ? 0 : count - 1;
            // At cursor 2.25 the output is frame 2 plus a quarter of the step to frame 3.
            const float t = static_cast<float>(v.cursor - static_cast<double>(i0));
            const float* a = s + i0 * channels;
            const float* b = s + i1 * channels;
            stereo[2 * f] += v.gain * (a[0] + (b[0] - a[0]) * t);
            stereo[2 * f + 1] += v.gain * (a[right] + (b[right] - a[right]) * t);
            v.cursor += v.rate;
        }
    }
    // Clamping waits for the full sum, so loud voices of opposite sign can still cancel out.
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.f, 1.f);
}

void AudioMixer::ReleaseFinished() {
    for (Voice& v : m_Voices)
        if (!v.active && v.clip) v.clip.reset();
}

}  // namespace engine
