/*
 * Carries sound requests from whoever triggers them to the sources that play them. Trigger calls
 * each registered listener; an enabled FeedbackSoundManager is one, and passes the request to the
 * first idle source it made in Awake. The listener list belongs to the current World, so worlds do
 * not hear each other's sounds. Requests are not queued: with no listener or no idle source, the
 * sound is dropped.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundEvent.h"
#include "engine/feedback/FeedbackSoundManager.h"

namespace engine {

RS_REGISTER(FeedbackSoundManager, "FeedbackSoundManager") {
    b.Field<&FeedbackSoundManager::m_SourceCount>("m_SourceCount");
    b.Field<&FeedbackSoundManager::m_DefaultGroup>("m_DefaultGroup");
}

namespace {
struct SoundListeners {
    using Entry = std::pair<FeedbackSoundEvent::ListenerId, FeedbackSoundEvent::Listener>;
    std::vector<Entry> list;
    std::vector<Entry> snapshot;  // Trigger's copy of the list, its storage kept (every shot plays a sound)
    bool triggering = false;
    // Ids start at 1, which leaves 0 free to mean no listener, as OnDisable uses it.
    FeedbackSoundEvent::ListenerId next = 1;
};
SoundListeners& Listeners() { return World::Current().Statics<SoundListeners>(); }
}  // namespace

FeedbackSoundEvent::ListenerId FeedbackSoundEvent::AddListener(Listener listener) {
    SoundListeners& l = Listeners();
    const ListenerId id = l.next++;
    l.list.emplace_back(id, std::move(listener));
    return id;
}

void FeedbackSoundEvent::RemoveListener(ListenerId id) {
    // The list lives in the World, so without a current one there is nothing to remove from.
    if (!World::HasCurrent()) return;
    std::erase_if(Listeners().list, [id](const auto& entry) { return entry.first == id; });
}

int FeedbackSoundEvent::GetListenerCount() { return static_cast<int>(Listeners().list.size()); }

void FeedbackSoundEvent::Trigger(AudioClip* clip, AudioMixerGroup* group, float volume, float pitch) {
    if (!clip) return;
    // A copy: a listener may add or remove listeners while it runs. A sound triggered from
    // inside a listener takes a copy of its own.
    SoundListeners& l = Listeners();
    std::vector<SoundListeners::Entry> own;
    // Only the outermost call may use the shared snapshot; a nested one refilling it would break
    // the loop still running over it.
    const bool outer = !l.triggering;
    std::vector<SoundListeners::Entry>& snapshot = outer ? l.snapshot : own;
    snapshot.assign(l.list.begin(), l.list.end());
    l.triggering = true;
    for (const auto& [id, fn] : snapshot) fn(*clip, group, volume, pitch);
    if (outer) {
        l.triggering = false;
        // Destroys the copied listeners but keeps the vector's capacity, so the next trigger need
        // not allocate for the list itself.
        l.snapshot.clear();
    }
}

void FeedbackSoundManager::Awake() {
    // Between 1 and 256 sources whatever the content says: 0 gives 1, and 1000 gives 256.
    const int count = std::clamp(m_SourceCount, 1, 256);
    m_Sources.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("FeedbackSound" + std::to_string(i));
        go->GetTransform().SetParent(&GetTransform(), false);
        m_Sources.emplace_back(go->AddComponent<AudioSource>());
    }
}

// Listening is tied to being enabled, so a disabled manager takes no requests from Trigger.
void FeedbackSoundManager::OnEnable() {
    m_Listener = FeedbackSoundEvent::AddListener(
        [this](AudioClip& clip, AudioMixerGroup* group, float volume, float pitch) { PlaySound(clip, group, volume, pitch); });
}

void FeedbackSoundManager::OnDisable() {
    FeedbackSoundEvent::RemoveListener(m_Listener);
    m_Listener = 0;
}

// Each setting is written anew, because the source still carries those of its last sound.
bool FeedbackSoundManager::PlaySound(AudioClip& clip, AudioMixerGroup* group, float volume, float pitch) {
    for (const Ref<AudioSource>& ref : m_Sources) {
        AudioSource* s = ref.Get();
        if (!s || s->IsPlaying()) continue;
        s->SetClip(&clip);
        s->SetOutputGroup(group ? group : m_DefaultGroup.Get());
        s->SetVolume(volume);
        s->SetPitch(pitch);
        // A looping source would stay busy and never be free for another sound.
        s->SetLoop(false);
        // A negative pitch plays backwards, so it starts on the last sample: 47999 for a clip of
        // 48000.
        s->SetTimeSamples(pitch < 0 ? clip.GetSamples() - 1 : 0);
        s->Play();
        // Asks the source instead of assuming success, so the caller also learns when the start
        // did not take.
        return s->IsPlaying();
    }
    return false;
}

}  // namespace engine
