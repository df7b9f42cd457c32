#pragma once
#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"

namespace engine {

/// An output bus that sources play through: its volume (linear, 0..1 and above) multiplies the
/// sources' and its parent's, so a "Music" or "Sfx" group turns a whole family of sounds down.
///     { "type": "AudioMixerGroup", "m_Volume": 0.8, "m_Parent": {"asset": "Master"} }
class AudioMixerGroup final : public DataAsset {
    RS_CLASS(AudioMixerGroup, DataAsset)
public:
    float m_Volume = 1;
    bool m_Mute = false;
    Ref<AudioMixerGroup> m_Parent;

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume < 0 ? 0 : volume; }
    /// This group's volume times its parents' (0 when any of them is muted). A parent chain
    /// that loops back on itself is cut after a few levels.
    float GetEffectiveVolume() const;
};

}  // namespace engine
