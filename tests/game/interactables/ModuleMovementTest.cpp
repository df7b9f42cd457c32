/*
 * Runs movement modules on objects placed on a curved track and measures the result in track
 * coordinates (distance, offset, height) rather than world ones. Each test places instances of the
 * templates registered in SetUp, advances the world with Step and reads the positions back. Place
 * and Where convert in opposite directions over the same path, so both depend on SetUp having
 * built it. One test covers travel along the road, the other a sideways swing from its start to
 * the finish event.
 */
#include <gtest/gtest.h>

#include "core/Managers/EventManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/spline/SplinePath.h"
#include "game/runner/RunnerKit.h"
#include "interactables/Interactable.h"
#include "interactables/Modules/ModuleMovement.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;
using Vorlek::RunnerGenerator::Interactable;
using Vorlek::RunnerGenerator::TrackFrame;
using Vorlek::RunnerGenerator::TrackPoint;

namespace {

class ModuleMovementTest : public runnertest::RunnerTestWorld {
protected:
    void SetUp() override {
        RunnerTestWorld::SetUp();
        path = runnertest::MakeCurvedPath();
        rig = runnertest::MakeRunner(path, 0);
        // The two templates differ in when they start: Forward names no start type and moves as
        // soon as the world is stepped, while Swing, with m_StartType Damage, stands still until
        // StartActions is called.
        World().GetTemplates().RegisterTemplateText("Forward", R"({"name": "Forward", "components": [
            {"type": "Interactable"},
            {"type": "ModuleMovement", "m_UseModule": true, "m_ActionList": [{"m_Action": "MoveForward", "m_ForwardSpeed": 3}]}]})");
        World().GetTemplates().RegisterTemplateText("Swing", R"({"name": "Swing", "components": [
            {"type": "Interactable"},
            {"type": "ModuleMovement", "m_UseModule": true, "m_StartType": "Damage",
             "m_ActionList": [{"m_Action": "MoveVertical", "m_VerticalSpeed": 2, "m_MaxVerticalPos": 3}]}]})");
    }
    /// An instance of a template standing on the track at (distance, offset), facing along it.
    Interactable* Place(const char* templ, float distance, float offset) {
        const TrackFrame track(path);
        engine::GameObject* go = engine::InstantiateByName(templ, nullptr);
        go->GetTransform().SetPositionAndRotation(track.ToWorld({distance, offset, 0}), track.RotationAt(distance));
        return go->GetComponent<Interactable>();
    }
    TrackPoint Where(const Interactable& i) const { return TrackFrame(path).ToTrack(i.GetTransform().GetPosition()); }

    engine::SplinePath* path = nullptr;
    runnertest::RunnerRig rig;
};

}  // namespace

TEST_F(ModuleMovementTest, MovingForwardFollowsTheCurvedRoadAndKeepsTheSidewaysOffset) {
    Interactable* mover = Place("Forward", 20, 2);
    Step(100);  // 2 s at 3 units a second, through the right-hand bend
    const TrackPoint p = Where(*mover);
    // The start at 20 plus 2 s * 3 units a second gives 26.
    EXPECT_NEAR(p.distance, 26, 0.3f);
    EXPECT_NEAR(p.offset, 2, 0.05f) << "still two units right of the centre line";
    EXPECT_NEAR(p.height, 0, 1e-3f);
    const engine::vec3 along = TrackFrame(path).SampleAt(p.distance).tangent;
    EXPECT_GT(glm::dot(mover->GetTransform().Forward(), along), 0.999f) << "turned with the road";

    // The state is set directly, and one step passes before the reference distance is read, so the
    // module has had an update in which to react.
    mover->m_State = Interactable::State::Interacted;
    Step(1);
    const float stopped = Where(*mover).distance;
    Step(20);
    EXPECT_NEAR(Where(*mover).distance, stopped, 1e-3f) << "a touched object stops";
}

TEST_F(ModuleMovementTest, ASwingStartsAtTheFirstDamageOpposedOnEachSideAndStopsAtTheFinish) {
    Interactable* right = Place("Swing", 40, 0.5f);
    Interactable* left = Place("Swing", 40, -0.5f);
    Step(10);
    EXPECT_NEAR(Where(*right).offset, 0.5f, 1e-3f) << "waits for damage";
    // Both start between the same two steps, so they have run equally long when their offsets are
    // compared.
    for (Interactable* i : {right, left}) i->m_ModuleMovement->StartActions();
    Step(10);
    EXPECT_GT(std::abs(Where(*right).offset - 0.5f), 0.01f);
    const float a = Where(*right).offset, b = Where(*left).offset;
    EXPECT_NEAR(a, -b, 0.05f) << "mirror images across the road";
    EXPECT_NEAR(Where(*right).distance, 40, 0.05f) << "a swing does not travel along the road";
    Managers::EventManager::TriggerEvent("OnFinish");
    // Ten steps are 0.2 s, enough for 0.4 units at speed 2, which the 0.05 tolerance below would
    // not hide.
    Step(10);
    EXPECT_NEAR(Where(*right).offset, a, 0.05f) << "the finish stops every motion";
    EXPECT_FALSE(right->m_ModuleMovement->m_isActive);
}
