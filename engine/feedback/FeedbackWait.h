#pragma once
#include "engine/feedback/FeedbackStep.h"

namespace engine {

/// Holds the sequence: the steps after it start once its duration (on its clock) has passed.
class FeedbackWait final : public FeedbackStep {
    RS_CLASS(FeedbackWait, FeedbackStep)
public:
    float m_Duration = 0.2f;

    float GetDuration() const override { return ApplyTimeMultiplier(m_Duration); }
    void SetDuration(float seconds) override { m_Duration = seconds; }
    bool HoldsSequence() const override { return true; }
};

}  // namespace engine
