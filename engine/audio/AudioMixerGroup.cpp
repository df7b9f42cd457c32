/*
 * Registers the group's fields and multiplies volumes up the parent chain, where one muted group
 * silences the result.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(AudioMixerGroup, "AudioMixerGroup") {
    b.Field<&AudioMixerGroup::m_Volume>("m_Volume");
    b.Field<&AudioMixerGroup::m_Mute>("m_Mute");
    b.Field<&AudioMixerGroup::m_Parent>("m_Parent");
}

float AudioMixerGroup::GetEffectiveVolume() const {
    float volume = 1;
    const AudioMixerGroup* g = this;
    // Counts at most 16 groups, this one included.
    for (int depth = 0; g && depth < 16; ++depth, g = g->m_Parent.Get()) {
        if (g->m_Mute) return 0;
        volume *= g->m_Volume < 0 ? 0 : g->m_Volume;
    }
    return volume;
}

}  // namespace engine
