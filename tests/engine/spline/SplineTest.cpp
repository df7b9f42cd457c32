#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/spline/Spline.h"

using namespace engine;

namespace {

std::vector<vec3> Circle(int count, float radius) {
    std::vector<vec3> pts;
    for (int i = 0; i < count; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        pts.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    }
    return pts;
}

// A road-like S bend whose control points are spaced very unevenly: a naive parameter would
// speed up and slow down along it.
/// A road folding back and forth on itself, its legs 12 apart and rising a little.
std::vector<vec3> Hairpins() {
    std::vector<vec3> points;
    for (int i = 0; i < 40; ++i) points.push_back({(i / 4) % 2 == 0 ? 0.f : 12.f, 0.1f * static_cast<float>(i % 3), 4.f * static_cast<float>(i % 4) + 2.f * static_cast<float>(i / 8)});
    return points;
}

/// A level-length road winding left and right: many leaves of the search's tree, so a search
/// near the road settles inside its seed's window without walking the tree.
std::vector<vec3> WindingRoad() {
    std::vector<vec3> points;
    for (int i = 0; i < 60; ++i) points.push_back({6.f * std::sin(0.7f * static_cast<float>(i)), 0.2f * static_cast<float>(i % 5), 8.f * static_cast<float>(i)});
    return points;
}

std::vector<vec3> UnevenBend() { return {{0, 0, 0}, {0, 0, 2}, {0.5f, 0, 3}, {6, 0, 14}, {6, 0, 15}, {0, 0, 30}, {-1, 0, 31}}; }

void ExpectNear(const vec3& a, const vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

float BruteForceNearest(const Spline& s, const vec3& q, float& atDistance) {
    float best = 1e30f;
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        const float d = s.GetLength() * static_cast<float>(i) / n;
        const float dist = glm::length(s.GetPosition(d) - q);
        if (dist < best) {
            best = dist;
            atDistance = d;
        }
    }
    return best;
}

}  // namespace

TEST(SplineTest, PolylineLengthsPositionsAndTangentsAreExact) {
    Spline s({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, false, SplineType::Linear);
    EXPECT_FLOAT_EQ(s.GetLength(), 20.f);
    EXPECT_FLOAT_EQ(s.GetPointDistance(1), 10.f);
    EXPECT_FLOAT_EQ(s.GetPointDistance(2), 20.f);
    ExpectNear(s.GetPosition(5), {0, 0, 5}, 1e-5f);
    ExpectNear(s.GetPosition(15), {5, 0, 10}, 1e-5f);
    ExpectNear(s.GetTangent(5), axis::Forward, 1e-5f);
    ExpectNear(s.GetTangent(15), axis::Right, 1e-5f);
    ExpectNear(s.EvaluatePercent(0.75f).position, {5, 0, 10}, 1e-5f);
}

TEST(SplineTest, CatmullRomPassesThroughEveryControlPoint) {
    for (bool closed : {false, true}) {
        Spline s(UnevenBend(), closed);
        for (int i = 0; i < s.GetPointCount(); ++i) ExpectNear(s.GetPosition(s.GetPointDistance(i)), s.GetPoints()[i], 1e-3f);
    }
}

TEST(SplineTest, ArcLengthOfACircleAndEqualStepsGiveEqualChords) {
    Spline circle(Circle(12, 10), true);
    EXPECT_NEAR(circle.GetLength(), 2 * std::numbers::pi_v<float> * 10, 0.01f * 2 * std::numbers::pi_v<float> * 10);

    // Equal steps of distance must be equal lengths of curve, however unevenly the control
    // points lie. The curve between two distances is measured as a fine polyline of its points.
    for (bool closed : {false, true}) {
        Spline s(UnevenBend(), closed);
        const float h = 0.5f;
        for (float d = 0; d + h <= s.GetLength(); d += 0.37f) {
            float arc = 0;
            for (int k = 0; k < 50; ++k)
                arc += glm::length(s.GetPosition(d + h * static_cast<float>(k + 1) / 50) - s.GetPosition(d + h * static_cast<float>(k) / 50));
            EXPECT_NEAR(arc, h, 1e-3f * h) << "at distance " << d << (closed ? " (closed)" : " (open)");
        }
    }
}

TEST(SplineTest, DistancesWrapOnClosedAndClampOnOpenSplines) {
    Spline closed(Circle(8, 5), true);
    const float l = closed.GetLength();
    ExpectNear(closed.GetPosition(l + 1), closed.GetPosition(1), 1e-3f);
    ExpectNear(closed.GetPosition(-1), closed.GetPosition(l - 1), 1e-3f);
    EXPECT_NEAR(closed.NormalizeDistance(2 * l + 0.5f), 0.5f, 1e-3f);

    Spline open(UnevenBend(), false);
    ExpectNear(open.GetPosition(-3), open.GetPoints().front(), 1e-4f);
    ExpectNear(open.GetPosition(open.GetLength() + 3), open.GetPoints().back(), 1e-3f);
}

TEST(SplineTest, FrameOfAFlatCurveIsLevelAndRightHanded) {
    Spline s(UnevenBend(), false);
    for (float d = 0; d <= s.GetLength(); d += 1.3f) {
        const SplineSample smp = s.Evaluate(d);
        ExpectNear(smp.up, axis::Up, 1e-4f);
        EXPECT_NEAR(glm::dot(smp.tangent, smp.up), 0, 1e-5f);
        EXPECT_NEAR(glm::length(smp.tangent), 1, 1e-5f);
        ExpectNear(smp.Rotation() * axis::Forward, smp.tangent, 1e-4f);
        ExpectNear(smp.Rotation() * axis::Right, smp.Right(), 1e-4f);
    }
    // Heading along +z, the right-hand side is +x (the track's world left is -x).
    Spline straight({{0, 0, 0}, {0, 0, 10}}, false);
    ExpectNear(straight.Evaluate(5).Right(), axis::Right, 1e-5f);
}

TEST(SplineTest, ProjectFindsTheNearestPointOfTheCurve) {
    struct Case {
        const char* name;
        bool closed;
        vec3 query;
    };
    const Case cases[] = {
        {"beside the first bend", false, {3, 0, 5}},
        {"inside the S", false, {2, 1, 20}},
        {"far off to the side", false, {-40, 0, 12}},
        {"before the start", false, {0, 0, -5}},
        {"past the end", false, {-5, 0, 40}},
        {"near the seam of a loop", true, {-0.4f, 0, 15.5f}},
        {"in the middle of a loop", true, {3, 0, 15}},
    };
    for (const Case& c : cases) {
        Spline s(UnevenBend(), c.closed);
        float expectedDistance = 0;
        const float expected = BruteForceNearest(s, c.query, expectedDistance);
        const SplineSample got = s.Project(c.query);
        EXPECT_NEAR(glm::length(got.position - c.query), expected, 2e-3f) << c.name;
        ExpectNear(s.GetPosition(got.distance), got.position, 2e-3f);
        EXPECT_NEAR(got.percent, got.distance / s.GetLength(), 1e-5f) << c.name;
    }
}

// The search skips segments whose bounds are farther than its best so far: on a long winding
// road with hairpins (many segments, parts of it close to each other) it must still find the
// nearest point wherever it lies, and on a tie between two parts the first along the road.
TEST(SplineTest, ProjectOnALongWindingRoadFindsTheNearestPartOfIt) {
    std::vector<vec3> road;
    for (int i = 0; i < 40; ++i) road.push_back({(i / 4) % 2 == 0 ? 0.f : 12.f, 0.1f * static_cast<float>(i % 3), 4.f * static_cast<float>(i % 4) + 2.f * static_cast<float>(i / 8)});
    Spline s(road, false);
    ASSERT_GT(s.GetSegmentCount(), 30);
    for (int i = 0; i < 60; ++i) {
        const vec3 query(-3.f + 0.3f * static_cast<float>(i), 0.5f, 0.29f * static_cast<float>(i));
        float expectedDistance = 0;
        const float expected = BruteForceNearest(s, query, expectedDistance);
        EXPECT_NEAR(glm::length(s.Project(query).position - query), expected, 2e-3f) << "query " << i;
    }
    const Spline twoWay({{-5, 0, 0}, {5, 0, 0}, {5, 0, 0.001f}, {-5, 0, 0.001f}}, false, SplineType::Linear);
    EXPECT_NEAR(twoWay.Project({0, 3, 0.0005f}).distance, 5, 1e-3f) << "the first of two equally near parts";
}

TEST(SplineTest, APointOnTheCurveProjectsOntoItself) {
    Spline s(UnevenBend(), false);
    for (float d : {0.f, 1.f, 7.5f, 16.f, 29.f, s.GetLength()}) {
        const SplineSample on = s.Evaluate(d);
        EXPECT_NEAR(s.Project(on.position).distance, d, 2e-3f);
    }
    // Beside the road where it bends gently, the nearest point is straight across.
    for (float d : {1.f, 7.5f, 10.f, 22.f}) {
        const SplineSample on = s.Evaluate(d);
        EXPECT_NEAR(s.Project(on.position + 0.5f * on.Right()).distance, d, 1e-2f) << "offset sideways at " << d;
        EXPECT_NEAR(s.Project(on.position - 0.5f * on.Right() + vec3(0, 1, 0)).distance, d, 1e-2f) << "offset left and up at " << d;
    }
}

TEST(SplineTest, MeshSamplesAreEvenlySpacedAndCloseALoop) {
    Spline open(UnevenBend(), false);
    std::vector<vec3> centres, ups;
    open.SampleForMesh(1.f, centres, ups);
    ASSERT_EQ(centres.size(), ups.size());
    EXPECT_EQ(centres.size(), static_cast<std::size_t>(std::ceil(open.GetLength())) + 1);
    ExpectNear(centres.front(), open.GetPoints().front(), 1e-4f);
    ExpectNear(centres.back(), open.GetPoints().back(), 1e-3f);
    for (std::size_t i = 1; i < centres.size(); ++i) EXPECT_LE(glm::length(centres[i] - centres[i - 1]), 1.f + 1e-3f);

    Spline loop(Circle(6, 4), true);
    loop.SampleForMesh(0.5f, centres, ups);
    EXPECT_EQ(centres.front(), centres.back());
}

TEST(SplineTest, DegenerateInputGivesFiniteAnswers) {
    Spline empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetLength(), 0);
    ExpectNear(empty.Evaluate(3).position, vec3(0), 0);

    Spline one({{1, 2, 3}}, false);
    EXPECT_FALSE(one.IsValid());
    ExpectNear(one.Evaluate(1).position, {1, 2, 3}, 0);
    ExpectNear(one.Project({5, 5, 5}).position, {1, 2, 3}, 0);

    Spline twice({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {3, 0, 8}}, false);
    for (float d = 0; d <= twice.GetLength(); d += 0.25f) {
        const SplineSample smp = twice.Evaluate(d);
        EXPECT_TRUE(std::isfinite(smp.position.x + smp.position.z + smp.tangent.x + smp.tangent.z + smp.up.y)) << d;
    }

    Spline vertical({{0, 0, 0}, {0, 10, 0}}, false);
    const SplineSample up = vertical.Evaluate(5);
    EXPECT_NEAR(glm::dot(up.up, up.tangent), 0, 1e-5f);
    EXPECT_NEAR(glm::length(up.up), 1, 1e-5f);
}

// The nearest-point search walks a tree of boxes around the chords and skips what is further
// than its best so far; started from a hint it seeds that bound elsewhere, and on a long curve
// it scans only the leaves around the seed when the seed's clearance shows that nothing outside
// them can be nearer (the winding road and the big loop; near the loop's seam and between the
// hairpins' legs it cannot tell, and walks the tree). Either way it must
// land on exactly the chord a scan of every chord finds (the first of equally near ones), so
// every answer is compared bit for bit with the full scan, with hints right, wrong and absurd.
TEST(SplineTest, TheTreeSearchAndEveryHintGiveTheFullScansAnswer) {
    struct Case {
        const char* name;
        Spline spline;
    };
    const Case cases[] = {
        {"an open S bend", Spline(UnevenBend(), false)},
        {"the S bend closed", Spline(UnevenBend(), true)},
        {"a loop", Spline(Circle(9, 12), true)},
        {"hairpins", Spline(Hairpins(), false)},
        {"a winding road", Spline(WindingRoad(), false)},
        {"a big loop", Spline(Circle(40, 60), true)},
        {"a polyline", Spline({{0, 0, 0}, {0, 0, 10}, {7, 0, 12}, {7, 0, 0}}, false, SplineType::Linear)},
    };
    for (const Case& c : cases) {
        const Spline& s = c.spline;
        const float length = s.GetLength();
        const float hints[] = {0, length, length * 0.5f, -50, 1e9f, std::nanf("")};
        int compared = 0;
        for (float d = -3; d <= length + 3; d += 0.37f) {
            const SplineSample on = s.Evaluate(d);
            // Past the ends of an open curve the points run on along its end tangents.
            const vec3 base = d < 0 || d > length ? on.position + (d < 0 ? d : d - length) * on.tangent : on.position;
            for (const vec3& offset : {vec3(0), 2.5f * on.Right(), -4.f * on.Right() + vec3(0, 1.5f, 0), vec3(0, 7, 0), 9.f * on.Right()}) {
                const vec3 q = base + offset;
                const SplineSample full = s.ProjectByFullScan(q);
                EXPECT_TRUE(s.Project(q) == full) << c.name << " at " << d;
                EXPECT_TRUE(s.ProjectNear(q, full.distance) == full) << c.name << " at " << d << ", hint on the answer";
                EXPECT_TRUE(s.ProjectNear(q, d + 6) == full) << c.name << " at " << d << ", hint ahead";
                for (float hint : hints) EXPECT_TRUE(s.ProjectNear(q, hint) == full) << c.name << " at " << d << ", hint " << hint;
                ++compared;
            }
        }
        EXPECT_GT(compared, 50) << c.name;
    }
}

// Two legs of a U exactly as near as each other: the first along the curve wins, even when the
// hint points at the second, and a seam point of a loop is found from a hint across the seam.
TEST(SplineTest, EquallyNearPartsGoToTheFirstWhateverTheHint) {
    const Spline u({{-2, 0, 0}, {-2, 0, 10}, {2, 0, 10}, {2, 0, 0}}, false, SplineType::Linear);
    const vec3 middle(0, 0, 5);
    const SplineSample full = u.ProjectByFullScan(middle);
    EXPECT_FLOAT_EQ(full.distance, 5) << "on the first leg";
    for (float hint : {0.f, 5.f, 14.f, 19.f, 24.f}) EXPECT_TRUE(u.ProjectNear(middle, hint) == full) << "hint " << hint;
    EXPECT_TRUE(u.Project(middle) == full);

    const Spline loop(Circle(8, 10), true);
    for (const vec3& q : {vec3(0.01f, 0, 10.5f), vec3(-0.01f, 0, 9.5f), vec3(0, 0, 10)}) {
        const SplineSample seam = loop.ProjectByFullScan(q);
        for (float hint : {0.f, loop.GetLength() - 0.1f, loop.GetLength() + 0.2f, -0.3f}) EXPECT_TRUE(loop.ProjectNear(q, hint) == seam) << "hint " << hint;
    }
    const Spline nothing;
    EXPECT_TRUE(nothing.ProjectNear({1, 2, 3}, 4) == nothing.Project({1, 2, 3}));
}

// SideOf lets a thing be passed over without measuring it, so whatever side it names must be
// where every point of the ball projects; it may only say Unknown where it cannot be sure.
// Balls big and small, on and off the curve, are checked against the projections of points
// all over them (the centre, the far ends of each axis and the diagonals), with hints right
// and wrong, on curves that bend back near themselves.
TEST(SplineTest, ASideNamedForABallIsWhereAllOfItProjects) {
    struct Case {
        const char* name;
        Spline spline;
        int toldAtLeastOneIn;  // named >= unknown / this
    };
    const Case cases[] = {
        {"an open S bend", Spline(UnevenBend(), false), 5},
        {"hairpins", Spline(Hairpins(), false), 20},
        {"a long straight", Spline({{0, 0, 0}, {0, 0, 100}, {0, 0, 200}}, false), 5},
        {"a polyline U", Spline({{-2, 0, 0}, {-2, 0, 10}, {2, 0, 10}, {2, 0, 0}}, false, SplineType::Linear), 1 << 30},
    };
    std::vector<vec3> around;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || y != 0 || z != 0) around.push_back(glm::normalize(vec3(x, y, z)));
    for (const Case& c : cases) {
        const Spline& s = c.spline;
        const float length = s.GetLength();
        int named = 0, unknown = 0;  // of the sides asked
        for (float d = 0; d <= length; d += 0.83f) {
            const SplineSample on = s.Evaluate(d);
            for (const vec3& offset : {vec3(0), 1.5f * on.Right(), -3.f * on.Right() + vec3(0, 1, 0), 6.f * on.Right()}) {
                const vec3 centre = on.position + offset;
                for (float radius : {0.f, 0.4f, 1.5f}) {
                    std::vector<float> projected = {s.Project(centre).distance};
                    for (const vec3& way : around) projected.push_back(s.Project(centre + radius * way).distance);
                    const auto [lowest, highest] = std::minmax_element(projected.begin(), projected.end());
                    for (float at : {d - 12.f, d - 3.f, d - 0.5f, d, d + 0.5f, d + 3.f, d + 12.f}) {
                        for (float hint : {d, d + 20.f, -5.f}) {
                            const SplineSide side = s.SideOf(centre, radius, at, hint);
                            if (side == SplineSide::Unknown) {
                                ++unknown;
                                continue;
                            }
                            ++named;
                            if (side == SplineSide::Before) EXPECT_LT(*highest, at) << c.name << " at " << d << " radius " << radius << ", before " << at;
                            else EXPECT_GT(*lowest, at) << c.name << " at " << d << " radius " << radius << ", after " << at;
                        }
                    }
                }
            }
        }
        // It is of use where the parts asked about are apart: a good share on the bend and the
        // straight, some between the hairpins; never on the U (a single leaf of the tree).
        EXPECT_GE(named, unknown / c.toldAtLeastOneIn) << c.name;
    }
    // A closed curve has no before and after; nor has a curve without length or a NaN ball.
    const Spline loop(Circle(8, 10), true);
    EXPECT_EQ(loop.SideOf({0, 0, 10}, 0.5f, 40, 0), SplineSide::Unknown);
    EXPECT_EQ(Spline().SideOf({0, 0, 0}, 1, 5, 0), SplineSide::Unknown);
    const Spline straight({{0, 0, 0}, {0, 0, 100}}, false);
    EXPECT_EQ(straight.SideOf({0, 0, 10}, 1, 50, 10), SplineSide::Before);
    EXPECT_EQ(straight.SideOf({0, 0, 90}, 1, 50, 90), SplineSide::After);
    EXPECT_EQ(straight.SideOf({0, 0, 50}, 1, 50, 50), SplineSide::Unknown);
    EXPECT_EQ(straight.SideOf({0, std::nanf(""), 10}, 1, 50, 10), SplineSide::Unknown);
    EXPECT_EQ(straight.SideOf({0, 0, 10}, std::nanf(""), 50, 10), SplineSide::Unknown);
}
