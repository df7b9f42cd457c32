/*
 * Maps the configured kind to a pattern of the haptics service and triggers it, asking for the
 * player's switch at each play. The position and intensity of the play are ignored, so a kind
 * gives the same pattern at any strength.
 */
#include "feedbacks/VorlekFeedbackHaptics.h"

#include "engine/core/Register.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "feedbacks/PlayerSwitches.h"

namespace Vorlek::Feedbacks {

RS_REGISTER(VorlekFeedbackHaptics, "VorlekFeedbackHaptics") { b.Field<&VorlekFeedbackHaptics::HapticType>("HapticType"); }

engine::HapticPattern VorlekFeedbackHaptics::ToPattern(HapticTypes type) {
    switch (type) {
        case HapticTypes::Warning: return engine::HapticPattern::Warning;
        case HapticTypes::Success: return engine::HapticPattern::Success;
        case HapticTypes::Fail: return engine::HapticPattern::Failure;
        case HapticTypes::Light: return engine::HapticPattern::LightImpact;
        case HapticTypes::Medium: return engine::HapticPattern::MediumImpact;
        case HapticTypes::Heavy: return engine::HapticPattern::HeavyImpact;
        case HapticTypes::Selection: return engine::HapticPattern::Selection;
    }
    // Reached when the stored number matches no enumerator, such as 7, which the fixed underlying
    // type of HapticTypes can hold.
    return engine::HapticPattern::Selection;  // any other value
}

void VorlekFeedbackHaptics::CustomPlay(const engine::vec3&, float) {
    if (!PlayerSwitches::IsHapticOn() || !IsActive()) return;
    engine::Services::GetHaptics().Trigger(ToPattern(HapticType));
}

}  // namespace Vorlek::Feedbacks
