#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// ALSA prints its own diagnostics to stderr ("ALSA lib confmisc.c:855:(parse_card) cannot find
// card '0'" ...), a dozen lines on a machine without a sound card, before SDL gives up on it and
// the game says once that sound is silent. ALSA lets a program take those lines instead: SDL
// loads the same libasound, so a handler set here silences them for SDL too.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
#ifdef __EMSCRIPTEN__
    return;  // the browser's sound is Web Audio: no ALSA, and no dlopen to look for it
#endif
    static bool quietened = false;
    if (quietened) return;
    quietened = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept open: SDL uses it
    if (!alsa) return;  // no ALSA here: nothing to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&DropAlsaMessage);
}

}  // namespace

/// The SDL audio device and the mixer its callback reads. The callback runs on SDL's audio
/// thread; the main thread touches the mixer only between SDL_LockAudioDevice and unlock.
struct AudioSystem::Device {
    static constexpr int kFrequency = 48000;
    SDL_AudioDeviceID id = 0;
    AudioMixer mixer{kFrequency};

    static void Callback(void* user, Uint8* stream, int length) {
        auto* device = static_cast<Device*>(user);
        auto* out = reinterpret_cast<float*>(stream);
        const int frames = length / static_cast<int>(2 * sizeof(float));
        std::fill(out, out + 2 * frames, 0.f);
        device->mixer.Mix(out, frames);
    }

    static std::unique_ptr<Device> Open() {
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("no audio device (") + SDL_GetError() + "): sound is silent, its timing still runs");
            return nullptr;
        }
        auto device = std::make_unique<Device>();
        SDL_AudioSpec want{};
        want.freq = kFrequency;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Callback;
        want.userdata = device.get();
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to what the hardware takes, so the mixer always
        // writes 48 kHz stereo float.
        device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device->id == 0) {
            Log::Warning(std::string("the audio device did not open (") + SDL_GetError() + "): sound is silent, its timing still runs");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Log::Info(std::string("audio: ") + SDL_GetCurrentAudioDriver() + ", 48000 Hz stereo");
        SDL_PauseAudioDevice(device->id, 0);
        return device;
    }

    ~Device() {
        if (id == 0) return;
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

AudioSystem::AudioSystem(Output output) {
    m_Playing.reserve(64);
    m_Cut.reserve(64);
    // Headless runs never open a device, whatever they ask for. The device opens with the first
    // frame, so a run that ends before it starts (no window, a broken input script) never
    // touches the sound system.
    m_WantDevice = output == Output::Device && !Application::IsHeadless();
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : m_Playing) s->m_PlayingIndex = -1;
}

AudioSystem& AudioSystem::Get() { return World::Current().GetSystem<AudioSystem>(); }

void AudioSystem::AddPlaying(AudioSource& source) {
    if (source.m_PlayingIndex >= 0) return;
    source.m_PlayingIndex = static_cast<int>(m_Playing.size());
    m_Playing.push_back(&source);
}

void AudioSystem::RemovePlaying(AudioSource& source, bool cutVoice) {
    const int index = source.m_PlayingIndex;
    if (index < 0) return;
    AudioSource* last = m_Playing.back();
    m_Playing[static_cast<std::size_t>(index)] = last;
    last->m_PlayingIndex = index;
    m_Playing.pop_back();
    source.m_PlayingIndex = -1;
    if (cutVoice && m_Device && source.m_Voice >= 0) m_Cut.push_back({source.m_Voice, source.m_VoiceGeneration});
    source.m_Voice = -1;
}

void AudioSystem::BeginFrame() {
    if (m_WantDevice) {
        m_WantDevice = false;
        m_Device = Device::Open();
    }
    const double dt = Time::UnscaledDeltaTime();
    // Backwards: a source that ends swaps the last one (already advanced) into its place.
    for (std::size_t i = m_Playing.size(); i-- > 0;) m_Playing[i]->Advance(dt);
}

void AudioSystem::EndFrame() {
    if (m_Device) SyncDevice();
}

void AudioSystem::SyncDevice() {
    Device& d = *m_Device;
    const double outputFrequency = d.mixer.GetOutputFrequency();
    SDL_LockAudioDevice(d.id);
    for (const AudioMixer::VoiceId& id : m_Cut) d.mixer.Stop(id);
    m_Cut.clear();
    for (AudioSource* s : m_Playing) {
        const AudioClip* clip = s->GetClip();
        if (!clip || !clip->GetData()) continue;
        const std::shared_ptr<const AudioClipData>& data = clip->GetData();
        const double rate = static_cast<double>(s->m_Pitch) * data->frequency / outputFrequency;
        const AudioMixerGroup* group = s->GetOutputGroup();
        const float gain = s->m_Mute ? 0.f : s->m_Volume * (group ? group->GetEffectiveVolume() : 1.f) * m_MasterVolume;
        const AudioMixer::VoiceId id{s->m_Voice, s->m_VoiceGeneration};
        if (s->m_VoiceRestart) {
            d.mixer.Stop(id);
            const AudioMixer::VoiceId started = d.mixer.Start(data, s->m_Position, rate, gain, s->m_Loop);
            s->m_Voice = started.slot;
            s->m_VoiceGeneration = started.generation;
            s->m_VoiceRestart = false;
        } else {
            d.mixer.Update(id, rate, gain, s->m_Loop);
        }
    }
    d.mixer.ReleaseFinished();
    SDL_UnlockAudioDevice(d.id);
}

}  // namespace engine
