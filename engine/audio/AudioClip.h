#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/audio/AudioClipData.h"

namespace engine {

/// A sound, as a data asset: "<Name>.asset.json" of type AudioClip naming a WAV file beside it,
///     { "type": "AudioClip", "m_File": "Coin.wav" }
/// decoded when the asset loads. A clip whose file is missing or broken logs one error naming
/// the file and stays empty (length 0; sources play it as silence that ends at once).
class AudioClip final : public DataAsset {
    RS_CLASS(AudioClip, DataAsset)
public:
    std::string m_File;  // a file name relative to the folder of the asset file (no "..", not absolute)

    /// A clip from samples made in code (tests, generated sounds).
    static std::unique_ptr<AudioClip> Create(std::string name, std::vector<float> interleaved, int channels, int frequency);

    /// Length in seconds.
    float GetLength() const;
    /// Length in sample frames (one frame holds a sample of every channel).
    std::int64_t GetSamples() const;
    int GetChannels() const;
    int GetFrequency() const;
    bool IsLoaded() const { return static_cast<bool>(m_Data); }
    const std::shared_ptr<const AudioClipData>& GetData() const { return m_Data; }

    /// Replaces the sound by a decoded WAV; false (logged, clip unchanged) when it is not one.
    bool LoadWav(const std::string& bytes, const std::string& source);
    void OnLoaded() override;

private:
    std::shared_ptr<const AudioClipData> m_Data;
};

}  // namespace engine
