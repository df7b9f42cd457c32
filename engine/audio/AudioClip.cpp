/*
 * Holds decoded audio in a shared block, filled from raw interleaved floats by Create or from a
 * WAV file that OnLoaded finds and hands to LoadWav. Each block is finished before it becomes
 * m_Data, so a failed load leaves the clip as it was. Without a block the getters return 0.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/serialize/JsonText.h"

namespace engine {

RS_REGISTER(AudioClip, "AudioClip") { b.Field<&AudioClip::m_File>("m_File"); }

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleaved, int channels, int frequency) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    auto data = std::make_shared<AudioClipData>();
    data->channels = channels < 1 ? 1 : channels;
    // GetLength divides by this, so a rate below 1 becomes 44100.
    data->frequency = frequency < 1 ? 44100 : frequency;
    data->samples = std::move(interleaved);
    data->samples.resize(static_cast<std::size_t>(data->GetFrameCount() * data->channels));  // whole frames only
    clip->m_Data = std::move(data);
    return clip;
}

float AudioClip::GetLength() const {
    // Divided in double: a float counts frames exactly only up to 16,777,216, about 380 seconds at
    // 44100 Hz.
    return m_Data ? static_cast<float>(static_cast<double>(m_Data->GetFrameCount()) / m_Data->frequency) : 0.f;
}
std::int64_t AudioClip::GetSamples() const { return m_Data ? m_Data->GetFrameCount() : 0; }
int AudioClip::GetChannels() const { return m_Data ? m_Data->channels : 0; }
int AudioClip::GetFrequency() const { return m_Data ? m_Data->frequency : 0; }

bool AudioClip::LoadWav(const std::string& bytes, const std::string& source) {
    auto data = std::make_shared<AudioClipData>();
    std::string error;
    if (!DecodeWav(bytes, *data, error)) {
        Log::Error(source + ": " + error + " (audio clip \"" + GetName() + "\")");
        return false;
    }
    m_Data = std::move(data);
    return true;
}

void AudioClip::OnLoaded() {
    if (m_File.empty()) {
        Log::Error(GetSourcePath() + ": audio clip \"" + GetName() + "\" names no file (m_File)");
        return;
    }
    // The name comes from content: it stays beside the asset, as sprite names stay in assets/sprites.
    if (!Files::IsSafeRelativePath(m_File)) {
        Log::Error(GetSourcePath() + ": audio clip \"" + GetName() + "\": m_File " + Quote(m_File) +
                   " is not a file name beside the asset (no \"..\", no absolute path)");
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path asset(GetSourcePath());
    // A clip with its own asset file looks beside it; otherwise the assets folder is used. Passing
    // ec makes a failed lookup count as false instead of throwing.
    const fs::path folder = fs::is_regular_file(asset, ec) ? asset.parent_path() : fs::path(Files::AssetsPath());
    // Relies on the path check above: joining an absolute m_File would discard the folder.
    const std::string file = (folder / m_File).string();
    std::string why;
    const auto bytes = Files::ReadAllText(file, &why);
    if (!bytes) {
        Log::Error(file + ": cannot be read (" + why + ") (audio clip \"" + GetName() + "\")");
        return;
    }
    // The result can be ignored, as LoadWav logs its own failure.
    LoadWav(*bytes, file);
}

}  // namespace engine
