/*
 * Drives followers along paths in a test world and checks where they end up, with expected places
 * worked out by hand from speed, time and path length. Most tests build a path and a follower in
 * code, then either step frames of 0.02 s, call Advance for a longer stretch at once, or use
 * setters that place the object immediately. The junction tests add a fork where a selector
 * component or a callback picks the point to continue from. The last test builds the same kind of
 * fork from scene text, so that references between components are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplineJunction.h"
#include "engine/spline/SplinePath.h"

using namespace engine;

namespace testkit {
/// Picks the junction's point number `index` (what the game's connection selector does).
class PickPointSelector final : public JunctionSelector {
    RS_CLASS(PickPointSelector, JunctionSelector)
public:
    // Used unchecked as an index into the junction's points, so it must be within that list.
    int index = 0;
    // Counts the questions, so a test can tell a fork asked about once from one asked about again
    // on later frames.
    int asked = 0;
    // Ignores the follower and the point it arrived at. Answering with the point on the follower's
    // current path means staying on that path.
    SplinePointRef SelectConnectedControlPoint(PathFollower&, const SplineJunction& junction, const SplinePointRef&) override {
        ++asked;
        return junction.GetPoints()[static_cast<std::size_t>(index)];
    }
};
}  // namespace testkit
// The scene test at the end creates this component by the type name given here.
RS_REGISTER(testkit::PickPointSelector, "PickPointSelector") {}

namespace {

using testkit::PickPointSelector;

// The tolerance holds for each axis separately, not for the distance between the two points.
void ExpectNear(const vec3& a, const vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class PathFollowerTest : public testkit::TestWorld {
protected:
    // Fields are written straight into a live component; the path notices such edits at its next
    // query, so no rebuild call is needed here. With the default Catmull-Rom type, points in a
    // straight row still give a straight path.
    SplinePath* MakePath(std::vector<vec3> points, bool closed = false, SplineType type = SplineType::CatmullRom) {
        auto* path = MakeObject("Path")->AddComponent<SplinePath>();
        path->m_Points = std::move(points);
        path->m_Closed = closed;
        path->m_Type = type;
        return path;
    }
    // The follower starts at distance 0, heading forward. Tests that only place it with setters
    // pass a speed of 0, so that stepping does not carry it off.
    PathFollower* MakeFollower(SplinePath* path, float speed) {
        auto* f = MakeObject("Runner")->AddComponent<PathFollower>();
        f->SetPath(path);
        f->SetSpeed(speed);
        return f;
    }
    // Neighbouring points lie between 1 and about 16 units apart. A follower that spent equal time
    // on each segment would visibly change speed here.
    static std::vector<vec3> Bend() { return {{0, 0, 0}, {0, 0, 2}, {0.5f, 0, 3}, {6, 0, 14}, {6, 0, 15}, {0, 0, 30}, {-1, 0, 31}}; }
};

// The world-space curve is kept between queries and rebuilt when anything it is made of changes,
// the fields edited directly included; a query with nothing changed rebuilds nothing.
TEST_F(PathFollowerTest, APathsCurveIsRebuiltExactlyWhenItsPointsFlagsOrPoseChange) {
    SplinePath* path = MakePath(Bend());
    const std::uint64_t first = path->GetRevision();
    path->Project({1, 0, 5});
    path->Evaluate(3);
    EXPECT_EQ(path->GetRevision(), first) << "queries alone";
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // The edits build on each other in this order: the point taken away is the one added just
    // before, and the path is already closed when it becomes straight-lined.
    const Edit edits[] = {
        {"a point moved", [&] { path->m_Points[3].x += 0.5f; }},
        {"a point added", [&] { path->m_Points.push_back({-2, 0, 40}); }},
        {"a point taken away", [&] { path->m_Points.pop_back(); }},
        {"closed", [&] { path->m_Closed = true; }},
        {"made straight-lined", [&] { path->m_Type = SplineType::Linear; }},
        {"its object moved", [&] { path->GetTransform().SetPosition({0, 0, 3}); }},
    };
    std::uint64_t revision = path->GetRevision();
    for (const Edit& e : edits) {
        const float before = path->GetLength();
        e.apply();
        // Asking for the revision is itself what notices the edit. It must rise by exactly one, so
        // an edit costs one rebuild, and the repeated question below must cost none.
        EXPECT_EQ(path->GetRevision(), revision + 1) << e.name;
        revision = path->GetRevision();
        EXPECT_EQ(path->GetRevision(), revision) << e.name << ", asked again";
        // Moving the object shifts the whole curve without changing its length, so the length
        // cannot show that edit.
        if (std::string(e.name) != "its object moved") {
            EXPECT_NE(path->GetLength(), before) << e.name;
        }
    }
    // Changes are found by comparing values, so a write that alters nothing must not cause a
    // rebuild.
    path->m_Points[2] = path->m_Points[2];
    EXPECT_EQ(path->GetRevision(), revision) << "a point set to its own value";
}

TEST_F(PathFollowerTest, SpeedIsUniformAlongCurvesInUnitsPerSecond) {
    SplinePath* path = MakePath(Bend());
    PathFollower* f = MakeFollower(path, 5);
    vec3 last = f->GetTransform().GetPosition();
    for (int frame = 0; frame < 100; ++frame) {  // 2 s at 0.02 s a frame: 10 units, past every bend
        Step();
        const vec3 now = f->GetTransform().GetPosition();
        // This measures the straight line between two frames, which on a bend is slightly shorter
        // than the 0.1 units travelled along the curve; the tolerance absorbs that.
        EXPECT_NEAR(glm::length(now - last), 5 * 0.02f, 1e-3f) << "frame " << frame;
        last = now;
    }
    EXPECT_NEAR(f->GetDistance(), 10, 1e-3f);
}

TEST_F(PathFollowerTest, BackwardDirectionTravelsBackButKeepsFacingAlongThePath) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 20}});
    PathFollower* f = MakeFollower(path, 4);
    f->SetDistance(10);
    f->SetDirection(FollowDirection::Backward);
    // 50 frames are one second: 10 - 4 = 6. The 25 frames forward further down add 2 again, giving
    // 8.
    Step(50);
    EXPECT_NEAR(f->GetDistance(), 6, 1e-3f);
    ExpectNear(f->GetTransform().GetPosition(), {0, 0, 6}, 1e-3f);
    // Direction only changes the sign of the travel; the rotation still comes from the path's
    // tangent.
    ExpectNear(f->GetTransform().Forward(), axis::Forward, 1e-4f);
    f->SetDirection(FollowDirection::Forward);
    Step(25);
    EXPECT_NEAR(f->GetDistance(), 8, 1e-3f);
}

TEST_F(PathFollowerTest, OffsetPlacesTheObjectBesideAndAboveTheCurve) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}});
    PathFollower* f = MakeFollower(path, 0);
    // At this distance the path has begun to turn, so its right-hand side is no longer world +x
    // and an offset applied along world axes would fail.
    f->SetDistance(12);
    const SplineSample on = path->Evaluate(12);
    struct Case {
        // The angle is in degrees, measured from up towards the right: x = radius * sin(angle), y
        // = radius * cos(angle). So radius 1.5 at -90 gives (-1.5, 0), and the square root of 2 at
        // 45 gives (1, 1).
        float radius, angle;
        vec3 expected;  // relative to the curve, in its frame: (right, up, 0)
        vec2 offset;
    };
    const Case cases[] = {
        {2, 0, {0, 2, 0}, {0, 2}},
        {2, 90, {2, 0, 0}, {2, 0}},
        {1.5f, -90, {-1.5f, 0, 0}, {-1.5f, 0}},
        {std::sqrt(2.f), 45, {1, 1, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        f->SetOffsetRadius(c.radius);
        f->SetOffsetAngle(c.angle);
        const vec3 want = on.position + c.expected.x * on.Right() + c.expected.y * on.up;
        ExpectNear(f->GetTransform().GetPosition(), want, 1e-3f);
        EXPECT_NEAR(f->GetOffset().x, c.offset.x, 1e-4f);
        EXPECT_NEAR(f->GetOffset().y, c.offset.y, 1e-4f);
        // The same offset given as x and y must lead back to the same radius and leave the object
        // in the same place.
        f->SetOffset(c.offset);
        EXPECT_NEAR(f->GetOffsetRadius(), c.radius, 1e-4f);
        ExpectNear(f->GetTransform().GetPosition(), want, 1e-3f);
    }
}

TEST_F(PathFollowerTest, PositionIsSetAndReadInEitherMode) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 40}}, false, SplineType::Linear);
    PathFollower* f = MakeFollower(path, 0);
    // By default a position is a distance in units, so 10 on this 40-unit path is a quarter of the
    // way. In Relative mode below it is a fraction, and 0.5 means 20 units.
    f->SetPosition(10);
    ExpectNear(f->GetTransform().GetPosition(), {0, 0, 10}, 1e-4f);
    EXPECT_NEAR(f->GetPercent(), 0.25f, 1e-5f);

    f->m_PositionMode = PathPositionMode::Relative;
    f->SetPosition(0.5f);
    ExpectNear(f->GetTransform().GetPosition(), {0, 0, 20}, 1e-4f);
    EXPECT_NEAR(f->GetDistance(), 20, 1e-4f);
    f->SetSpeed(8);
    Step(50);
    EXPECT_NEAR(f->GetPosition(), 0.7f, 1e-4f);  // 8 units more, kept as a fraction of 40
}

TEST_F(PathFollowerTest, ADisabledFollowerHoldsItsPlace) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
    PathFollower* f = MakeFollower(path, 10);
    Step(10);
    const float d = f->GetDistance();
    f->SetEnabled(false);
    Step(20);
    // Exactly equal, since a disabled follower does not move at all. Once enabled it goes on from
    // there: ten frames at speed 10 add 2 units, and the 20 missed frames are not made up.
    EXPECT_FLOAT_EQ(f->GetDistance(), d);
    f->SetEnabled(true);
    Step(10);
    EXPECT_NEAR(f->GetDistance(), d + 2, 1e-3f);
}

TEST_F(PathFollowerTest, AStandingFollowerLeavesItsPoseAloneUntilSomethingMovesIt) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}}, false, SplineType::Linear);
    PathFollower* f = MakeFollower(path, 0);
    f->SetDistance(3);
    Step();
    Transform& t = f->GetTransform();
    // The world matrix is asked for before the version is read, so that anything this query
    // settles is not counted against the idle steps.
    t.LocalToWorld();
    const std::uint64_t version = t.GetVersion();
    Step(5);
    EXPECT_EQ(t.GetVersion(), version);  // nothing to resync for physics or rendering
    t.SetPosition({5, 5, 5});  // moved from outside: put back on the path
    Step();
    ExpectNear(t.GetPosition(), {0, 0, 3}, 1e-5f);
    // Speed is 0 and the distance is still 3, so the follower has to react to the path's own
    // movement.
    path->GetTransform().SetPosition({1, 0, 0});  // the path moved
    Step();
    ExpectNear(t.GetPosition(), {1, 0, 3}, 1e-5f);
}

TEST_F(PathFollowerTest, EndOfAnOpenPath) {
    struct Case {
        PathEndBehaviour behaviour;
        float expectedDistance;
        FollowDirection expectedDirection;
        bool atEnd;
        // Only Stop reports the end, and only once, although the follower arrives after 2.5
        // seconds and then stands there for 25 more frames.
        int endCalls;
    };
    // 10 units long, 4 units a second, 3 seconds: 12 units of travel.
    const Case cases[] = {
        {PathEndBehaviour::Stop, 10, FollowDirection::Forward, true, 1},
        {PathEndBehaviour::Loop, 2, FollowDirection::Forward, false, 0},
        {PathEndBehaviour::PingPong, 8, FollowDirection::Backward, false, 0},
    };
    for (const Case& c : cases) {
        SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
        PathFollower* f = MakeFollower(path, 4);
        f->m_EndBehaviour = c.behaviour;
        int calls = 0;
        f->onEndReached = [&](PathFollower&) { ++calls; };
        Step(150);
        EXPECT_NEAR(f->GetDistance(), c.expectedDistance, 1e-3f);
        EXPECT_EQ(f->GetDirection(), c.expectedDirection);
        EXPECT_EQ(f->IsAtEnd(), c.atEnd);
        EXPECT_EQ(calls, c.endCalls);
        // The callback refers to this pass's `calls`, which goes out of scope here, so the
        // follower must not live on into the next case's steps. It goes before the path it points
        // to.
        DestroyNow(&f->GetGameObject());
        DestroyNow(&path->GetGameObject());
    }
}

TEST_F(PathFollowerTest, AStoppedFollowerLeavesTheEndWhenSentBack) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    PathFollower* f = MakeFollower(path, 5);
    // Three seconds at 5 units a second would be 15 units, so the follower has been standing at 10
    // for a while. One second backward then brings it to 5.
    Step(150);
    ASSERT_TRUE(f->IsAtEnd());
    f->SetDirection(FollowDirection::Backward);
    Step(50);
    EXPECT_FALSE(f->IsAtEnd());
    EXPECT_NEAR(f->GetDistance(), 5, 1e-3f);
}

TEST_F(PathFollowerTest, AClosedPathWrapsAround) {
    SplinePath* path = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, SplineType::Linear);
    PathFollower* f = MakeFollower(path, 10);
    // The closing leg from the last point to the first counts towards the length, which makes it
    // 40 and not 30. After 50 units the follower is 10 into its second lap, on the second corner.
    Step(250);  // 50 units on a 40-unit loop
    EXPECT_NEAR(f->GetDistance(), 10, 1e-3f);
    ExpectNear(f->GetTransform().GetPosition(), {10, 0, 0}, 1e-3f);
}

// Main road A runs along +z; branch B leaves A's middle point towards +x.
class JunctionTest : public PathFollowerTest {
protected:
    // Both paths are straight-lined, so distances can be read off the coordinates. The follower
    // starts at 8, two units before the fork at (0, 0, 10), and one second at speed 5 carries it
    // across.
    void SetUp() override {
        PathFollowerTest::SetUp();
        a = MakePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false, SplineType::Linear);
        b = MakePath({{0, 0, 10}, {10, 0, 10}}, false, SplineType::Linear);
        junction = MakeObject("Junction")->AddComponent<SplineJunction>();
        // The order matters to the tests: index 0 is the road's middle point and index 1 is the
        // start of the branch.
        junction->SetPoints({{Ref<SplinePath>(a), 1}, {Ref<SplinePath>(b), 0}});
        follower = MakeFollower(a, 5);
        follower->SetDistance(8);
    }
    SplinePath *a = nullptr, *b = nullptr;
    SplineJunction* junction = nullptr;
    PathFollower* follower = nullptr;
};

TEST_F(JunctionTest, TheSelectorChoosesTheBranchAndTheRestOfTheFrameCarriesOn) {
    auto* selector = MakeObject("Selector")->AddComponent<PickPointSelector>();
    selector->index = 1;
    follower->m_JunctionSelector = selector;
    // One whole second in a single call makes the crossing fall inside the step, so the travel
    // left after the fork must be spent on the new path.
    follower->Advance(1);  // 2 units to the junction, 3 more on the branch
    EXPECT_EQ(selector->asked, 1);
    EXPECT_EQ(follower->GetPath(), b);
    EXPECT_NEAR(follower->GetDistance(), 3, 1e-4f);
    ExpectNear(follower->GetTransform().GetPosition(), {3, 0, 10}, 1e-4f);
    ExpectNear(follower->GetTransform().Forward(), axis::Right, 1e-4f);
    Step(10);
    EXPECT_EQ(selector->asked, 1);  // the start point of the branch is not a new junction
}

TEST_F(JunctionTest, StayingOnTheRoadKeepsTheFollowerOnItsPath) {
    auto* selector = MakeObject("Selector")->AddComponent<PickPointSelector>();
    selector->index = 0;
    follower->m_JunctionSelector = selector;
    follower->Advance(1);
    EXPECT_EQ(follower->GetPath(), a);
    // 8 + 5 = 13: stopping to ask at the fork costs no travel, and going on along the same path
    // does not raise the question twice.
    EXPECT_NEAR(follower->GetDistance(), 13, 1e-4f);
    EXPECT_EQ(selector->asked, 1);
}

TEST_F(JunctionTest, WithoutASelectorTheCallbackIsAskedAndAbsentBothItStays) {
    follower->Advance(1);
    EXPECT_EQ(follower->GetPath(), a);

    // Put back before the fork, so the same crossing is repeated, now with a callback and still no
    // selector.
    follower->SetDistance(8);
    int calls = 0;
    follower->junctionCallback = [&](PathFollower&, const SplineJunction& j, const SplinePointRef&) {
        ++calls;
        return j.GetPoints()[1];
    };
    follower->Advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(follower->GetPath(), b);
}

TEST_F(JunctionTest, ADisabledJunctionIsNotAsked) {
    int calls = 0;
    follower->junctionCallback = [&](PathFollower&, const SplineJunction& j, const SplinePointRef&) {
        ++calls;
        return j.GetPoints()[1];
    };
    // The callback would send the follower onto the branch, so staying on the road shows that the
    // fork was passed without a question.
    junction->SetEnabled(false);
    follower->Advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(follower->GetPath(), a);
}

TEST_F(PathFollowerTest, APathMovedWithItsObjectIsFollowedInWorldSpace) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}}, false, SplineType::Linear);
    path->GetTransform().SetPosition({5, 1, 0});
    PathFollower* f = MakeFollower(path, 0);
    f->SetDistance(4);
    ExpectNear(f->GetTransform().GetPosition(), {5, 1, 4}, 1e-4f);
    path->GetTransform().SetEulerAngles({0, 90, 0});  // now runs along +x from (5, 1, 0)
    // Places the follower again without a frame having to pass. Four units along the turned path
    // is (5 + 4, 1, 0).
    f->Apply();
    ExpectNear(f->GetTransform().GetPosition(), {9, 1, 0}, 1e-4f);
    // The nearest point is (7, 1, 0), straight across from the query and 2 units from the path's
    // start at (5, 1, 0).
    const SplineSample near = path->Project({7, 3, 2});
    EXPECT_NEAR(near.distance, 2, 1e-3f);
    ExpectNear(near.Rotation() * axis::Forward, axis::Right, 1e-4f);
}

TEST_F(PathFollowerTest, ASceneWiresPathFollowerAndJunctionByReference) {
    // The layout of JunctionTest written as scene text, with the branch leading to -x. Each "ref"
    // names the "id" of a component on another object.
    World().GetScenes().RegisterSceneText("Track", R"({ "objects": [
        { "name": "Road", "components": [ { "type": "SplinePath", "id": "road", "m_Type": "Linear",
            "m_Points": [[0,0,0],[0,0,10],[0,0,20]] } ] },
        { "name": "Branch", "components": [ { "type": "SplinePath", "id": "branch", "m_Type": "Linear",
            "m_Points": [[0,0,10],[-10,0,10]] } ] },
        { "name": "Fork", "components": [ { "type": "SplineJunction",
            "m_Points": [ { "m_Path": {"ref": "road"}, "m_Point": 1 }, { "m_Path": {"ref": "branch"}, "m_Point": 0 } ] } ] },
        { "name": "Chooser", "components": [ { "type": "PickPointSelector", "id": "chooser" } ] },
        { "name": "Runner", "components": [ { "type": "PathFollower", "m_Path": {"ref": "road"}, "m_Speed": 5,
            "m_Position": 9, "m_OffsetRadius": 0.5, "m_JunctionSelector": {"ref": "chooser"} } ] } ] })");
    std::string error;
    ASSERT_NE(World().GetScenes().LoadNow("Track", LoadSceneMode::Single, &error), nullptr) << error;
    auto* chooser = FindObjectOfType<PickPointSelector>();
    auto* f = FindObjectOfType<PathFollower>();
    ASSERT_TRUE(chooser && f);
    // The scene gives no offset angle, so the 0.5 radius points straight up and shows as y = 0.5;
    // position 9 is read as a distance.
    ExpectNear(f->GetTransform().GetPosition(), {0, 0.5f, 9}, 1e-4f);  // placed on enable
    // Set before stepping, because index 0 would keep the runner on the road.
    chooser->index = 1;
    Step(20);  // 2 units: 1 to the fork, 1 along the branch (towards -x)
    ExpectNear(f->GetTransform().GetPosition(), {-1, 0.5f, 10}, 1e-3f);
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
