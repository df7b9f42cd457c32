#pragma once
#include <vector>

#include "engine/core/ClassInfo.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// A curve of keys with tangents, evaluated as cubic Hermite segments and clamped outside the
/// keys (before the first key it holds the first value, after the last the last value). An
/// infinite tangent makes its segment a step. Written as a list of keys:
/// [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...] or [[t, v, in, out], ...].
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& GetKeys() const { return m_Keys; }
    void SetKeys(std::vector<Keyframe> keys);
    void AddKey(const Keyframe& key);
    bool IsEmpty() const { return m_Keys.empty(); }
    /// Time of the last key (0 when empty).
    float GetDuration() const { return m_Keys.empty() ? 0.f : m_Keys.back().time; }

private:
    std::vector<Keyframe> m_Keys;  // sorted by time
};

template <>
struct TypeOf<AnimationCurve> {
    static const TypeInfo* Get();
};

}  // namespace engine
