#pragma once
#include <cstdint>

#include "engine/feedback/FeedbackStep.h"

namespace engine {
enum class HapticPattern;
}

namespace Vorlek::Feedbacks {

/// Makes the device vibrate with one of the seven standard patterns, when the player's
/// vibration switch is on. On a desktop the pattern rumbles a game device when one is present
/// and is silent otherwise.
class VorlekFeedbackHaptics : public engine::FeedbackStep {
    RS_CLASS(VorlekFeedbackHaptics, engine::FeedbackStep)
public:
    enum class HapticTypes : std::int32_t { Warning = 0, Success = 1, Fail = 2, Light = 3, Medium = 4, Heavy = 5, Selection = 6 };

    HapticTypes HapticType = HapticTypes::Light;

    /// The haptics service's pattern for a kind, matched by meaning (the two enumerations are
    /// ordered differently).
    static engine::HapticPattern ToPattern(HapticTypes type);

protected:
    void CustomPlay(const engine::vec3& position, float intensity) override;
};

}  // namespace Vorlek::Feedbacks

RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackHaptics::HapticTypes, Warning, Success, Fail, Light, Medium, Heavy, Selection)
