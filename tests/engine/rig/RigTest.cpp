/*
 * Checks how virtual cameras compete for the real one and how they follow, aim and shake. Vcam
 * makes candidates with a priority, and Brain makes the real camera whose CameraBrain picks one
 * and copies or blends its view. Tests change priorities, targets or noise and then call Step,
 * since the rig acts on such changes when a frame runs. Results are read from the virtual camera's
 * transform, from its GetState, which includes the shake, or through Shown, which is where the
 * real camera ended up.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/RigSystem.h"
#include "engine/rig/TargetGroup.h"
#include "engine/rig/VirtualCamera.h"

using namespace engine;

namespace {

class RigTest : public testkit::TestWorld {
protected:
    // The component is enabled as soon as it is added, so the order of Vcam calls settles ties
    // between equal priorities.
    VirtualCamera* Vcam(const std::string& name, int priority, const vec3& position = vec3(0)) {
        GameObject* go = MakeObject(name);
        go->GetTransform().SetPosition(position);
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        return v;
    }
    // Pass a blend time of 0 when a test is about which camera is chosen, so the real camera
    // reaches it within the same Step.
    CameraBrain* Brain(float blendTime = 1.f, BlendCurve curve = BlendCurve::Linear) {
        GameObject* go = MakeObject("Main Camera");
        go->AddComponent<Camera>();
        auto* b = go->AddComponent<CameraBrain>();
        b->m_BlendTime = blendTime;
        b->m_BlendCurve = curve;
        return b;
    }
    // The brain sits on the object with the real Camera, so its transform is what the player sees.
    static vec3 Shown(const CameraBrain* b) { return b->GetTransform().GetPosition(); }
};

TEST_F(RigTest, TheHighestPriorityEnabledCameraIsShown) {
    CameraBrain* brain = Brain(0);
    VirtualCamera* a = Vcam("A", 10, {1, 0, 0});
    VirtualCamera* b = Vcam("B", 20, {2, 0, 0});
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), b);
    EXPECT_TRUE(b->IsLive());
    EXPECT_FALSE(a->IsLive());

    VirtualCamera* c = Vcam("C", 20, {3, 0, 0});
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), c) << "equal priorities: the one enabled last";
    c->SetEnabled(false);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), b);
    // B still has 20, so A's 30 wins although A was enabled first: priority is compared before the
    // order of enabling.
    a->SetPriority(30);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), a);
    EXPECT_EQ(Shown(brain), vec3(1, 0, 0));

    // The game's selection: the chosen camera 1, every other 0.
    for (VirtualCamera* v : {a, b, c}) v->SetPriority(v == b ? 1 : 0);
    // C is now the one enabled last but has priority 0 against B's 1, so it must not take over.
    c->SetEnabled(true);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), b);

    // Switches off the whole objects rather than the components; cameras on inactive objects must
    // drop out too.
    for (VirtualCamera* v : {a, b, c}) v->GetGameObject().SetActive(false);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), nullptr);
    EXPECT_EQ(Shown(brain), vec3(2, 0, 0)) << "with no camera to show, the real one stays put";
}

struct BlendCase {
    BlendCurve curve;
    float quarterX;  // where the camera is a quarter of the way through a 1 s blend from x 0 to x 10
};

class BlendTest : public RigTest, public ::testing::WithParamInterface<BlendCase> {};

// The first Step has no earlier view to blend from. Raising B to 20 then starts a 1 s blend: one
// step of 0.25 s gives the quarter point, and three more complete it.
TEST_P(BlendTest, TheFirstChoiceCutsALaterOneBlends) {
    CameraBrain* brain = Brain(1.f, GetParam().curve);
    Vcam("A", 10, {0, 0, 0});
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    Step(1, 0.1f);
    EXPECT_EQ(Shown(brain), vec3(0)) << "no blend into the first camera";
    EXPECT_FALSE(brain->IsBlending());

    b->SetPriority(20);
    Step(1, 0.25f);
    EXPECT_NEAR(Shown(brain).x, GetParam().quarterX, 1e-3f);
    Step(3, 0.25f);
    EXPECT_NEAR(Shown(brain).x, 10.f, 1e-4f);
    EXPECT_FALSE(brain->IsBlending());
}

// EaseInOut follows 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, so 1.5625 of the 10
// units. Cut is at the end at once, whatever the blend time.
INSTANTIATE_TEST_SUITE_P(Curves, BlendTest,
                         ::testing::Values(BlendCase{BlendCurve::Linear, 2.5f}, BlendCase{BlendCurve::EaseInOut, 1.5625f},
                                           BlendCase{BlendCurve::Cut, 10.f}));

TEST_F(RigTest, ASwitchInMidBlendStartsFromWhatIsOnScreen) {
    CameraBrain* brain = Brain(1.f);
    VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    Step(1, 0.1f);
    b->SetPriority(20);
    Step(2, 0.25f);
    EXPECT_NEAR(Shown(brain).x, 5.f, 1e-3f);
    a->SetPriority(30);  // back again, half way
    // A step of no time lets the brain notice the switch without moving the blend on, so any
    // change in position would be a jump.
    Step(1, 0.f);
    EXPECT_NEAR(Shown(brain).x, 5.f, 1e-3f) << "no jump";
    // The new blend runs from 5 to 0 over a full second, so half a second leaves 2.5. Running the
    // old blend backwards would already have reached 0 here.
    Step(2, 0.25f);
    EXPECT_NEAR(Shown(brain).x, 2.5f, 1e-3f);
    Step(2, 0.25f);
    EXPECT_NEAR(Shown(brain).x, 0.f, 1e-4f);
}

struct FollowCase {
    FollowSpace space;
    vec3 targetEuler;
    vec3 expectedOffset;  // camera position minus target position
};

class FollowTest : public RigTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, TheOffsetTurnsWithTheChosenSpace) {
    const FollowCase& c = GetParam();
    GameObject* target = MakeObject("Runner");
    target->GetTransform().SetPosition({5, 0, 20});
    target->GetTransform().SetEulerAngles(c.targetEuler);
    VirtualCamera* v = Vcam("Follow", 10);
    v->SetFollow(&target->GetTransform());
    v->m_FollowOffset = {0, 3, -6};
    v->m_FollowSpace = c.space;
    // One step is enough whatever the default damping, because a camera that has just been
    // switched on is placed without any.
    Step();
    // The target stands away from the origin, so the subtraction is needed, and a camera that
    // ignored the target's position would fail.
    const vec3 offset = v->GetTransform().GetPosition() - target->GetTransform().GetPosition();
    EXPECT_NEAR(glm::distance(offset, c.expectedOffset), 0.f, 1e-3f) << offset.x << " " << offset.y << " " << offset.z;
}

// A yaw of 90 turns +z into +x, so 6 behind becomes x -6; a yaw of 180 puts it at z +6. In the
// TargetYaw case a pitch of 30 would change the height of 3 if it were counted.
INSTANTIATE_TEST_SUITE_P(Spaces, FollowTest,
                         ::testing::Values(FollowCase{FollowSpace::World, {0, 90, 0}, {0, 3, -6}},
                                           FollowCase{FollowSpace::TargetYaw, {30, 90, 0}, {-6, 3, 0}},  // the slope is ignored
                                           FollowCase{FollowSpace::Target, {0, 180, 0}, {0, 3, 6}}));

TEST_F(RigTest, TheHeadingOffsetFollowsATargetThatTurnsAfterRunningStraight) {
    GameObject* target = MakeObject("Runner");
    target->GetTransform().SetPosition({5, 0, 20});
    target->GetTransform().SetEulerAngles({0, 90, 0});
    VirtualCamera* v = Vcam("Follow", 10);
    v->SetFollow(&target->GetTransform());
    v->m_FollowOffset = {0, 3, -6};
    v->m_FollowSpace = FollowSpace::TargetYaw;
    // No damping, so the camera must be exactly in place after each step and a heading left over
    // from the previous one shows at once.
    v->m_FollowDamping = 0;
    const auto offset = [&] { return v->GetTransform().GetPosition() - target->GetTransform().GetPosition(); };
    const struct {
        vec3 euler;
        vec3 expected;
    } turns[] = {{{0, 90, 0}, {-6, 3, 0}}, {{0, 90, 0}, {-6, 3, 0}}, {{0, 180, 0}, {0, 3, 6}}, {{20, 180, 0}, {0, 3, 6}}, {{0, 90, 0}, {-6, 3, 0}}};
    // The heading is repeated, turned, pitched without turning and turned back. The repeat lets
    // anything kept from the last frame come into use, and the turn after it fails if that is not
    // renewed.
    for (const auto& turn : turns) {
        target->GetTransform().SetEulerAngles(turn.euler);
        Step();
        EXPECT_NEAR(glm::distance(offset(), turn.expected), 0.f, 1e-3f) << turn.euler.x << " " << turn.euler.y;
    }
}

// A rig step works a target's follow turn out once for the cameras that follow it: each camera
// lands where it would have, updated on its own, bit for bit, whether the target turns, moves,
// stays, is followed in another space, or is itself a camera the step moves in between.
TEST_F(RigTest, CamerasFollowingOneTargetLandWhereEachWouldAlone) {
    GameObject* runner = MakeObject("Runner");
    GameObject* other = MakeObject("Other");
    other->GetTransform().SetPosition({-3, 0, 4});
    constexpr int kRunner = -1, kOther = -2;  // else the index of the camera followed
    // Entries 0 and 2 both follow entry 1. Entry 0 is updated before it and sees where it was last
    // frame, entry 2 after it and sees where it is now, so a result shared between them would be
    // wrong for one.
    const struct {
        const char* name;
        FollowSpace space;
        int follows;
    } setups[] = {
        {"before the camera it follows", FollowSpace::TargetYaw, 1},
        {"followed, in world axes", FollowSpace::World, kRunner},
        {"after the camera it follows", FollowSpace::TargetYaw, 1},
        {"yaw", FollowSpace::TargetYaw, kRunner},
        {"full", FollowSpace::Target, kRunner},
        {"yaw again", FollowSpace::TargetYaw, kRunner},
        {"yaw of the other", FollowSpace::TargetYaw, kOther},
        {"full of the other", FollowSpace::Target, kOther},
    };
    // The rig updates its cameras in the order they were enabled; the ones alone, by hand below.
    std::vector<VirtualCamera*> rig, alone;
    for (std::vector<VirtualCamera*>* list : {&rig, &alone}) {
        // All cameras of a list are made before any is wired up, because entry 0 follows entry 1,
        // which has to exist by then.
        for (const auto& setup : setups) list->push_back(Vcam(setup.name, 10));
        for (std::size_t i = 0; i < std::size(setups); ++i) {
            VirtualCamera* v = (*list)[i];
            const int follows = setups[i].follows;
            // An index is looked up in the camera's own list, so the cameras updated by hand
            // follow their own entry 1 and the two sets stay independent.
            v->SetFollow(follows == kRunner  ? &runner->GetTransform()
                         : follows == kOther ? &other->GetTransform()
                                             : &(*list)[static_cast<std::size_t>(follows)]->GetTransform());
            v->SetLookAt(&runner->GetTransform());
            v->m_FollowSpace = setups[i].space;
            v->m_FollowOffset = {1, 3, -6};
        }
    }
    // Disabled before the first Step, so the rig leaves them alone and the loop below is what
    // moves them.
    for (VirtualCamera* v : alone) v->SetEnabled(false);

    // In turn the runner starts, moves without turning, moves and turns, tilts on all axes, stays
    // exactly as it was, and turns the other way.
    const struct {
        vec3 position;
        vec3 euler;
    } frames[] = {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 1}, {0, 0, 0}}, {{0, 0, 2}, {0, 15, 0}}, {{0.5f, 0, 3}, {10, 30, 5}}, {{0.5f, 0, 3}, {10, 30, 5}}, {{1, 1, 4}, {0, -20, 0}}};
    for (const auto& frame : frames) {
        runner->GetTransform().SetPosition(frame.position);
        runner->GetTransform().SetEulerAngles(frame.euler);
        // This target turns in place by 7 degrees a frame, so its heading changes while its
        // position does not.
        other->GetTransform().Rotate({0, 7, 0});
        Step();
        // Must go in list order, the order in which the rig updates its own; otherwise entries 0
        // and 2 would see entry 1 at a different moment.
        for (VirtualCamera* v : alone) v->UpdateCamera(0.02f);
        for (std::size_t i = 0; i < rig.size(); ++i) {
            // Bits are compared, not a distance, so even a rounding difference from working the
            // turn out another way is caught.
            EXPECT_TRUE(SameBits(rig[i]->GetTransform().GetPosition(), alone[i]->GetTransform().GetPosition())) << setups[i].name;
            EXPECT_TRUE(SameBits(rig[i]->GetTransform().GetRotation(), alone[i]->GetTransform().GetRotation())) << setups[i].name;
        }
    }
}

TEST_F(RigTest, FollowDampingClosesTheGapOverItsTimeAndLookAtAims) {
    GameObject* target = MakeObject("Runner");
    VirtualCamera* v = Vcam("Follow", 10);
    v->SetFollow(&target->GetTransform());
    v->SetLookAt(&target->GetTransform());
    v->m_FollowOffset = {0, 3, -6};
    v->m_FollowSpace = FollowSpace::World;
    v->m_FollowDamping = 0.5f;
    // Aim without damping, so the direction check further down measures the aim itself and not a
    // lag.
    v->m_LookAtDamping = 0;
    Step(1, 0.02f);
    EXPECT_NEAR(glm::distance(v->GetTransform().GetPosition(), vec3(0, 3, -6)), 0.f, 1e-4f) << "first placed at once";

    target->GetTransform().SetPosition({10, 0, 0});
    Step(1, 0.05f);
    const float x = v->GetTransform().GetPosition().x;
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 5.f) << "damped: part of the way";
    Step(9, 0.05f);  // 0.5 s in all
    // One per cent of the 10 units is 0.1, hence the tolerance of 0.11.
    EXPECT_NEAR(v->GetTransform().GetPosition().x, 10.f, 0.11f) << "99 % of the gap in the damping time";
    const vec3 toTarget = glm::normalize(target->GetTransform().GetPosition() - v->GetTransform().GetPosition());
    // A dot product of 0.999 between unit vectors allows about 2.6 degrees.
    EXPECT_GT(glm::dot(v->GetTransform().Forward(), toTarget), 0.999f) << "looks at its target";

    v->SetEnabled(false);
    target->GetTransform().SetPosition({-20, 0, 0});
    // Off and on again makes the camera forget where it was: it jumps to x -20 instead of closing
    // a gap of about 30 units with damping.
    v->SetEnabled(true);
    Step(1, 0.05f);
    EXPECT_NEAR(v->GetTransform().GetPosition().x, -20.f, 1e-4f) << "a camera switched on takes its place at once";
}

TEST_F(RigTest, NoiseShakesWhatIsShownInProportionToTheGain) {
    CameraBrain* brain = Brain(0);
    VirtualCamera* quiet = Vcam("Quiet", 10, {0, 0, 0});
    VirtualCamera* loud = Vcam("Loud", 1, {0, 0, 0});
    auto* quietNoise = quiet->GetGameObject().AddComponent<CameraNoise>();
    auto* loudNoise = loud->GetGameObject().AddComponent<CameraNoise>();
    quietNoise->m_PositionAmplitude = loudNoise->m_PositionAmplitude = {0.5f, 0.5f, 0.5f};
    quietNoise->SetAmplitudeGain(0);
    loudNoise->SetAmplitudeGain(1);
    // Ten steps move the noise's clock on to where the loud camera's shake is clearly not zero.
    Step(10, 0.05f);
    EXPECT_EQ(quiet->GetState().position, vec3(0)) << "gain 0: still";
    // Loud is not the live camera, yet its state can be asked for and includes its shake.
    const vec3 once = loud->GetState().position;
    EXPECT_GT(glm::length(once), 1e-3f);
    EXPECT_EQ(loud->GetTransform().GetPosition(), vec3(0)) << "the noise shakes the view, not the camera object";

    loudNoise->SetAmplitudeGain(2);
    loudNoise->SetFrequencyGain(0);  // hold the noise's time still
    Step(1, 0.05f);
    // With the clock held, the same noise sample is scaled by 2 instead of 1. The camera stands at
    // the origin, so the whole position is shake and simply doubles.
    EXPECT_NEAR(glm::distance(loud->GetState().position, once * 2.f), 0.f, 1e-5f);

    // Quiet has been live throughout with priority 10 against 1, so turning up its gain must reach
    // the real camera in the next frame.
    quietNoise->SetAmplitudeGain(1);
    Step(1, 0.05f);
    EXPECT_EQ(Shown(brain), quiet->GetState().position) << "the real camera shows the shake";
    EXPECT_NE(Shown(brain), vec3(0));
}

TEST_F(RigTest, ACameraNobodyShowsKeepsItsShakeInStepForWhenItComesOn) {
    // The shake of a camera off screen is worked out only when it is looked at; its clock runs
    // all along, so the frame it comes on it shows what it would have shown had it been on.
    CameraBrain* brain = Brain(0);
    Vcam("Shown", 10, {0, 0, 0});
    VirtualCamera* hidden = Vcam("Hidden", 1, {1, 2, 3});
    auto* noise = hidden->GetGameObject().AddComponent<CameraNoise>();
    // Has no virtual camera on its object; its clock is moved by hand below.
    auto* reference = MakeObject("Reference")->AddComponent<CameraNoise>();
    noise->m_PositionAmplitude = reference->m_PositionAmplitude = {0.5f, 0.5f, 0.5f};
    // Seed and amplitude have to match, or the two would shake differently at the same moment.
    noise->m_Seed = reference->m_Seed = 3;
    // The hidden camera's state is deliberately not read during these steps, since looking at it
    // would work the shake out early.
    Step(5, 0.05f);
    EXPECT_FALSE(hidden->IsLive());
    hidden->SetPriority(20);
    Step(1, 0.05f);
    ASSERT_EQ(brain->GetLiveCamera(), hidden);

    // Starts from the plain transform, which the noise leaves alone; AddTo then puts the shake on
    // top.
    CameraState expected{hidden->GetTransform().GetPosition(), hidden->GetTransform().GetRotation(), hidden->m_FieldOfView};
    // Six advances match the five steps off screen plus the one in which the camera came on.
    for (int frame = 0; frame < 6; ++frame) reference->Advance(0.05f);
    reference->AddTo(expected);
    EXPECT_EQ(Shown(brain), expected.position);
    EXPECT_EQ(hidden->GetState().position, expected.position) << "a second look adds nothing more";
    EXPECT_EQ(hidden->GetState().rotation, expected.rotation);
}

TEST_F(RigTest, TargetGroupCentreIsTheWeightedMeanOfItsLiveMembers) {
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    GameObject* c = MakeObject("C");
    a->GetTransform().SetPosition({0, 0, 0});
    b->GetTransform().SetPosition({10, 0, 0});
    c->GetTransform().SetPosition({0, 0, 50});
    GameObject* groupObject = MakeObject("Group");
    groupObject->GetTransform().SetPosition({1, 2, 3});
    auto* group = groupObject->AddComponent<TargetGroup>();
    EXPECT_TRUE(group->IsEmpty());
    EXPECT_EQ(group->GetCentre(), vec3(1, 2, 3)) << "no members: where the group is";

    group->AddMember(a->GetTransform(), 1, 0.5f);
    group->AddMember(b->GetTransform(), 1, 2.f);
    group->AddMember(c->GetTransform(), 0, 0);  // weight 0 does not count
    // With b at 3 and a at 1, the centre is (0 * 1 + 10 * 3) / 4 = 7.5. A second entry for b would
    // give 8 and a list of four.
    group->AddMember(b->GetTransform(), 3, 2.f);  // already a member: its weight changes
    EXPECT_EQ(group->m_Targets.size(), 3u);
    EXPECT_NEAR(group->GetCentre().x, 7.5f, 1e-5f);
    EXPECT_NEAR(group->GetCentre().z, 0.f, 1e-5f);
    // The larger reach decides: a gives 7.5 + 0.5 = 8, b gives 2.5 + 2 = 4.5. c, over 50 units
    // away, is left out because its weight is 0.
    EXPECT_NEAR(group->GetRadius(), 8.f, 1e-5f) << "a's 7.5 from the centre plus its radius";

    // Cameras see the group where it is in this very frame.
    VirtualCamera* v = Vcam("Follow", 10);
    v->SetFollow(&groupObject->GetTransform());
    v->m_FollowOffset = vec3(0);
    v->m_FollowSpace = FollowSpace::World;
    b->GetTransform().SetPosition({20, 0, 0});
    Step();
    // b at 20 moves the centre to 20 * 3 / 4 = 15. The group has to move its object before the
    // camera follows it within the same Step, or the camera would be one frame behind.
    EXPECT_NEAR(v->GetTransform().GetPosition().x, 15.f, 1e-4f);

    DestroyNow(b);
    Step();
    // a and c remain. c still has weight 0, so the centre falls back to a at x 0.
    EXPECT_EQ(group->m_Targets.size(), 2u) << "a destroyed member leaves the group";
    EXPECT_NEAR(groupObject->GetTransform().GetPosition().x, 0.f, 1e-5f);
    group->RemoveMember(a->GetTransform());
    EXPECT_EQ(group->FindMember(a->GetTransform()), -1);
    // c is still in the list here, but with weight 0: empty means that no member counts, not that
    // the list has no entries.
    EXPECT_TRUE(group->IsEmpty());
    Step();
    EXPECT_NEAR(groupObject->GetTransform().GetPosition().x, 0.f, 1e-5f) << "emptied: stays where it was";
}

}  // namespace
