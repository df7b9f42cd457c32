#include "engine/physics/internal/ShapeOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::physics_internal {

namespace {

using Kind = ColliderShape::Kind;

/// Added to the rotation terms of the box test: near-parallel edges give cross axes of length
/// almost 0, along which rounding alone could claim a separation.
constexpr btScalar kParallelSlack = 1e-6f;

btVector3 HalfExtents(const ColliderShape& s) { return {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}; }

/// Separating-axis test of two boxes: the three face normals of each and the nine edge crosses.
bool BoxesOverlap(const ColliderShape& a, const btTransform& pa, const ColliderShape& b, const btTransform& pb) {
    const btVector3 ha = HalfExtents(a), hb = HalfExtents(b);
    const btMatrix3x3& A = pa.getBasis();
    const btMatrix3x3& B = pb.getBasis();
    const btVector3 d = pb.getOrigin() - pa.getOrigin();
    btScalar R[3][3], absR[3][3];
    btVector3 t;
    for (int i = 0; i < 3; ++i) {
        const btVector3 ai = A.getColumn(i);
        t[i] = ai.dot(d);
        for (int j = 0; j < 3; ++j) {
            R[i][j] = ai.dot(B.getColumn(j));
            absR[i][j] = std::fabs(R[i][j]) + kParallelSlack;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar along = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(along) > ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j] + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

/// Squared distance from a point in the box's frame to the box (0 inside).
btScalar LocalPointBoxDistance2(const btVector3& local, const btVector3& h) {
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i) outside[i] = std::max(std::fabs(local[i]) - h[i], btScalar(0));
    return outside.length2();
}

/// Squared distance from a segment to a box. Along the segment the distance is convex, so a
/// golden-section search finds its least value.
btScalar SegmentBoxDistance2(const btVector3& p, const btVector3& q, const ColliderShape& box, const btTransform& pose) {
    const btVector3 h = HalfExtents(box);
    const btVector3 a = pose.invXform(p), d = pose.invXform(q) - a;
    auto at = [&](btScalar t) { return LocalPointBoxDistance2(a + d * t, h); };
    if (d.length2() <= btScalar(1e-12)) return at(0);
    constexpr btScalar kRatio = 0.6180339887f;
    btScalar lo = 0, hi = 1;
    btScalar x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    btScalar f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < 40 && f1 + f2 > 0; ++i) {
        if (f1 <= f2) {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - kRatio * (hi - lo), f1 = at(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + kRatio * (hi - lo), f2 = at(x2);
        }
    }
    return std::min({f1, f2, at(0), at(1)});
}

/// The segment between a sphere's or capsule's end-sphere centres (a point for a sphere).
std::pair<btVector3, btVector3> CoreSegment(const ColliderShape& s, const btTransform& pose) {
    if (s.kind != Kind::Capsule) return {pose.getOrigin(), pose.getOrigin()};
    btVector3 half(0, 0, 0);
    half[s.axis] = std::max(btScalar(0), s.height * btScalar(0.5) - s.radius);
    return {pose(-half), pose(half)};
}

/// Squared distance between two segments (each may be a single point).
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar kTiny = 1e-12f;
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

}  // namespace

float ConvexDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector gjk(&a, &b, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    // No result only comes from deeply nested, degenerate configurations: call that overlapping.
    return out.m_hasResult ? out.m_distance : -BT_LARGE_FLOAT;
}

bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b) {
    const Kind ka = a.shape.kind, kb = b.shape.kind;
    if (ka == Kind::Box && kb == Kind::Box) return BoxesOverlap(a.shape, a.pose, b.shape, b.pose);
    if (ka != Kind::Box && kb != Kind::Box) {  // spheres and capsules: their core segments
        const auto [p1, q1] = CoreSegment(a.shape, a.pose);
        const auto [p2, q2] = CoreSegment(b.shape, b.pose);
        const btScalar reach = a.shape.radius + b.shape.radius;
        return SegmentDistance2(p1, q1, p2, q2) <= reach * reach;
    }
    const PlacedShape& box = ka == Kind::Box ? a : b;
    const PlacedShape& round = ka == Kind::Box ? b : a;
    const auto [p, q] = CoreSegment(round.shape, round.pose);
    return SegmentBoxDistance2(p, q, box.shape, box.pose) <= round.shape.radius * round.shape.radius;
}

}  // namespace engine::physics_internal
