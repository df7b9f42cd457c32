#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// How a canvas's units map to screen pixels. With ScaleWithScreenSize the canvas is laid out
/// for the reference resolution and scaled to the screen: by its width (match 0), its height
/// (match 1), or a log-space blend in between, so a 1080 x 1920 layout fits a 720 x 1280 phone
/// and a 1536 x 2048 tablet alike.
class CanvasScaler : public Behaviour {
    RS_CLASS(CanvasScaler, Behaviour)
public:
    CanvasScaleMode m_UiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    vec2 m_ReferenceResolution{1080, 1920};
    float m_MatchWidthOrHeight = 0;
    float m_ScaleFactor = 1;  // ConstantPixelSize

    float GetMatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    void SetReferenceResolution(vec2 resolution) { m_ReferenceResolution = resolution; }

    /// Screen pixels per canvas unit for a screen of this size.
    float ComputeScaleFactor(vec2 screenSize) const;
    /// The rule itself: 2^lerp(log2(w / refW), log2(h / refH), match).
    static float ScaleForScreen(vec2 screenSize, vec2 reference, float match);
};

}  // namespace engine

RS_ENUM(engine::CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)
