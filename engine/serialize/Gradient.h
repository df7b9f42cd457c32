#pragma once
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"

namespace engine {

struct GradientColorKey {
    RS_RECORD(GradientColorKey)
public:
    Color color = Color::White();
    float time = 0;
};

struct GradientAlphaKey {
    RS_RECORD(GradientAlphaKey)
public:
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

/// Colour over 0..1 from colour keys and alpha keys, blended linearly (or stepping, in Fixed mode).
/// Written {"colorKeys": [{"color": "#FF0000", "time": 0}, ...], "alphaKeys": [...], "mode": "Blend"}.
class Gradient {
    RS_RECORD(Gradient)
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    Color Evaluate(float t) const;
};

}  // namespace engine

RS_ENUM(engine::GradientMode, Blend, Fixed)
