#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClipData.h"

namespace engine {

/// The software mixer behind the audio device: a fixed set of voices summed into interleaved
/// stereo float frames. It allocates nothing while mixing. Not thread-safe by itself: the
/// audio system locks the device around every call from the main thread.
class AudioMixer {
public:
    static constexpr int kMaxVoices = 48;

    /// A voice: its slot and the generation of its use of that slot, so a stale handle does nothing.
    struct VoiceId {
        int slot = -1;
        std::uint32_t generation = 0;
        bool IsValid() const { return slot >= 0; }
    };

    explicit AudioMixer(int outputFrequency = 48000) : m_OutputFrequency(outputFrequency) {}
    int GetOutputFrequency() const { return m_OutputFrequency; }

    /// Starts a voice at a sample frame of the clip, advancing `rate` clip frames per output
    /// frame (negative: backwards). An invalid id when every voice is busy.
    VoiceId Start(std::shared_ptr<const AudioClipData> clip, double frame, double rate, float gain, bool loop);
    void Update(VoiceId id, double rate, float gain, bool loop);
    void Stop(VoiceId id);
    bool IsActive(VoiceId id) const;
    int GetActiveCount() const;

    /// Adds every active voice into `stereo` (2 × frames floats), then clamps it to -1..1.
    /// Voices that run off the end of a clip that does not loop fall silent.
    void Mix(float* stereo, int frames);
    /// Lets go of the clips of voices that have finished (call from the main thread).
    void ReleaseFinished();

private:
    struct Voice {
        std::shared_ptr<const AudioClipData> clip;
        double cursor = 0;
        double rate = 1;
        float gain = 1;
        bool loop = false;
        bool active = false;
        std::uint32_t generation = 0;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    std::array<Voice, kMaxVoices> m_Voices{};
    int m_OutputFrequency;
};

}  // namespace engine
