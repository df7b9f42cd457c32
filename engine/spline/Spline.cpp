#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, so the speed of a
// cubic over one table step is integrated to float precision.
constexpr float kGaussX[5] = {0.f, -0.5384693101f, 0.5384693101f, -0.9061798459f, 0.9061798459f};
constexpr float kGaussW[5] = {0.5688888889f, 0.4786286705f, 0.4786286705f, 0.2369268851f, 0.2369268851f};

// Knot spacing of centripetal Catmull-Rom (alpha 0.5); coincident points get a tiny spacing so
// the tangent formula stays finite.
float KnotSpacing(const vec3& a, const vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

vec3 SafeNormalize(const vec3& v, const vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-7f ? v / len : fallback;
}

vec3 UpFrom(const vec3& tangent, const vec3& hint) {
    vec3 up = hint - glm::dot(hint, tangent) * tangent;
    if (glm::length(up) < 1e-4f) {
        // Running along the hint: lean on the axis least aligned with the tangent instead.
        const vec3 other = std::abs(tangent.z) < 0.9f ? axis::Forward : axis::Right;
        up = other - glm::dot(other, tangent) * tangent;
    }
    return glm::normalize(up);
}

}  // namespace

Spline::Spline(std::vector<vec3> points, bool closed, SplineType type) { Set(std::move(points), closed, type); }

void Spline::Set(std::vector<vec3> points, bool closed, SplineType type, const vec3& upHint) {
    m_Points = std::move(points);
    m_Closed = closed && m_Points.size() >= 3;  // two points cannot close into a loop
    m_Type = type;
    m_UpHint = SafeNormalize(upHint, axis::Up);
    m_Segments.clear();
    m_Steps.clear();
    m_Chords.clear();
    m_Tree.clear();
    m_LeafStarts.clear();
    m_LeafClearance.clear();
    m_Reach = 0;
    m_LeafBase = 1;
    m_Length = 0;
    m_ChordSag = 0;
    const int n = static_cast<int>(m_Points.size());
    if (n < 2) return;

    auto at = [&](int i) -> vec3 {
        if (m_Closed) return m_Points[static_cast<std::size_t>((i % n + n) % n)];
        if (i < 0) return 2.f * m_Points[0] - m_Points[1];  // mirrored end points keep the ends straight-ish
        if (i >= n) return 2.f * m_Points[static_cast<std::size_t>(n - 1)] - m_Points[static_cast<std::size_t>(n - 2)];
        return m_Points[static_cast<std::size_t>(i)];
    };
    const int segments = m_Closed ? n : n - 1;
    m_Segments.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) BuildSegment(at(i - 1), at(i), at(i + 1), at(i + 2));
    BuildTree();
}

void Spline::BuildSegment(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3) {
    Segment s;
    s.c0 = p1;
    if (m_Type == SplineType::Linear) {
        s.c1 = p2 - p1;
        s.c2 = s.c3 = vec3(0);
    } else {
        // Centripetal Catmull-Rom as a Hermite cubic on u in [0, 1].
        const float d0 = KnotSpacing(p0, p1), d1 = KnotSpacing(p1, p2), d2 = KnotSpacing(p2, p3);
        vec3 m1 = (p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1;
        vec3 m2 = (p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2;
        m1 *= d1;
        m2 *= d1;
        s.c1 = m1;
        s.c2 = -3.f * p1 + 3.f * p2 - 2.f * m1 - m2;
        s.c3 = 2.f * p1 - 2.f * p2 + m1 + m2;
    }

    // Table resolution from a rough length: about one step per half unit, so a first guess
    // from the table is already close for the exact inversion and the nearest-point search.
    float rough = 0;
    vec3 prev = s.c0;
    for (int k = 1; k <= 8; ++k) {
        const vec3 p = PointAt(s, static_cast<float>(k) / 8.f);
        rough += glm::length(p - prev);
        prev = p;
    }
    // Clamped before the conversion: a segment between points far apart measures inf (or NaN).
    const float wanted = std::ceil(rough / 0.5f);
    const int steps = m_Type == SplineType::Linear ? 1 : wanted >= 8.f && wanted <= 256.f ? static_cast<int>(wanted) : wanted < 8.f ? 8 : 256;

    s.startDistance = m_Length;
    s.firstStep = static_cast<int>(m_Steps.size());
    s.stepCount = steps;
    const int segment = static_cast<int>(m_Segments.size());
    vec3 start = s.c0;
    for (int k = 0; k < steps; ++k) {
        Step st;
        st.u0 = static_cast<float>(k) / static_cast<float>(steps);
        st.u1 = static_cast<float>(k + 1) / static_cast<float>(steps);
        st.startDistance = m_Length;
        st.length = ArcLength(s, st.u0, st.u1);
        m_Length += st.length;
        s.length += st.length;
        m_Steps.push_back(st);
        // The chords join the curve's points at the step starts and the segment's end.
        if (k == 0) start = PointAt(s, st.u0);
        const vec3 end = PointAt(s, k + 1 < steps ? static_cast<float>(k + 1) / static_cast<float>(steps) : 1.f);
        Chord chord;
        chord.a = start;
        chord.ab = end - start;
        chord.len2 = glm::dot(chord.ab, chord.ab);
        chord.u0 = st.u0;
        chord.u1 = st.u1;
        chord.segment = segment;
        m_Chords.push_back(chord);
        // The curve's offset from the chord at the same share t of the step is a cubic that is
        // nought at both ends, t (1 - t) (a + b t): two samples give a and b, and then it is
        // never more than |a| / 4 + 4 |b| / 27 in each axis.
        const float du = st.u1 - st.u0;
        const vec3 third = (PointAt(s, st.u0 + du / 3.f) - (chord.a + chord.ab / 3.f)) * 4.5f;         // a + b / 3
        const vec3 twoThirds = (PointAt(s, st.u0 + 2.f * du / 3.f) - (chord.a + 2.f * chord.ab / 3.f)) * 4.5f;  // a + 2 b / 3
        const vec3 b = 3.f * (twoThirds - third), a = 2.f * third - twoThirds;
        m_ChordSag = std::max(m_ChordSag, glm::length(glm::abs(a) * 0.25f + glm::abs(b) * (4.f / 27.f)) * 1.01f + 1e-6f);
        start = end;
    }
    m_Segments.push_back(s);
}

void Spline::BuildTree() {
    const int chords = static_cast<int>(m_Chords.size());
    const int leaves = (chords + kLeafChords - 1) / kLeafChords;
    m_LeafBase = 1;
    while (m_LeafBase < leaves) m_LeafBase *= 2;
    m_Tree.assign(static_cast<std::size_t>(2 * m_LeafBase), Box{});
    m_LeafStarts.clear();
    for (int leaf = 0; leaf < leaves; ++leaf) {
        m_LeafStarts.push_back(m_Steps[static_cast<std::size_t>(leaf * kLeafChords)].startDistance);
        Box& box = m_Tree[static_cast<std::size_t>(m_LeafBase + leaf)];
        for (int i = leaf * kLeafChords; i < std::min(chords, (leaf + 1) * kLeafChords); ++i) {
            const Chord& c = m_Chords[static_cast<std::size_t>(i)];
            box.min = glm::min(box.min, glm::min(c.a, c.a + c.ab));
            box.max = glm::max(box.max, glm::max(c.a, c.a + c.ab));
        }
        // Widened well past float rounding, so a skipped box never held the nearest point.
        const vec3 reach = glm::max(glm::abs(box.min), glm::abs(box.max));
        const float margin = 1e-3f * (1.f + std::max({reach.x, reach.y, reach.z}));
        box.min -= vec3(margin);
        box.max += vec3(margin);
    }
    for (int node = m_LeafBase - 1; node >= 1; --node) {
        const Box& l = m_Tree[static_cast<std::size_t>(2 * node)];
        const Box& r = m_Tree[static_cast<std::size_t>(2 * node + 1)];
        m_Tree[static_cast<std::size_t>(node)] = {glm::min(l.min, r.min), glm::max(l.max, r.max)};
    }
    const vec3 reach = glm::max(glm::abs(m_Tree[1].min), glm::abs(m_Tree[1].max));
    m_Reach = std::max({reach.x, reach.y, reach.z});
    BuildClearances();
}

namespace {

/// The squared gap between two boxes (nought where they touch or overlap; infinite to an
/// empty box).
float BoxGap2(const vec3& aMin, const vec3& aMax, const vec3& bMin, const vec3& bMax) {
    const vec3 gap = glm::max(glm::max(aMin - bMax, bMin - aMax), vec3(0));
    return glm::dot(gap, gap);
}

}  // namespace

void Spline::BuildClearances() {
    const int leaves = static_cast<int>(m_LeafStarts.size());
    m_LeafClearance.assign(static_cast<std::size_t>(leaves), std::numeric_limits<float>::infinity());
    for (int leaf = 0; leaf < leaves; ++leaf) {
        const Box& own = m_Tree[static_cast<std::size_t>(m_LeafBase + leaf)];
        const int first = leaf - kNearLeaves, last = leaf + kNearLeaves;  // the window
        // The nearest box of a leaf outside the window: down the tree, past the nodes wholly
        // inside the window and those no nearer than the nearest found so far.
        float least = std::numeric_limits<float>::infinity();
        WalkTree([&](int node, int from, int count) {
            if (from >= first && from + count - 1 <= last) return TreeStep::Skip;
            const Box& box = m_Tree[static_cast<std::size_t>(node)];
            const float gap2 = BoxGap2(own.min, own.max, box.min, box.max);
            if (std::isnan(gap2)) {  // a curve through non-finite points: never certain
                least = 0;
                return TreeStep::Stop;
            }
            if (!(gap2 < least)) return TreeStep::Skip;
            if (node < m_LeafBase) return TreeStep::Enter;
            least = gap2;
            return TreeStep::Skip;
        });
        m_LeafClearance[static_cast<std::size_t>(leaf)] = std::sqrt(least) * (1.f - 1e-4f);
    }
}

float Spline::ArcLength(const Segment& s, float u0, float u1) const {
    const float half = 0.5f * (u1 - u0), mid = 0.5f * (u1 + u0);
    float sum = 0;
    for (int i = 0; i < 5; ++i) sum += kGaussW[i] * glm::length(DerivativeAt(s, mid + half * kGaussX[i]));
    return sum * half;
}

float Spline::NormalizeDistance(float distance) const {
    if (m_Length <= 0) return 0;
    if (!std::isfinite(distance)) return distance > 0 ? (m_Closed ? 0.f : m_Length) : 0.f;
    if (m_Closed) {
        float d = std::fmod(distance, m_Length);
        if (d < 0) d += m_Length;
        return d >= m_Length ? 0.f : d;
    }
    return std::clamp(distance, 0.f, m_Length);
}

float Spline::PercentToDistance(float percent) const { return percent * m_Length; }
float Spline::DistanceToPercent(float distance) const { return m_Length > 0 ? distance / m_Length : 0.f; }

float Spline::GetPointDistance(int pointIndex) const {
    if (m_Segments.empty()) return 0;
    const int n = GetPointCount();
    pointIndex = std::clamp(pointIndex, 0, n - 1);
    if (pointIndex >= GetSegmentCount()) return m_Length;  // the last point of an open spline
    return m_Segments[static_cast<std::size_t>(pointIndex)].startDistance;
}

void Spline::Locate(float distance, int& segment, float& u) const {
    // The table step holding the distance, then Newton on the exact arc length inside it.
    auto it = std::upper_bound(m_Steps.begin(), m_Steps.end(), distance,
                               [](float d, const Step& st) { return d < st.startDistance; });
    const std::size_t index = it == m_Steps.begin() ? 0 : static_cast<std::size_t>(it - m_Steps.begin()) - 1;
    const Step& st = m_Steps[index];
    // Segments are laid out in order, so the step's segment is found from its index.
    auto seg = std::upper_bound(m_Segments.begin(), m_Segments.end(), static_cast<int>(index),
                                [](int i, const Segment& s) { return i < s.firstStep; });
    segment = static_cast<int>(seg - m_Segments.begin()) - 1;
    const Segment& s = m_Segments[static_cast<std::size_t>(segment)];

    const float target = std::clamp(distance - st.startDistance, 0.f, st.length);
    u = st.length > 0 ? st.u0 + (st.u1 - st.u0) * (target / st.length) : st.u0;
    for (int iter = 0; iter < 4; ++iter) {
        const float error = ArcLength(s, st.u0, u) - target;
        if (std::abs(error) < 1e-6f) break;
        const float speed = glm::length(DerivativeAt(s, u));
        if (speed < 1e-7f) break;
        u = std::clamp(u - error / speed, st.u0, st.u1);
    }
}

float Spline::DistanceAt(int segment, float u) const {
    const Segment& s = m_Segments[static_cast<std::size_t>(segment)];
    const int k = std::clamp(static_cast<int>(u * static_cast<float>(s.stepCount)), 0, s.stepCount - 1);
    const Step& st = m_Steps[static_cast<std::size_t>(s.firstStep + k)];
    return st.startDistance + ArcLength(s, st.u0, u);
}

SplineSample Spline::MakeSample(int segment, float u, float distance) const {
    const Segment& s = m_Segments[static_cast<std::size_t>(segment)];
    SplineSample out;
    out.position = PointAt(s, u);
    vec3 d = DerivativeAt(s, u);
    if (glm::length(d) < 1e-6f) d = PointAt(s, std::min(u + 0.01f, 1.f)) - PointAt(s, std::max(u - 0.01f, 0.f));
    out.tangent = SafeNormalize(d, axis::Forward);
    out.up = UpFrom(out.tangent, m_UpHint);
    out.distance = distance;
    out.percent = DistanceToPercent(distance);
    return out;
}

SplineSample Spline::Evaluate(float distance) const {
    if (m_Segments.empty()) {
        SplineSample out;
        if (!m_Points.empty()) out.position = m_Points[0];
        return out;
    }
    const float d = NormalizeDistance(distance);
    int segment = 0;
    float u = 0;
    Locate(d, segment, u);
    return MakeSample(segment, u, d);
}

float Spline::LowerBound(const Box& box, const vec3& point) {
    const vec3 outside = glm::max(glm::max(box.min - point, point - box.max), vec3(0));
    return glm::dot(outside, outside) * (1.f - 1e-4f);  // below any chord's distance as rounded
}

void Spline::ScanLeaf(int leaf, const vec3& point, float& best, int& bestSegment, float& bestU) const {
    const int end = std::min(static_cast<int>(m_Chords.size()), (leaf + 1) * kLeafChords);
    for (int i = leaf * kLeafChords; i < end; ++i) {
        const Chord& c = m_Chords[static_cast<std::size_t>(i)];
        const float t = c.len2 > 0 ? std::clamp(glm::dot(point - c.a, c.ab) / c.len2, 0.f, 1.f) : 0.f;
        const vec3 at = c.a + t * c.ab;
        const float d2 = glm::dot(point - at, point - at);
        if (d2 < best) {
            best = d2;
            bestSegment = c.segment;
            bestU = c.u0 + t * (c.u1 - c.u0);
        }
    }
}

int Spline::LeafAt(float distance) const {
    const auto it = std::upper_bound(m_LeafStarts.begin(), m_LeafStarts.end(), NormalizeDistance(distance));
    return it == m_LeafStarts.begin() ? 0 : static_cast<int>(it - m_LeafStarts.begin()) - 1;
}

int Spline::NearestLeafGuess(const vec3& point) const {
    int node = 1;
    while (node < m_LeafBase) {
        const int left = 2 * node, right = left + 1;
        node = LowerBound(m_Tree[static_cast<std::size_t>(right)], point) < LowerBound(m_Tree[static_cast<std::size_t>(left)], point) ? right : left;
    }
    return node - m_LeafBase;
}

SplineSample Spline::ProjectFrom(int seedLeaf, const vec3& point) const {
    // Coarse: the nearest chord of the arc-length table, the first one in curve order on a tie.
    // The seed leaf's chords give a bound; then the tree is walked in curve order and a box is
    // entered only if it is within the bound and the best so far, which finds the same chord as
    // scanning every one.
    // The seed leaf's own nearest chord point is kept, so the walk takes it from there instead
    // of scanning the leaf again: its first nearest point wins exactly when a scan would.
    float bound = std::numeric_limits<float>::max();
    int seedSegment = 0;
    float seedU = 0;
    ScanLeaf(seedLeaf, point, bound, seedSegment, seedU);
    float best = std::numeric_limits<float>::max();
    int bestSegment = 0;
    float bestU = 0;
    if (ScanWindow(seedLeaf, point, bound, seedSegment, seedU, best, bestSegment, bestU)) return Refine(bestSegment, bestU, best, point);
    int stack[64];  // a depth-first walk holds at most one node per level plus one
    int top = 0;
    stack[top++] = 1;
    while (top > 0) {
        const int node = stack[--top];
        if (LowerBound(m_Tree[static_cast<std::size_t>(node)], point) > std::min(bound, best)) continue;
        if (node == m_LeafBase + seedLeaf) {
            if (bound < best) {
                best = bound;
                bestSegment = seedSegment;
                bestU = seedU;
            }
            continue;
        }
        if (node >= m_LeafBase) {
            ScanLeaf(node - m_LeafBase, point, best, bestSegment, bestU);
            continue;
        }
        stack[top++] = 2 * node + 1;
        stack[top++] = 2 * node;  // the left one first: curve order
    }
    return Refine(bestSegment, bestU, best, point);
}

bool Spline::ScanWindow(int seedLeaf, const vec3& point, float bound, int seedSegment, float seedU, float& best, int& bestSegment, float& bestU) const {
    // Every chord outside the window is at least the clearance from the seed leaf's box, and
    // the point is no further from that box than from the seed's nearest chord point, so such a
    // chord is at least (clearance - sqrt(bound)) from the point. When that is more than
    // sqrt(bound), with room for rounding, none of them is as near as the seed's and the window
    // holds the answer; inside it leaves are scanned in curve order, pruned by their boxes as
    // the tree walk prunes them, which gives the walk's (and the full scan's) chord.
    const float margin = 1e-3f * (1.f + std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z), m_Reach}));
    if (!(std::sqrt(bound) * (2.f + 1e-3f) + margin < m_LeafClearance[static_cast<std::size_t>(seedLeaf)])) return false;
    const int first = std::max(0, seedLeaf - kNearLeaves);
    const int last = std::min(static_cast<int>(m_LeafStarts.size()) - 1, seedLeaf + kNearLeaves);
    for (int leaf = first; leaf <= last; ++leaf) {
        if (LowerBound(m_Tree[static_cast<std::size_t>(m_LeafBase + leaf)], point) > std::min(bound, best)) continue;
        if (leaf != seedLeaf) {
            ScanLeaf(leaf, point, best, bestSegment, bestU);
        } else if (bound < best) {
            best = bound;
            bestSegment = seedSegment;
            bestU = seedU;
        }
    }
    return true;
}

SplineSample Spline::Project(const vec3& point) const {
    if (m_Segments.empty()) return Evaluate(0);
    return ProjectFrom(NearestLeafGuess(point), point);
}

SplineSample Spline::ProjectNear(const vec3& point, float hintDistance) const {
    if (m_Segments.empty()) return Evaluate(0);
    return ProjectFrom(LeafAt(hintDistance), point);
}

bool Spline::LeavesBeyond(int first, int end, const vec3& point, float bound2) const {
    // Down the tree from the root, into a node only where it overlaps the leaves asked about
    // and its box is not already beyond the bound; it stops at a leaf within reach.
    return WalkTree([&](int node, int from, int count) {
        if (from >= end || from + count <= first) return TreeStep::Skip;
        if (LowerBound(m_Tree[static_cast<std::size_t>(node)], point) > bound2) return TreeStep::Skip;
        return node >= m_LeafBase ? TreeStep::Stop : TreeStep::Enter;
    });
}

SplineSide Spline::SideOf(const vec3& centre, float radius, float distance, float hintDistance) const {
    // Every point of the ball has a chord of one part of the curve within `near` (the nearest
    // chord of the hint's leaf to the centre, plus the radius), and every chord of the other
    // part is further than that by the curve's sag and a rounding margin: so the nearest chord
    // of each point is in the first part, and so is the point on the curve it is refined to
    // (it is no further than that chord, so its own step's chord is within the sag of it).
    if (m_Segments.empty() || m_Closed || !std::isfinite(distance) || !(radius >= 0) || !std::isfinite(glm::dot(centre, centre)))
        return SplineSide::Unknown;
    const int leaves = static_cast<int>(m_LeafStarts.size());
    // Distances are kept this far from the parts' seam, well past their rounding.
    const float guard = 0.01f + 1e-4f * std::abs(distance);
    const float margin = 1e-3f * (1.f + std::max({std::abs(centre.x), std::abs(centre.y), std::abs(centre.z), radius}));
    auto nearFrom = [&](int leaf) {
        float best = std::numeric_limits<float>::max();
        int segment = 0;
        float u = 0;
        ScanLeaf(leaf, centre, best, segment, u);
        return std::sqrt(best) + radius;
    };
    auto beyond = [&](float near) { return near + radius + m_ChordSag + margin; };
    const int hint = LeafAt(hintDistance);
    // Before: the leaves that end at or before `distance - guard` against the rest.
    const int split = LeafAt(distance - guard);  // its chords start at or before distance - guard
    if (split > 0 && m_LeafStarts[static_cast<std::size_t>(split)] <= distance - guard) {
        const float reach = beyond(nearFrom(std::min(hint, split - 1)));
        if (LeavesBeyond(split, leaves, centre, reach * reach)) return SplineSide::Before;
    }
    // After: the leaves that start at or after `distance + guard` against the ones before them
    // (which would win a tie, so they must be strictly further).
    const int first = LeafAt(distance + guard) + 1;
    if (first < leaves && m_LeafStarts[static_cast<std::size_t>(first)] >= distance + guard) {
        const float reach = beyond(nearFrom(std::max(hint, first)));
        if (LeavesBeyond(0, first, centre, reach * reach)) return SplineSide::After;
    }
    return SplineSide::Unknown;
}

SplineSample Spline::ProjectByFullScan(const vec3& point) const {
    if (m_Segments.empty()) return Evaluate(0);
    float best = std::numeric_limits<float>::max();
    int bestSegment = 0;
    float bestU = 0;
    for (int leaf = 0; leaf < m_LeafBase; ++leaf) ScanLeaf(leaf, point, best, bestSegment, bestU);
    return Refine(bestSegment, bestU, best, point);
}

SplineSample Spline::Refine(int segment, float chordU, float chordBest, const vec3& point) const {
    // Newton on the derivative of the squared distance, kept only when it improves.
    const Segment& s = m_Segments[static_cast<std::size_t>(segment)];
    float u = chordU;
    for (int iter = 0; iter < 8; ++iter) {
        const vec3 diff = PointAt(s, u) - point;
        const vec3 d1 = DerivativeAt(s, u);
        const float g = glm::dot(diff, d1);
        const float gd = glm::dot(d1, d1) + glm::dot(diff, SecondDerivativeAt(s, u));
        if (gd <= 1e-9f) break;
        const float next = std::clamp(u - g / gd, 0.f, 1.f);
        if (std::abs(next - u) < 1e-7f) {
            u = next;
            break;
        }
        u = next;
    }
    const vec3 refined = PointAt(s, u) - point;
    if (glm::dot(refined, refined) > chordBest) u = chordU;
    return MakeSample(segment, u, NormalizeDistance(DistanceAt(segment, u)));
}

int Spline::MeshSampleCount(double length, double spacing) {
    const double wanted = std::ceil(length / spacing);
    // Compared before converting: an infinite or NaN length has no int value.
    if (wanted >= 1 && wanted <= kMaxMeshSamples) return static_cast<int>(wanted);
    return wanted > kMaxMeshSamples ? kMaxMeshSamples : 1;
}

void Spline::SampleForMesh(float spacing, std::vector<vec3>& centres, std::vector<vec3>& ups) const {
    centres.clear();
    ups.clear();
    if (m_Segments.empty()) return;
    if (!(spacing > 0)) spacing = 1;
    const int count = MeshSampleCount(m_Length, spacing);
    centres.reserve(static_cast<std::size_t>(count) + 1);
    ups.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        // The last sample of a closed spline is taken just before the seam and snapped to the
        // first point, so the strip closes on exactly the same vertex positions.
        const float d = m_Length * static_cast<float>(i) / static_cast<float>(count);
        const SplineSample smp = (m_Closed && i == count) ? Evaluate(0) : Evaluate(std::min(d, m_Length));
        centres.push_back(smp.position);
        ups.push_back(smp.up);
    }
}

}  // namespace engine
