#pragma once
#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"

namespace engine {

/// The procedural motions a stick figure can play. A state of an animation controller names one.
/// Aim: standing with the feet apart, both arms held out straight ahead as on a gun, swaying a
/// little with the breath.
enum class PoseKind { None, Idle, Walk, Run, ShootWalk, Exercise, Death, Aim };

/// Joint angles of a stick figure, in degrees (pitch x, yaw y, roll z, as Euler angles of the
/// engine). Index 0 is the left limb, 1 the right. A hanging limb swings forward with a negative
/// pitch; elbows and knees bend by positive amounts.
struct StickPose {
    float fall = 0;      // the whole figure tips over its feet (negative: backwards)
    float sink = 0;      // the whole figure moves up (positive) while it lies
    float bob = 0;       // hips up and down
    vec3 hips{0};        // lean (pitch), twist (yaw), sway (roll) of the upper body
    vec3 head{0};
    vec3 shoulder[2] = {vec3(0), vec3(0)};
    float elbow[2] = {0, 0};
    vec3 hip[2] = {vec3(0), vec3(0)};
    float knee[2] = {0, 0};
};

/// The pose of `kind` at `phase`: for looping motions the cycle position 0..1, for death the
/// progress 0..1 of the fall.
StickPose EvaluatePose(PoseKind kind, float phase);
/// Field by field from a (t = 0) to b (t = 1).
StickPose BlendPoses(const StickPose& a, const StickPose& b, float t);

}  // namespace engine

RS_ENUM(engine::PoseKind, None, Idle, Walk, Run, ShootWalk, Exercise, Death, Aim)
