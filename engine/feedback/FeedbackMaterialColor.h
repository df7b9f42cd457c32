#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStep.h"

namespace engine {

class MeshRenderer;

enum class ColorFeedbackMode : std::uint8_t {
    Set,    // the colour stays (played reversed: back to the colour it had when initialised)
    Flash,  // the colour for m_FlashDuration, then back to what it was
};

/// Sets or flashes a colour property of a renderer: on the renderer's own material copy, or
/// through its property block (the shared material untouched). Intensity blends from the
/// current colour (0) to m_Color (1).
class FeedbackMaterialColor final : public FeedbackStep {
    RS_CLASS(FeedbackMaterialColor, FeedbackStep)
public:
    Ref<MeshRenderer> m_Renderer;
    std::string m_Property = "_BaseColor";
    ColorFeedbackMode m_Mode = ColorFeedbackMode::Flash;
    Color m_Color = Color::White();
    float m_FlashDuration = 0.1f;
    bool m_UsePropertyBlock = false;

    float GetDuration() const override { return m_Mode == ColorFeedbackMode::Flash ? ApplyTimeMultiplier(m_FlashDuration) : 0.f; }
    void SetDuration(float seconds) override { m_FlashDuration = seconds; }
    void OnPlayerDisabled() override;

    Color ReadColor() const;
    void WriteColor(const Color& color);

protected:
    void CustomInitialization(GameObject& owner) override;
    void CustomPlay(const vec3& position, float intensity) override;
    void CustomStop(const vec3& position, float intensity) override;
    void CustomReset() override;

private:
    Routine FlashBack(float seconds);
    void EndFlash();
    Color m_InitialColor;
    Color m_ColorBeforeFlash;
    RoutineHandle m_Flash;
    bool m_Flashing = false;
};

}  // namespace engine

RS_ENUM(engine::ColorFeedbackMode, Set, Flash)
