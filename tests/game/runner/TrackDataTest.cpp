/*
 * Checks the track's content from its data up to a loaded level: which templates the lists give,
 * how a group is laid onto a curved road, how the clash trigger behaves, and where a level's
 * objects end up. TrackFrame is the common measure: it turns a world position into distance,
 * sideways offset and height relative to the path, and back again. Positions on curves are
 * therefore compared in the road's own coordinates rather than in world axes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/RenderSettings.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/spline/PathFollower.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePath.h"
#include "engine/render/Material.h"
#include "game/FriendStickmanArmy.h"
#include "game/runner/RunnerKit.h"
#include "runner/Effectors/BaseEffector.h"
#include "runner/Runner.h"
#include "runner/Track/NearestPointDetector.h"
#include "runner/Track/RunnerCollisionController.h"
#include "runner/Track/RunnerDifficultyData.h"
#include "runner/Track/RunnerEnvironmentData.h"
#include "runner/Track/RunnerGenerator.h"
#include "runner/Track/RunnerObjectGroup.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;
using namespace Vorlek::RunnerGenerator;

namespace {

class TrackDataTest : public runnertest::RunnerTestWorld {};

// Reduces template references to names that can be compared and printed. Order and duplicates are
// kept, and the result is a copy, so sorting it leaves the data's own list alone.
std::vector<std::string> Names(const std::vector<engine::TemplateRef>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.GetName());
    return out;
}

}  // namespace

TEST_F(TrackDataTest, AnOrderedListIsTheAssetsOwnAndARandomMixRepeatsEachDifficultyByItsRate) {
    RunnerDifficultyData data;
    data.m_OrderedGroup = {engine::TemplateRef("X"), engine::TemplateRef("Y")};
    data.m_EasyGroups = {engine::TemplateRef("A"), engine::TemplateRef("B")};
    data.m_MediumGroups = {engine::TemplateRef("C")};
    data.m_HardGroups = {engine::TemplateRef("H")};
    // The rate is the number of times each template of that difficulty appears: A and B twice, C
    // once, and H not at all, since -1 is below 1. That makes five entries.
    data.m_EasyGroupRate = 2;
    data.m_MediumGroupRate = 1;
    data.m_HardGroupRate = -1;
    data.m_PlacementOrder = RunnerDifficultyData::PlacementOrder::Ordered;
    std::vector<engine::TemplateRef>& ordered = data.GetGroupList();
    EXPECT_EQ(&ordered, &data.m_OrderedGroup) << "the same list object, unshuffled";
    EXPECT_EQ(Names(ordered), (std::vector<std::string>{"X", "Y"}));

    data.m_PlacementOrder = RunnerDifficultyData::PlacementOrder::Random;
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 30; ++i) {
        std::vector<std::string> mix = Names(data.GetGroupList());
        // Stored before the sort, which removes the order so that the contents can be compared. A,
        // A, B, B, C has 5! / (2! x 2!) = 30 different orders, so 30 shuffled draws practically
        // always give more than three.
        orders.insert(mix);
        std::sort(mix.begin(), mix.end());
        ASSERT_EQ(mix, (std::vector<std::string>{"A", "A", "B", "B", "C"})) << "no hard group at a rate below 1";
    }
    EXPECT_GT(orders.size(), 3u) << "shuffled";

    RunnerEnvironmentData scenery;
    scenery.m_EnvironmentTemplates = {engine::TemplateRef("T"), engine::TemplateRef("R")};
    std::vector<std::string> list = Names(scenery.GetObjectList());
    // Sorted, so that the check holds whichever order the list comes in; each template is expected
    // once.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"R", "T"}));
}

TEST_F(TrackDataTest, AGroupSnapsItsObjectsOntoACurvedRoadKeepingTheirOffsetsInTheRoadsFrame) {
    engine::SplinePath* path = runnertest::MakeCurvedPath();
    // The path's points are local to its object; placed away from the origin and turned, its
    // world curve differs from its local one, so a snap that mixed the two would miss the road.
    path->GetTransform().SetPositionAndRotation({40, 0, 10}, engine::EulerToQuat({0, 30, 0}));
    // The two children differ in side and height, so that swapped or mirrored offsets would show:
    // Left is at -2 on the road, Right at 2 and one unit up.
    World().GetTemplates().RegisterTemplateText("Row", R"({"name": "Row", "components": [{"type": "RunnerObjectGroup"}], "children": [
        {"name": "Left", "position": [-2, 0, 0], "components": [{"type": "NearestPointDetector"}]},
        {"name": "Right", "position": [2, 1, 0], "components": [{"type": "NearestPointDetector"}]}]})");
    engine::GameObject* row = engine::InstantiateByName("Row");
    const TrackFrame track(path);
    // Starts from a point on the centre line at distance 50 and moves it 3 units along world z, so
    // the snap has a real error to correct.
    row->GetTransform().SetPosition(track.ToWorld({50, 0, 0}) + engine::vec3(0, 0, 3));  // off the road a little
    auto* group = row->GetComponent<RunnerObjectGroup>();
    // The second argument is a height added to every object: Left ends at 0.5 and Right at 1 + 0.5
    // = 1.5, as the check on p.height expects.
    group->SyncObjectsToVolume(*path, 0.5f);
    ASSERT_EQ(group->m_Objects.size(), 2u);
    for (const auto& d : group->m_Objects) {
        const TrackPoint p = track.ToTrack(d->GetTransform().GetPosition());
        EXPECT_NEAR(p.offset, d->m_OffsetPos.x, 1e-3f) << d->GetGameObject().GetName();
        EXPECT_NEAR(p.height, d->m_OffsetPos.y + 0.5f, 1e-3f);
        // Both are unit directions, so a dot product above 0.999 means they differ by less than
        // about 2.6 degrees.
        EXPECT_GT(glm::dot(d->GetTransform().Forward(), track.SampleAt(p.distance).tangent), 0.999f) << "looks along the road";
    }
    // The offsets were stored once; moving the objects does not change them while their number stays.
    group->m_Objects[0]->GetTransform().SetLocalPosition({-4, 0, 0});
    // Moved to -4, the first object is listed again, yet its stored offset stays -2 because there
    // are still two objects. Reading the offset anew here would make repeated snaps drift away
    // from the authored layout.
    group->AddObjectsToList();
    EXPECT_EQ(group->m_Objects[0]->m_OffsetPos, engine::vec3(-2, 0, 0));
}

// The runner starts at 2 and stands still at first, so in the opening frames only the stranger
// overlaps the gate at 12. Then the runner drives into it.
TEST_F(TrackDataTest, TheClashTriggerStartsTheClashOnceAndTheArmyGoesOnWithTheRunner) {
    runnertest::RunnerRig rig = runnertest::MakeRunner(runnertest::MakeStraightPath(), 2);
    Step(1);
    engine::GameObject* gate = engine::InstantiateByName("ClashTrigger");
    ASSERT_NE(gate, nullptr);
    gate->GetTransform().SetPosition({0, 0, 12});
    engine::GameObject* stranger = MakeObject("Stranger");
    stranger->SetTag("Stickman");
    stranger->GetTransform().SetPosition({0, 1, 12});
    stranger->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    Step(2);
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Shooter) << "another tag does nothing";
    // Remembered before the clash, to compare with the army's parent once the clash is over.
    engine::Transform* home = rig.army->GetTransform().GetParent();
    rig.runner->StartMove();
    auto* trigger = gate->GetComponentInChildren<RunnerCollisionController>();
    // With no enemy in the area the clash is over as soon as it begins.
    ASSERT_TRUE(StepUntil([&] { return !EventLines().empty() && EventNames().back() == "SimulationExit"; }, 200)) << "the clash ends";
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Shooter);
    EXPECT_EQ(rig.army->GetTransform().GetParent(), home) << "the army goes on with the runner";
    EXPECT_FALSE(trigger->GetComponent<engine::CapsuleCollider>()->IsEnabled());
    // Emptied after the clash, so that whatever is recorded in the next 20 frames would be a
    // second start. The trigger's collider is already disabled by then.
    ClearEvents();
    Step(20);
    EXPECT_TRUE(EventLines().empty()) << "once only";
    EXPECT_EQ(rig.runner->GetRunnerState(), RunnerState::Shooter);
}

// The shipped level: one curved track built from its path, with every piece of track content on
// the road where its data says it is.
TEST_F(TrackDataTest, TheLevelsTrackContentSitsOnTheRoadItsDataDescribes) {
    engine::Scene* scene = World().GetScenes().LoadNow("Level_1", engine::LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    auto* generator = engine::FindObjectOfType<Vorlek::RunnerGenerator::RunnerGenerator>();
    ASSERT_NE(generator, nullptr);
    engine::SplinePath* path = generator->m_Path.Get();
    ASSERT_NE(path, nullptr);
    const TrackFrame track(path);
    EXPECT_GT(path->GetLength(), 250);
    std::set<float> headings;
    // Samples the heading every 10 units, as degrees away from world +z, rounded to whole degrees.
    // The set is sorted, so last minus first is the spread between the extreme headings.
    for (float d = 0; d < path->GetLength(); d += 10) headings.insert(std::round(glm::degrees(std::atan2(track.SampleAt(d).tangent.x, track.SampleAt(d).tangent.z))));
    EXPECT_GT(*headings.rbegin() - *headings.begin(), 30) << "the track curves both ways";

    auto* runner = engine::FindObjectOfType<Runner>();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->m_SplineController->GetPath(), path);

    std::map<std::string, int> kinds;
    for (RunnerObjectGroup* group : generator->m_SpawnedGroups()) {
        SCOPED_TRACE(group->GetGameObject().GetName());
        // In track coordinates the centre line is offset 0 and height 0 at every distance, so one
        // check serves for straights and bends alike.
        const TrackPoint spot = track.ToTrack(group->GetTransform().GetPosition());
        EXPECT_NEAR(spot.offset, 0, 0.01f) << "a group stands on the centre line";
        EXPECT_NEAR(spot.height, 0, 0.01f);
        std::vector<NearestPointDetector*> detectors;
        group->GetGameObject().GetComponentsInChildren(detectors);
        // Without this, a group with no detectors would pass the loop below with nothing checked.
        ASSERT_FALSE(detectors.empty());
        for (NearestPointDetector* d : detectors) {
            const TrackPoint p = track.ToTrack(d->GetTransform().GetPosition());
            EXPECT_NEAR(p.offset, d->m_OffsetPos.x, 0.02f) << "the object sits at its authored sideways offset";
            EXPECT_LE(std::abs(p.offset), 4.f) << "within the runner's reach";
            EXPECT_GT(glm::dot(d->GetTransform().Forward(), track.SampleAt(p.distance).tangent), 0.999f);
        }
        // Counts a group under the class name of the first effector found in it, and separately
        // when it holds a clash trigger.
        if (auto* effector = group->GetComponentInChildren<BaseEffector>()) ++kinds[std::string(effector->GetClass().name)];
        if (group->GetComponentInChildren<RunnerCollisionController>()) ++kinds["RunnerCollisionController"];
    }
    // Comparing whole maps also catches a kind that should not be there. The counts add up to
    // five, the same as the length of the group list checked at the end.
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"FlyEffector", 1}, {"JumpEffector", 1}, {"RunnerCollisionController", 1}, {"SpeedEffector", 2}}));

    int ribbons = 0, tubes = 0;
    for (engine::SplineMesh* mesh : engine::FindObjectsOfType<engine::SplineMesh>()) {
        // A mesh that was never built from its path would leave an object in the scene with
        // nothing to draw.
        EXPECT_TRUE(mesh->GetMesh()) << mesh->GetGameObject().GetName();
        (mesh->m_Shape == engine::SplineMeshShape::Tube ? tubes : ribbons)++;
    }
    EXPECT_GE(ribbons, 3) << "road, edges and conveyor";
    EXPECT_EQ(tubes, 2) << "the side bars";
    auto* settings = engine::FindObjectOfType<engine::RenderSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->m_Fog);
    EXPECT_TRUE(settings->m_SkyMaterial);
    // Checked before the next line follows m_LevelDifficulty; this expectation does not stop the
    // test by itself.
    EXPECT_TRUE(generator->m_LevelDifficulty && generator->m_EnvironmentData);
    EXPECT_EQ(Names(generator->m_LevelDifficulty->GetGroupList()).size(), 5u);
}
