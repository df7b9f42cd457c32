#pragma once
// A smooth curve through control points, parametrised by arc length: every query takes a
// distance along the curve (or a percent of its length), so something that advances its
// distance at a constant rate moves at a constant speed, however the points are spaced.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"

namespace engine {

enum class SplineType : std::uint8_t {
    CatmullRom,  // centripetal Catmull-Rom: smooth, passes through every point, no cusps or loops
    Linear,      // straight pieces between the points
};

/// One evaluated point of a spline: where it is, which way it runs and its frame there.
struct SplineSample {
    vec3 position{0};
    vec3 tangent = axis::Forward;  // unit direction of increasing distance
    vec3 up = axis::Up;            // unit, perpendicular to the tangent
    float distance = 0;            // along the spline from its first point
    float percent = 0;             // distance / length, 0..1

    /// Unit vector to the right of the direction of travel (perpendicular to tangent and up).
    vec3 Right() const { return glm::cross(up, tangent); }
    /// The rotation that looks along the tangent with this sample's up.
    quat Rotation() const { return LookRotation(tangent, up); }
    bool operator==(const SplineSample&) const = default;
};

/// Which side of a distance along the curve a ball's nearest points lie (Spline::SideOf).
enum class SplineSide : std::uint8_t {
    Before,   // every point of the ball projects to a distance below it
    After,    // every point projects to a distance above it
    Unknown,  // not certain without projecting the points
};

class Spline {
public:
    Spline() = default;
    Spline(std::vector<vec3> points, bool closed, SplineType type = SplineType::CatmullRom);

    /// Rebuilds the curve and its arc-length table. `upHint` is the direction the frame's up
    /// leans towards (the world's up for a road); it is projected off the tangent at each point.
    /// Fewer than three points cannot close a loop and make an open spline.
    void Set(std::vector<vec3> points, bool closed, SplineType type = SplineType::CatmullRom, const vec3& upHint = axis::Up);

    const std::vector<vec3>& GetPoints() const { return m_Points; }
    bool IsClosed() const { return m_Closed; }
    SplineType GetType() const { return m_Type; }
    /// At least two points (a curve with a length to travel).
    bool IsValid() const { return !m_Segments.empty(); }
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    int GetSegmentCount() const { return static_cast<int>(m_Segments.size()); }
    float GetLength() const { return m_Length; }

    /// A distance brought onto the curve: wrapped on a closed spline, clamped on an open one.
    float NormalizeDistance(float distance) const;
    float PercentToDistance(float percent) const;
    float DistanceToPercent(float distance) const;
    /// Distance of a control point along the curve (the closing point of a closed spline is
    /// point 0 at distance 0). Indices out of range are clamped.
    float GetPointDistance(int pointIndex) const;

    SplineSample Evaluate(float distance) const;
    SplineSample EvaluatePercent(float percent) const { return Evaluate(PercentToDistance(percent)); }
    vec3 GetPosition(float distance) const { return Evaluate(distance).position; }
    vec3 GetTangent(float distance) const { return Evaluate(distance).tangent; }
    vec3 GetUp(float distance) const { return Evaluate(distance).up; }

    /// The point of the curve nearest to `point`, with its distance and frame. Where two parts
    /// of the curve are equally near, the first along the curve.
    SplineSample Project(const vec3& point) const;
    /// The same point as Project, found faster when `hintDistance` is near the answer (where the
    /// point was projected last frame, say): the search starts there instead of at the top of
    /// the curve's bounding tree. Any hint, even a wrong or NaN one, gives Project's answer.
    SplineSample ProjectNear(const vec3& point, float hintDistance) const;
    /// Whether every point within `radius` of `centre` projects (as Project finds it) before or
    /// after `distance`, told from the curve's bounding tree without projecting any of them:
    /// a thing well behind or well ahead needs no exact measure. Unknown when that is not
    /// certain (near the distance, or where the curve comes back near itself) and on a closed
    /// curve. `hintDistance` is where the ball was last seen (a near start; any value is safe).
    SplineSide SideOf(const vec3& centre, float radius, float distance, float hintDistance) const;
    /// Project by measuring every chord of the arc-length table: the reference the pruned
    /// searches are checked against, bit for bit.
    SplineSample ProjectByFullScan(const vec3& point) const;

    /// Points every `spacing` units from start to end (the end always included; a closed
    /// spline repeats its first point last, so a strip built on it closes), with the up vector
    /// of each: the input of ribbon and tube meshes. Clears both lists first. A path too long
    /// for its spacing takes kMaxMeshSamples samples, evenly spread.
    void SampleForMesh(float spacing, std::vector<vec3>& centres, std::vector<vec3>& ups) const;

    /// Most samples a mesh takes along a spline (a 10 km track every half unit).
    static constexpr int kMaxMeshSamples = 20000;
    /// Samples for `length` every `spacing` units: 1..kMaxMeshSamples, also for an infinite or
    /// NaN length.
    static int MeshSampleCount(double length, double spacing);

private:
    /// One piece between two control points, as a cubic p(u) = c0 + c1 u + c2 u^2 + c3 u^3, u in [0, 1].
    struct Segment {
        vec3 c0, c1, c2, c3;
        float startDistance = 0;
        float length = 0;
        int firstStep = 0;  // index of its first entry in m_Steps
        int stepCount = 0;
    };
    /// A sub-interval of a segment in the arc-length table.
    struct Step {
        float u0 = 0, u1 = 0;
        float startDistance = 0;  // along the whole spline
        float length = 0;
    };
    /// The straight piece over one table step (same index as the step), the unit of the
    /// nearest-point search: from the curve's point at u0 to its point at u1.
    struct Chord {
        vec3 a{0}, ab{0};
        float len2 = 0;  // dot(ab, ab)
        float u0 = 0, u1 = 0;
        int segment = 0;
    };
    /// A box around some consecutive chords, a little wide: the nearest-point search skips the
    /// chords of a box that is further than the best chord found so far.
    struct Box {
        vec3 min{std::numeric_limits<float>::infinity()}, max{-std::numeric_limits<float>::infinity()};
    };
    /// Chords per leaf of the bounding tree.
    static constexpr int kLeafChords = 8;
    /// Leaves each side of a search's seed leaf that a near search scans without the tree (its
    /// window), when the seed's clearance shows nothing outside the window can be nearer.
    static constexpr int kNearLeaves = 3;

    vec3 PointAt(const Segment& s, float u) const { return s.c0 + u * (s.c1 + u * (s.c2 + u * s.c3)); }
    vec3 DerivativeAt(const Segment& s, float u) const { return s.c1 + u * (2.f * s.c2 + 3.f * u * s.c3); }
    vec3 SecondDerivativeAt(const Segment& s, float u) const { return 2.f * s.c2 + 6.f * u * s.c3; }
    float ArcLength(const Segment& s, float u0, float u1) const;
    void BuildSegment(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3);
    /// Segment and parameter at a distance already on the curve.
    void Locate(float distance, int& segment, float& u) const;
    float DistanceAt(int segment, float u) const;
    void BuildTree();
    /// A bound no chord in the box is nearer to `point` than (squared).
    static float LowerBound(const Box& box, const vec3& point);
    /// The nearest point of a leaf's chords, in curve order: squared distance, segment and
    /// parameter, when under `best`.
    void ScanLeaf(int leaf, const vec3& point, float& best, int& bestSegment, float& bestU) const;
    /// The leaf whose chords hold a distance along the curve, and the leaf reached by going
    /// down the tree towards the nearer box at each level.
    int LeafAt(float distance) const;
    int NearestLeafGuess(const vec3& point) const;
    /// The nearest chord point, in curve order, given a seed leaf whose chords bound the search.
    SplineSample ProjectFrom(int seedLeaf, const vec3& point) const;
    /// Newton from the nearest chord point onto the curve itself, then the sample there.
    SplineSample Refine(int segment, float chordU, float chordBest, const vec3& point) const;
    SplineSample MakeSample(int segment, float u, float distance) const;
    enum class TreeStep : std::uint8_t { Skip, Enter, Stop };
    /// Depth first down the bounding tree from its root, in curve order: `visit(node, from,
    /// count)`, given the node's leaves [from, from + count), says whether to skip the node,
    /// enter it or stop the walk. False when the walk was stopped.
    template <class Visit>
    bool WalkTree(Visit visit) const {
        int stack[64];  // a depth-first walk holds at most one node per level plus one
        int top = 0;
        stack[top++] = 1;
        while (top > 0) {
            const int node = stack[--top];
            int from = node, count = 1;
            while (from < m_LeafBase) {
                from *= 2;
                count *= 2;
            }
            const TreeStep step = visit(node, from - m_LeafBase, count);
            if (step == TreeStep::Stop) return false;
            if (step == TreeStep::Skip || node >= m_LeafBase) continue;
            stack[top++] = 2 * node + 1;
            stack[top++] = 2 * node;  // the left one first: curve order
        }
        return true;
    }
    /// True when every chord of the leaves [first, end) is further than sqrt(`bound2`) from
    /// `point` (by their boxes alone).
    bool LeavesBeyond(int first, int end, const vec3& point, float bound2) const;
    /// The nearest chord point among the leaves of the seed's window, in curve order, when the
    /// seed leaf's nearest chord (squared distance `bound`) is so near that every chord outside
    /// the window is further: false when that is not certain (the tree must be walked).
    bool ScanWindow(int seedLeaf, const vec3& point, float bound, int seedSegment, float seedU, float& best, int& bestSegment, float& bestU) const;
    /// How far every leaf outside a leaf's window is from that leaf's box at least (rounded
    /// down): m_LeafClearance.
    void BuildClearances();

    std::vector<vec3> m_Points;
    std::vector<Segment> m_Segments;
    std::vector<Step> m_Steps;
    std::vector<Chord> m_Chords;
    /// The bounding tree over the chords, as a heap: node 1 is the root, node i has children 2i
    /// and 2i + 1, and the leaves are nodes m_LeafBase.. in curve order (kLeafChords chords each;
    /// the padding leaves are empty boxes).
    std::vector<Box> m_Tree;
    std::vector<float> m_LeafStarts;  // distance along the curve where each leaf's chords start
    /// Per leaf: no chord of a leaf more than kNearLeaves away in curve order comes nearer to
    /// the leaf's box than this (infinite when there is none); a point nearer to one of the
    /// leaf's chords than half of it has its nearest chord in the leaf's window.
    std::vector<float> m_LeafClearance;
    float m_Reach = 0;  // the largest coordinate of the tree's boxes, for rounding margins
    int m_LeafBase = 1;
    bool m_Closed = false;
    SplineType m_Type = SplineType::CatmullRom;
    vec3 m_UpHint = axis::Up;
    float m_Length = 0;
    /// How far the curve strays from its chords at most (sampled inside every step, doubled):
    /// a point on the curve is within this of its step's chord.
    float m_ChordSag = 0;
};

}  // namespace engine

RS_ENUM(engine::SplineType, CatmullRom, Linear)
