#pragma once
#include <cstdint>
#include <functional>

namespace engine {

class AudioClip;
class AudioMixerGroup;

/// The feedback framework's global sound event: a step asks for a clip to be played (with an
/// output group, volume and pitch) and whatever listens plays it, usually the scene's
/// FeedbackSoundManager. With no listener nothing is heard. One set of listeners per world.
class FeedbackSoundEvent {
public:
    using Listener = std::function<void(AudioClip& clip, AudioMixerGroup* group, float volume, float pitch)>;
    using ListenerId = std::uint64_t;

    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);
    static int GetListenerCount();
    /// Hands the sound to every listener, in the order they were added. A null clip does nothing.
    static void Trigger(AudioClip* clip, AudioMixerGroup* group, float volume, float pitch);
};

}  // namespace engine
