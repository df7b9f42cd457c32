#pragma once
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioSource;

/// The audio of a world: keeps the time of every playing source and, when there is an audio
/// device, feeds their voices to the mixer behind it. Made with a device by the engine for
/// windowed runs (it opens with the first frame); silent (but keeping time all the same)
/// headless, in tests, and when no device opens. A silent system never calls SDL.
class AudioSystem final : public EngineSystem {
public:
    enum class Output { Silent, Device };
    explicit AudioSystem(Output output = Output::Silent);
    ~AudioSystem() override;

    /// The current world's audio system (made silent on first use when the engine made none).
    static AudioSystem& Get();

    bool HasDevice() const { return m_Device != nullptr; }
    float GetMasterVolume() const { return m_MasterVolume; }
    void SetMasterVolume(float volume) { m_MasterVolume = volume < 0 ? 0 : volume; }
    int GetPlayingCount() const { return static_cast<int>(m_Playing.size()); }

    int GetOrder() const override { return 50; }
    /// Advances the playing sources by the unscaled frame time.
    void BeginFrame() override;
    /// Hands this frame's starts, stops and changes to the device's mixer.
    void EndFrame() override;

private:
    friend class AudioSource;
    struct Device;
    void AddPlaying(AudioSource& source);
    void RemovePlaying(AudioSource& source, bool cutVoice);
    void SyncDevice();

    std::vector<AudioSource*> m_Playing;  // sources unregister before they go
    std::vector<AudioMixer::VoiceId> m_Cut;  // voices to stop at the next sync
    std::unique_ptr<Device> m_Device;
    bool m_WantDevice = false;  // opens on the first frame
    float m_MasterVolume = 1;
};

}  // namespace engine
