#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackSoundEvent.h"

namespace engine {

class AudioMixerGroup;
class AudioSource;

/// Plays the sounds of the feedback sound event on a fixed set of audio sources made as
/// children of its object. A sound that finds every source busy is dropped. A negative pitch
/// plays the clip backwards from its end.
class FeedbackSoundManager final : public Behaviour {
    RS_CLASS(FeedbackSoundManager, Behaviour)
public:
    int m_SourceCount = 16;
    /// Used when a sound names no group.
    Ref<AudioMixerGroup> m_DefaultGroup;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Plays a clip now on a free source; false when every source is busy.
    bool PlaySound(AudioClip& clip, AudioMixerGroup* group, float volume, float pitch);
    const std::vector<Ref<AudioSource>>& GetSources() const { return m_Sources; }

private:
    std::vector<Ref<AudioSource>> m_Sources;
    FeedbackSoundEvent::ListenerId m_Listener = 0;
};

}  // namespace engine
