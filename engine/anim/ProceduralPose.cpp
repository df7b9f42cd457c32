#include "engine/anim/ProceduralPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

StickPose Idle(float p) {
    const float s = std::sin(kTwoPi * p);
    StickPose pose;
    pose.bob = 0.012f * s;
    pose.head = {2.f * s, 0, 0};
    pose.shoulder[0] = {2.f * s, 0, -7.f - 2.f * s};
    pose.shoulder[1] = {2.f * s, 0, 7.f + 2.f * s};
    pose.elbow[0] = pose.elbow[1] = 12.f;
    pose.knee[0] = pose.knee[1] = 3.f;
    return pose;
}

/// Legs and arms swinging in opposition: `legSwing`, `armSwing` in degrees either way.
StickPose Gait(float p, float legSwing, float kneeLift, float armSwing, float elbow, float lean, float bob) {
    const float s = std::sin(kTwoPi * p), c = std::cos(kTwoPi * p);
    StickPose pose;
    pose.bob = bob * std::cos(2.f * kTwoPi * p);
    pose.hips = {lean, 4.f * s, 0};
    pose.head = {-0.5f * lean, -4.f * s, 0};
    // The lean tilts the legs with the hips; take it back out of the hips' swing.
    pose.hip[0] = {-legSwing * s - lean, 0, -2};
    pose.hip[1] = {legSwing * s - lean, 0, 2};
    // A knee folds while its leg travels forward (lifting the foot) and straightens to land.
    pose.knee[0] = 8.f + kneeLift * std::max(0.f, c);
    pose.knee[1] = 8.f + kneeLift * std::max(0.f, -c);
    pose.shoulder[0] = {armSwing * s, 0, -6};
    pose.shoulder[1] = {-armSwing * s, 0, 6};
    pose.elbow[0] = pose.elbow[1] = elbow;
    return pose;
}

StickPose ShootWalk(float p) {
    StickPose pose = Gait(p, 20.f, 30.f, 0.f, 0.f, 4.f, 0.02f);
    // Both arms up and forward on the gun; the left one reaches across to steady it.
    pose.hips.y = -8.f;
    pose.head = {-2.f, 8.f, 0};
    pose.shoulder[1] = {-84.f, 8.f, 4.f};
    pose.elbow[1] = 6.f;
    pose.shoulder[0] = {-70.f, 0, 30.f};
    pose.elbow[0] = 38.f;
    return pose;
}

StickPose Exercise(float p) {
    // A squat with a curl: down and up once per cycle.
    const float d = 0.5f - 0.5f * std::cos(kTwoPi * p);
    StickPose pose;
    pose.knee[0] = pose.knee[1] = 70.f * d;
    pose.hip[0] = {-45.f * d, 0, -6};
    pose.hip[1] = {-45.f * d, 0, 6};
    pose.hips = {18.f * d, 0, 0};
    pose.bob = -0.2f * d;
    pose.shoulder[0] = {-15.f - 20.f * d, 0, -10};
    pose.shoulder[1] = {-15.f - 20.f * d, 0, 10};
    pose.elbow[0] = pose.elbow[1] = 25.f + 110.f * d;
    pose.head = {-10.f * d, 0, 0};
    return pose;
}

StickPose Aim(float p) {
    const float s = std::sin(kTwoPi * p);
    StickPose pose;
    pose.bob = 0.008f * s;
    pose.hips = {4.f, 0, 0};
    pose.head = {-4.f + 1.5f * s, 0, 0};
    // Both hands meet ahead of the chest, the right one a little higher on the grip.
    pose.shoulder[0] = {-86.f + 1.5f * s, 14.f, 0};
    pose.shoulder[1] = {-90.f + 1.5f * s, -14.f, 0};
    pose.elbow[0] = pose.elbow[1] = 8.f;
    pose.hip[0] = {-4.f, 0, -9.f};
    pose.hip[1] = {-4.f, 0, 9.f};
    pose.knee[0] = pose.knee[1] = 10.f;
    return pose;
}

StickPose Death(float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float fallT = std::min(1.f, t / 0.7f);
    const float e = fallT * fallT;  // falls faster and faster, then lies still
    StickPose pose;
    pose.fall = -88.f * e;
    pose.sink = 0.1f * e;
    pose.head = {-25.f * e, 0, 0};
    pose.shoulder[0] = {-150.f * e, 0, -40.f * e};
    pose.shoulder[1] = {-150.f * e, 0, 40.f * e};
    pose.elbow[0] = pose.elbow[1] = 20.f * e;
    pose.hip[0] = {-20.f * e, 0, -8.f * e};
    pose.hip[1] = {-10.f * e, 0, 8.f * e};
    pose.knee[0] = 35.f * e;
    pose.knee[1] = 15.f * e;
    return pose;
}

}  // namespace

StickPose EvaluatePose(PoseKind kind, float phase) {
    switch (kind) {
        case PoseKind::None: return {};
        case PoseKind::Idle: return Idle(phase);
        case PoseKind::Walk: return Gait(phase, 25.f, 35.f, 22.f, 15.f, 3.f, 0.025f);
        case PoseKind::Run: return Gait(phase, 48.f, 85.f, 50.f, 85.f, 14.f, 0.06f);
        case PoseKind::ShootWalk: return ShootWalk(phase);
        case PoseKind::Exercise: return Exercise(phase);
        case PoseKind::Death: return Death(phase);
        case PoseKind::Aim: return Aim(phase);
    }
    return {};
}

StickPose BlendPoses(const StickPose& a, const StickPose& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    StickPose r;
    r.fall = mix(a.fall, b.fall);
    r.sink = mix(a.sink, b.sink);
    r.bob = mix(a.bob, b.bob);
    r.hips = glm::mix(a.hips, b.hips, t);
    r.head = glm::mix(a.head, b.head, t);
    for (int i = 0; i < 2; ++i) {
        r.shoulder[i] = glm::mix(a.shoulder[i], b.shoulder[i], t);
        r.elbow[i] = mix(a.elbow[i], b.elbow[i]);
        r.hip[i] = glm::mix(a.hip[i], b.hip[i], t);
        r.knee[i] = mix(a.knee[i], b.knee[i]);
    }
    return r;
}

}  // namespace engine
