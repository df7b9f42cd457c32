/*
 * Works out how many screen pixels one canvas unit covers, from a fixed factor or by comparing the
 * screen with a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(CanvasScaler, "CanvasScaler") {
    b.Field<&CanvasScaler::m_UiScaleMode>("m_UiScaleMode");
    b.Field<&CanvasScaler::m_ReferenceResolution>("m_ReferenceResolution");
    b.Field<&CanvasScaler::m_MatchWidthOrHeight>("m_MatchWidthOrHeight");
    b.Field<&CanvasScaler::m_ScaleFactor>("m_ScaleFactor");
    b.Method<&CanvasScaler::SetMatchWidthOrHeight>("SetMatchWidthOrHeight");
}

void CanvasScaler::SetMatchWidthOrHeight(float match) { m_MatchWidthOrHeight = std::clamp(match, 0.f, 1.f); }

float CanvasScaler::ScaleForScreen(vec2 screenSize, vec2 reference, float match) {
    // Written as negated comparisons so that NaN also falls back to 1, along with zero and
    // negative sizes.
    if (!(reference.x > 0 && reference.y > 0) || !(screenSize.x > 0 && screenSize.y > 0)) return 1.f;
    match = std::clamp(match, 0.f, 1.f);
    const float logWidth = std::log2(screenSize.x / reference.x);
    const float logHeight = std::log2(screenSize.y / reference.y);
    // For a 2160 x 1920 screen, a 1080 x 1920 reference and match 0.5, the logs are 1 and 0,
    // giving 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasScaler::ComputeScaleFactor(vec2 screenSize) const {
    if (m_UiScaleMode == CanvasScaleMode::ConstantPixelSize) return m_ScaleFactor > 0 ? m_ScaleFactor : 1.f;
    return ScaleForScreen(screenSize, m_ReferenceResolution, m_MatchWidthOrHeight);
}

}  // namespace engine
