/*
 * Keeps a keyframe list in time order and turns it into values by cubic Hermite interpolation, and
 * describes to the serializer how such a curve is read from and written to JSON. SetKeys sorts,
 * AddKey inserts in place, and the constructor, the three factories and the JSON reader go through
 * SetKeys. Evaluate depends on that order, since it finds its segment by binary search. The reader
 * reports bad keys through its ReadContext and replaces the curve's keys once it has walked the
 * whole list.
 */
#include "engine/serialize/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/Json.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_Keys = std::move(keys);
    // A stable sort keeps keys of equal time in the order given. That order matters: of two keys
    // at the same time, the earlier one ends the segment before it and the later one starts the
    // segment after it, which makes a jump.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // The upper bound places a key after those already at its time, so adding keys one by one
    // gives the same order as SetKeys. The search needs m_Keys to be sorted already.
    auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    m_Keys.insert(at, key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the slope the cubic becomes a straight line. For (0, 0) to (2,
    // 4) the slope is 2, and at t = 1 Evaluate gives 0.5 + 2 - 0.5 = 2. Equal times would divide
    // by zero, so they take slope 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0.f;
    if (t <= m_Keys.front().time) return m_Keys.front().value;
    if (t >= m_Keys.back().time) return m_Keys.back().value;
    // Finds the first key later than t; the key before it starts the segment. The early returns
    // above are needed for this: without them hi could be the first key, with nothing before it,
    // or the end of the list.
    auto hi = std::upper_bound(m_Keys.begin(), m_Keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.f) return k1.value;
    // Holds the left value until the next key's time. This must come before the formula, where an
    // infinite tangent times a zero weight (s = 0) would give NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // The tangents are slopes per unit of time while s runs from 0 to 1, so dt scales them to the
    // length of the segment.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

const TypeInfo* TypeOf<AnimationCurve>::Get() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.kind = TypeKind::Custom;
        t.name = "AnimationCurve";
        t.customRead = [](void* value, const Json& j, ReadContext& ctx) {
            if (!j.is_array()) {
                ctx.Error("", "expected a list of keys");
                return;
            }
            // Keys are gathered apart from the curve, so a return on a malformed entry leaves the
            // curve's old keys in place. Errors inside a key are reported and reading goes on.
            std::vector<Keyframe> keys;
            for (const Json& k : j) {
                Keyframe key;
                if (k.is_array() && (k.size() == 2 || k.size() == 4) && std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); })) {
                    // The slots follow the order of the list form, so [1, 5] sets time 1 and value
                    // 5 and leaves both tangents at 0. A list of three is refused.
                    float* slots[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
                    for (std::size_t i = 0; i < k.size(); ++i)
                        if (!NumberToFloat(k[i], *slots[i])) ctx.Error("", "the number " + Excerpt(k[i]) + " is out of range for a float");
                } else if (k.is_object()) {
                    for (auto it = k.begin(); it != k.end(); ++it) {
                        float* slot = it.key() == "time" ? &key.time : it.key() == "value" ? &key.value
                                    : it.key() == "inTangent" ? &key.inTangent : it.key() == "outTangent" ? &key.outTangent : nullptr;
                        if (!slot) {
                            ctx.Error("", "unknown key field " + Quote(it.key()));
                            continue;
                        }
                        if (it.value().is_number()) {
                            if (!NumberToFloat(it.value(), *slot)) ctx.Error("", "the number " + Excerpt(it.value()) + " is out of range for a float");
                        } else if (it.value().is_string() && (it.value() == "Infinity" || it.value() == "-Infinity")) {
                            *slot = it.value() == "Infinity" ? INFINITY : -INFINITY;
                        } else {
                            ctx.Error("", "key field " + Quote(it.key()) + " must be a number");
                        }
                    }
                } else {
                    ctx.Error("", "expected a key {\"time\", \"value\", \"inTangent\", \"outTangent\"} or [t, v, in, out]");
                    return;
                }
                keys.push_back(key);
            }
            static_cast<AnimationCurve*>(value)->SetKeys(std::move(keys));
        };
        t.customWrite = [](const void* value, Json& out, WriteContext&) {
            out = Json::array();
            // JSON has no literal for infinity, so an infinite tangent is written as a string,
            // which the object form of the reader accepts.
            auto tangent = [](float v) -> Json { return std::isfinite(v) ? FloatToJson(v) : Json(v > 0 ? "Infinity" : "-Infinity"); };
            for (const Keyframe& k : static_cast<const AnimationCurve*>(value)->GetKeys())
                out.push_back(Json{{"time", FloatToJson(k.time)}, {"value", FloatToJson(k.value)}, {"inTangent", tangent(k.inTangent)}, {"outTangent", tangent(k.outTangent)}});
        };
        return t;
    }();
    return &info;
}

}  // namespace engine
