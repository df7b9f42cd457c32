// The high-score marker: hidden without a best platform, otherwise showing the best platform's
// distance and gliding along the road to it (also on a curve, and clamped to the row's last
// platform); the generator's marker placement; the small components that orient labels and props.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/Local/PlayerData.h"
#include "ending/ForwardLooker.h"
#include "ending/GeneratorPreset.h"
#include "ending/HighScoreController.h"
#include "ending/LookCamera.h"
#include "ending/Rotate.h"
#include "ending/RunnerEndingGenerator.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "game/ending/EndingKit.h"
#include "runner/Track/TrackFrame.h"

using namespace Vorlek;
using RunnerGenerator::TrackFrame;
using RunnerGenerator::TrackPoint;
using RunnerGenerator::Ending::GeneratorPreset;
using RunnerGenerator::Ending::RunnerEndingGenerator;

namespace {

// The marker tests think in track coordinates: distance along the road, offset to the side and
// height. World positions are converted through the level's track frame, so the same checks work
// on straight and curved roads. Platform i stands at distance 20 + 4 * i until a test moves the
// row.
class HighScoreTest : public endingtest::EndingTestWorld {
protected:
    /// A row of five platforms from 20, 4 apart, its generator, and the marker at platform 0
    /// (`offset` to the side), on `path`.
    void MakeEnding(engine::SplinePath* path, float offset = 0) {
        // The level has to exist before the marker is placed, because the track frame used below
        // is the level's.
        MakeLevel(path);
        MakeRow(5, 20, 4);
        generator = MakeObject("Ending")->AddComponent<RunnerEndingGenerator>();
        // The marker finds its platforms through the generator, so the generator is given the row
        // built above instead of making one itself.
        generator->PlatformHolder = row;
        generator->GeneratorPreset = World().GetAssets().Load<GeneratorPreset>("EndingPreset");
        engine::GameObject* go = engine::InstantiateByName("HighScoreMarker");
        ASSERT_NE(go, nullptr);
        marker = go->GetComponent<HighScoreController>();
        marker->m_RunnerEndingGenerator = generator;
        go->GetTransform().SetPosition(Track().ToWorld({20, offset, 0}));
    }
    // Fetched anew on each call rather than kept, so it belongs to the level that is current at
    // that moment.
    TrackFrame Track() const { return TrackFrame::OfLevel(); }
    TrackPoint MarkerOnTrack() const { return Track().ToTrack(marker->GetTransform().GetPosition()); }
    const std::string& Text() const { return marker->HighScoreText->GetText(); }
    bool Shown() const { return marker->m_Container->IsActiveSelf(); }
    int& HighScore() { return Player().m_Data.m_FinishHighScore; }

    RunnerEndingGenerator* generator = nullptr;
    HighScoreController* marker = nullptr;
};

}  // namespace

TEST_F(HighScoreTest, WithoutABestPlatformTheMarkerIsHiddenAndLeftAlone) {
    MakeEnding(runnertest::MakeStraightPath());
    HighScore() = -1;
    Step(20);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Text(), "") << "the text is not updated";
    EXPECT_NEAR(MarkerOnTrack().distance, 20, 1e-3f) << "nor does it move";
    // Going from -1 to 2 and back to -1 shows that the marker looks at the saved score each frame
    // and not only when it is created.
    HighScore() = 2;
    Step(1);
    EXPECT_TRUE(Shown()) << "shown from the next frame";
    HighScore() = -1;
    Step(1);
    EXPECT_FALSE(Shown());
}

// The label comes from the saved index and the place from the platform. Only the index is limited
// to the row: 20 saved with five platforms becomes 4, which gives "40.0M" and distance 36.
TEST_F(HighScoreTest, TheMarkerShowsTheBestPlatformsDistanceAndGlidesToIt) {
    struct Case {
        int saved;
        const char* text;
        int platform;  // where the marker ends
    } cases[] = {
        {3, "30.0M", 3},
        {0, "0.0M", 0},
        {20, "40.0M", 4},  // past the row (a previous level had more platforms): its last platform
    };
    MakeEnding(runnertest::MakeStraightPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Each case starts again from platform 0, since the glide's first step is measured from
        // there.
        marker->GetTransform().SetPosition(Track().ToWorld({20, 0, 0}));
        HighScore() = c.saved;
        const float target = 20 + 4.f * static_cast<float>(c.platform);
        Step(1);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Text(), c.text);
        // A frame of 0.02 s times 3 covers 0.06 of what remains. For platform 3 the target is 32,
        // so the first step reaches 20 + 12 * 0.06 = 20.72.
        EXPECT_NEAR(MarkerOnTrack().distance, 20 + (target - 20) * 0.06f, 1e-3f) << "a step of frame time x 3 of the way";
        // Each step leaves 0.94 of the gap, so the marker nears its target ever more slowly. A gap
        // of 16 needs about 120 steps to fall below 0.01, well within 200.
        ASSERT_TRUE(StepUntil([&] { return std::abs(MarkerOnTrack().distance - target) < 0.01f; }, 200));
        EXPECT_EQ(HighScore(), c.saved) << "the saved value is left as it is";
    }
}

// The marker starts 4.5 to the side, while its platform is in the middle of the road. Gliding
// straight to the platform's position would lose that offset, so only the distance may change.
TEST_F(HighScoreTest, OnACurveTheMarkerGlidesAlongTheRoadKeepingItsSidewaysPlace) {
    MakeEnding(runnertest::MakeCurvedPath(), -4.5f);
    HighScore() = 4;
    ASSERT_TRUE(StepUntil([&] { return std::abs(MarkerOnTrack().distance - 36) < 0.01f; }, 300));
    EXPECT_NEAR(MarkerOnTrack().offset, -4.5f, 0.01f);
    EXPECT_NEAR(MarkerOnTrack().height, 0, 0.01f);
    EXPECT_EQ(Text(), "40.0M");
}

TEST_F(HighScoreTest, AMarkerAtRestFollowsItsPlatformWhenTheRowMoves) {
    MakeEnding(runnertest::MakeStraightPath());
    HighScore() = 1;
    // The tolerance is much tighter than in the other tests, so that the marker has really settled
    // before the row moves.
    ASSERT_TRUE(StepUntil([&] { return std::abs(MarkerOnTrack().distance - 24) < 1e-4f; }, 400));
    Step(5);  // at rest on the platform
    // The difference of two track points gives a world shift of 6 along the straight road, which
    // takes platform 1 from 24 to 30. The marker must therefore read the platform's position again
    // even after it has arrived.
    row->GetTransform().SetPosition(row->GetTransform().GetPosition() + Track().ToWorld({6, 0, 0}) - Track().ToWorld({0, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return std::abs(MarkerOnTrack().distance - 30) < 0.01f; }, 400)) << "the platform moved on";
    HighScore() = 2;
    Step(1);
    EXPECT_EQ(Text(), "20.0M");
    // Platform 2 now stands at 34. One step from 10 gives 10 + 24 * 0.06 = 11.44, so the glide
    // must start from the marker's real position and not from a remembered distance.
    marker->GetTransform().SetPosition(Track().ToWorld({10, 0, 0}));  // put elsewhere by someone else
    Step(1);
    EXPECT_GT(MarkerOnTrack().distance, 10.f);
    EXPECT_LT(MarkerOnTrack().distance, 12.f) << "it glides on from where it was put";
}

// The result has no unit; the "M" seen on the marker's label is added outside this function. The
// index is a float, so 1.25 gives "12.5".
TEST_F(HighScoreTest, TheDistanceIsTenTimesTheIndexWithOneDecimal) {
    const std::pair<float, const char*> cases[] = {{3, "30.0"}, {0, "0.0"}, {1.25f, "12.5"}, {11, "110.0"}};
    for (const auto& [index, text] : cases) EXPECT_EQ(HighScoreController::GetPrettyHighScoreValue(index), text) << index;
}

TEST_F(HighScoreTest, TheGeneratorPlacesAMarkerOnlyBeyondItsStartAndPastTheScore) {
    MakeLevel(runnertest::MakeStraightPath());
    engine::GameObject* root = MakeObject("Ending");
    root->GetTransform().SetPosition({0, 0, 10});
    generator = root->AddComponent<RunnerEndingGenerator>();
    generator->GeneratorPreset = World().GetAssets().Load<GeneratorPreset>("EndingPreset");
    // The start position is recorded during the first frame, so the generator needs one before any
    // marker is requested.
    Step(1);
    EXPECT_EQ(generator->startPos, engine::vec3(0, 0, 10)) << "taken on the first frame";
    engine::GameObject* player = MakeObject("Player");
    const auto markers = [&] {
        std::vector<HighScoreController*> found;
        root->GetComponentsInChildren(found, true);
        return found;
    };
    // The player at 5 is still behind the start at 10, so even a score of 0 yields no marker.
    player->GetTransform().SetPosition({1.5f, 0, 5});
    generator->SetHighscoreObject(&player->GetTransform(), 0);
    player->GetTransform().SetPosition({1.5f, 0, 30});
    // At 30 the player is 20 beyond the start. That does not pass a score of 25 but does pass the
    // 10 used further down, which fits a distance counted from the start and not from the origin.
    generator->SetHighscoreObject(&player->GetTransform(), 25);
    generator->SetHighscoreObject(nullptr, 0);
    EXPECT_TRUE(markers().empty()) << "behind the start, or not past the score";
    generator->SetHighscoreObject(&player->GetTransform(), 10);
    ASSERT_EQ(markers().size(), 1u);
    // The marker takes over the player's distance and also the sideways offset of 1.5.
    const TrackPoint at = Track().ToTrack(markers()[0]->GetTransform().GetPosition());
    EXPECT_NEAR(at.distance, 30, 1e-3f);
    EXPECT_NEAR(at.offset, 1.5f, 1e-3f);
}

TEST_F(HighScoreTest, LabelsFaceAwayFromTheCameraLookersFaceForwardAndPropsSpin) {
    engine::GameObject* cam = MakeObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition({0, 5, -10});

    engine::GameObject* parent = MakeObject("Turned");
    // The parent is turned on two axes, so a component that set only its local rotation would end
    // up facing the wrong way.
    parent->GetTransform().SetEulerAngles({0, 70, 30});
    auto* label = MakeObject("Label", &parent->GetTransform())->AddComponent<Game::LookCamera>();
    label->GetTransform().SetPosition({3, 1, 10});
    auto* looker = MakeObject("Looker", &parent->GetTransform())->AddComponent<Game::ForwardLooker>();
    auto* spinner = MakeObject("Spinner")->AddComponent<Rotate>();
    spinner->speed = 2;
    spinner->eulerAngles = {0, 45, 0};
    Step(25);  // half a second

    // The label looks along the line from the camera through itself, here (3, -4, 20) before
    // normalising. It therefore turns its back to the camera.
    const engine::vec3 away = glm::normalize(engine::vec3(3, 1, 10) - engine::vec3(0, 5, -10));
    EXPECT_GT(glm::dot(label->GetTransform().Forward(), away), 0.9999f);
    const engine::vec3 angles = looker->GetTransform().GetEulerAngles();
    EXPECT_NEAR(angles.x, 0, 1e-3f);
    EXPECT_NEAR(angles.y, 0, 1e-3f);
    EXPECT_NEAR(angles.z, 1, 1e-3f);
    EXPECT_NEAR(spinner->GetTransform().GetEulerAngles().y, 45, 1e-2f) << "45 degrees a second at speed 2, for half a second";
}
