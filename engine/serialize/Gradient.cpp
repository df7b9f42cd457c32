#include "engine/serialize/Gradient.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(GradientColorKey, "GradientColorKey") {
    b.Field<&GradientColorKey::color>("color");
    b.Field<&GradientColorKey::time>("time");
}
RS_REGISTER(GradientAlphaKey, "GradientAlphaKey") {
    b.Field<&GradientAlphaKey::alpha>("alpha");
    b.Field<&GradientAlphaKey::time>("time");
}
RS_REGISTER(Gradient, "Gradient") {
    b.Field<&Gradient::colorKeys>("colorKeys");
    b.Field<&Gradient::alphaKeys>("alphaKeys");
    b.Field<&Gradient::mode>("mode");
}

/// A key list's value at `t`; the keys are in time order and not empty.
template <class Key, class Get>
static auto SampleSorted(const std::vector<Key>& sorted, float t, GradientMode mode, Get get) -> decltype(get(sorted.front())) {
    using Value = decltype(get(sorted.front()));
    if (t <= sorted.front().time) return get(sorted.front());
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (t <= sorted[i].time) {
            if (mode == GradientMode::Fixed) return get(sorted[i]);
            const float span = sorted[i].time - sorted[i - 1].time;
            const float f = span > 0 ? (t - sorted[i - 1].time) / span : 1.f;
            return Value::Lerp(get(sorted[i - 1]), get(sorted[i]), f);
        }
    }
    return get(sorted.back());
}

template <class Key, class Value, class Get>
static Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    const auto byTime = [](const Key& a, const Key& b) { return a.time < b.time; };
    // Keys are written in time order, and particles sample every frame: walk them as they are
    // (a stable sort of sorted keys would change nothing); only keys out of order are sorted.
    if (std::is_sorted(keys.begin(), keys.end(), byTime)) return SampleSorted<Key>(keys, t, mode, get);
    std::vector<Key> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), byTime);
    return SampleSorted<Key>(sorted, t, mode, get);
}

namespace {
struct Scalar {
    float v;
    static Scalar Lerp(Scalar a, Scalar b, float t) { return {a.v + (b.v - a.v) * t}; }
};
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Sample(colorKeys, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; });
    c.a = Sample(alphaKeys, t, mode, Scalar{1.f}, [](const GradientAlphaKey& k) { return Scalar{k.alpha}; }).v;
    return c;
}

}  // namespace engine
