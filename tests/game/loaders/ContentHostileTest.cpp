// Hostile content documents: whatever a scene, its templates and its assets hold, loading them
// cannot crash, hang or eat memory. A document beyond what the game can build is refused whole
// with one-line errors naming the file (and nothing is left behind); numbers the engine can
// work within are clamped with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "HostFiles.h"
#include "TestWorld.h"
#include "game/loaders/HostileInputKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Files.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/spline/SplineMesh.h"
#include "engine/ui/UIParticleEmitter.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using namespace loadertest;

/// An object `levels` deep in children, with `innermost` at the bottom.
std::string Chain(int levels, const std::string& innermost) {
    // The pieces are joined as text, so `innermost` must be a complete JSON object. Chain(2, X)
    // gives an L holding an L holding X: levels + 1 objects, with an object and an array opened
    // per level.
    return Nested(levels, R"({"name": "L", "children": [)", innermost, "]}");
}

// `objects` is the inside of a JSON array. The 13 characters put before it count in the columns of
// error messages: in number_beyond_double the number is the 34th character of its object, hence
// column 13 + 34 = 47. Changing the spacing here changes that expectation.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// The single root object is called Thing, a name that expected messages such as "Thing:
// SplineMesh.m_Sides" rely on.
std::string WithComponents(const std::string& components) { return Scene(R"({"name": "Thing", "components": [)" + components + "]}"); }

// Refused means LoadNow returns null and the world is unchanged. The other two both yield a scene:
// LoadsWithWarning allows no error line at all, while LoadsWithError expects one, for an asset
// that failed without taking the scene down with it.
enum class Outcome { Refused, LoadsWithWarning, LoadsWithError };

// One row of the table. The scene is a function, not a finished text, because the table is built
// before any test has a World to register templates in, and so that the large texts are only made
// under the test's memory cap.
struct HostileContent {
    const char* name;
    std::function<std::string(World&)> scene;  // registers the templates and assets it needs; returns the scene's text
    const char* message;                      // in every error line of a refusal, else in a warning (or error) line
    Outcome outcome;
    // Runs only when the scene has loaded, so on a Refused row it would never be called.
    std::function<void(engine::Scene&)> check;  // what a clamp left (optional)
};

// The numbers sit just past a limit or would look valid if cut down. 4294967299 is 2^32 + 3, which
// becomes layer 3 when only the low 32 bits are kept; 4294967296 is 2^32, the first value that
// needs a 33rd bit; layer 32 is one past the last, 31.
const HostileContent kHostileContent[] = {
    // Numbers.
    {"number_beyond_double", [](World&) { return Scene(R"({"name": "A", "position": [0, 0, 1e400]})"); },
     "Hostile.scene.json: the number 1e400 is out of range (at line 1, column 47)", Outcome::Refused},
    {"integer_of_400_digits", [](World&) { return WithComponents(R"({"type": "SplineMesh", "m_Sides": )" + std::string(400, '4') + "}"); },
     "Hostile.scene.json: the number 444444444444444444444444... is out of range", Outcome::Refused},
    {"integer_beyond_its_field", [](World&) { return WithComponents(R"({"type": "SplineMesh", "m_Sides": 1e10})"); },
     "Thing: SplineMesh.m_Sides: 10000000000.0 is outside the range of a 32-bit integer", Outcome::Refused},
    {"float_beyond_float", [](World&) { return Scene(R"({"name": "A", "scale": 1e39})"); }, "A: scale: the number 1e+39 is out of range for a float",
     Outcome::Refused},
    {"layer_number_beyond_the_layers", [](World&) { return Scene(R"({"name": "A", "layer": 32})"); }, "A: layer: expected a layer name or a number 0..31, got 32",
     Outcome::Refused},
    {"layer_number_that_wrapped_to_a_layer", [](World&) { return Scene(R"({"name": "A", "layer": 4294967299})"); },
     "A: layer: expected a layer name or a number 0..31, got 4294967299", Outcome::Refused},
    {"layer_mask_beyond_32_bits", [](World&) { return WithComponents(R"({"type": "Camera", "m_CullingMask": 4294967296})"); },
     "Camera.m_CullingMask: a layer mask number has 32 bits, got 4294967296", Outcome::Refused},
    // Nesting and values too large to print.
    {"children_100000_deep", [](World&) { return Scene(Chain(100000, R"({"name": "Leaf"})")); }, "nest deeper than 256 levels (at line 1, column",
     Outcome::Refused},
    {"deep_value_under_an_unknown_key", [](World&) { return WithComponents(R"({"type": "SplineMesh", "m_Nope": )" + Nested(5000) + "}"); },
     "nest deeper than 256 levels", Outcome::Refused},
    {"huge_value_in_an_enum_field",
     [](World&) { return WithComponents(R"({"type": "SplineMesh", "m_Shape": [)" + Repeat("0,", 100000) + "0]}"); },
     "SplineMesh.m_Shape: expected one of engine::SplineMeshShape {Ribbon, Tube}, got [0,0,0,", Outcome::Refused},
    {"nul_in_a_tag", [](World&) { return Scene(R"({"name": "A", "tag": "Un\u0000tagged"})"); }, R"(A: tag: unknown tag "Un\u0000tagged")",
     Outcome::Refused},
    // Runaway templates.
    {"template_that_contains_itself",
     [](World& w) {
         // Four references to itself, so each level of expansion would quadruple the objects. The
         // expected message names the cycle, so it has to be noticed before the object or depth
         // limits are reached.
         w.GetTemplates().RegisterTemplateText("Fan", R"({"name": "Fan", "children": [)" + Repeat(R"({"template": "Fan"},)", 3) + R"({"template": "Fan"}]})");
         return Scene(R"({"template": "Fan"})");
     },
     R"(template "Fan" contains itself (Fan > Fan))", Outcome::Refused},
    {"templates_fanning_out_4_to_the_16th",
     [](World& w) {
         // Fan0 to Fan15 each hold four of the next and Fan15 holds none, so there is no cycle and
         // only 16 levels. The total would be 1 + 4 + ... + 4^15, about 1.4 billion objects. The
         // first nine levels make 87381, so the limit of 100000 is passed within the tenth.
         for (int i = 0; i < 16; ++i) {
             const std::string child = R"({"template": "Fan)" + std::to_string(i + 1) + R"("})";
             w.GetTemplates().RegisterTemplateText("Fan" + std::to_string(i),
                                                   R"({"name": "F", "children": [)" + (i < 15 ? Repeat(child + ",", 3) + child : "") + "]}");
         }
         return Scene(R"({"template": "Fan0"})");
     },
     "this load builds more than 100000 objects", Outcome::Refused},
    {"templates_nesting_objects_300_deep",
     [](World& w) {
         // Each text opens 100 objects and 100 arrays around its innermost object, 201 deep and so
         // within the 256 levels a document may nest. Only the expanded templates, 100 + 100 + 100
         // levels and the Top object, go past 256, which makes this a test of the object depth and
         // not of the parser.
         w.GetTemplates().RegisterTemplateText("TallA", Chain(100, R"({"template": "TallB"})"));
         w.GetTemplates().RegisterTemplateText("TallB", Chain(100, R"({"template": "TallC"})"));
         w.GetTemplates().RegisterTemplateText("TallC", Chain(100, R"({"name": "Top"})"));
         return Scene(R"({"template": "TallA"})");
     },
     "children: objects nest more than 256 levels deep", Outcome::Refused},
    // Bounded by a clamp.
    {"spline_point_at_1e7",
     [](World&) {
         return WithComponents(R"({"type": "SplinePath", "m_Points": [[0, 0, 0], [0, 0, 1e7]]}, {"type": "MeshRenderer"}, {"type": "SplineMesh"})");
     },
     "units take more than 20000 samples; taking 20000", Outcome::LoadsWithWarning,
     [](engine::Scene& s) {
         std::vector<vec3> centres, ups;
         s.GetRootObjects()[0]->GetComponent<SplineMesh>()->Sample(centres, ups);
         // One more than the 20000 in the warning: a line cut into 20000 intervals has 20001
         // points, both ends included.
         EXPECT_EQ(centres.size(), 20001u);
     }},
    {"spline_point_at_1e30",
     [](World&) { return WithComponents(R"({"type": "SplinePath", "m_Points": [[0, 0, 0], [0, 0, 1e30]]}, {"type": "SplineMesh"})"); },
     "the path is too long to measure; no mesh", Outcome::LoadsWithWarning,
     [](engine::Scene& s) { EXPECT_EQ(s.GetRootObjects()[0]->GetComponent<SplineMesh>()->GetMesh(), nullptr); }},
    {"tube_of_a_billion_sides",
     [](World&) {
         // The path is an ordinary 10 units long, so the number of sides is the only value out of
         // range.
         return WithComponents(R"({"type": "SplinePath", "m_Points": [[0, 0, 0], [0, 0, 10]]}, {"type": "SplineMesh", "m_Shape": "Tube", "m_Sides": 1000000000})");
     },
     "m_Sides 1000000000 is outside 3..64; using 64", Outcome::LoadsWithWarning},
    {"burst_of_two_billion_particles", [](World&) { return WithComponents(R"({"type": "UIParticleEmitter", "m_BurstCount": 2000000000})"); },
     "m_BurstCount 2000000000 and m_MaxParticles 96 are outside", Outcome::LoadsWithWarning,
     [](engine::Scene& s) {
         auto* emitter = s.GetRootObjects()[0]->GetComponent<UIParticleEmitter>();
         emitter->Play();
         emitter->m_BurstCount = 2000000000;  // set by code later: bounded again
         emitter->Play();
         // 96 is the m_MaxParticles named in the warning. It still holds after two bursts, the
         // second with a count that was written after loading.
         EXPECT_EQ(emitter->GetParticleCount(), 96);
     }},
    // Paths outside the assets.
    {"audio_clip_at_an_absolute_path",
     [](World& w) {
         // Registered before the scene text that refers to it is loaded. The scene loads all the
         // same, and the check finds a clip object with no samples rather than a null.
         w.GetAssets().RegisterAssetText("Passwords", R"({"type": "AudioClip", "m_File": "/etc/passwd"})");
         return WithComponents(R"({"type": "AudioSource", "m_Clip": {"asset": "Passwords"}})");
     },
     R"(audio clip "Passwords": m_File "/etc/passwd" is not a file name beside the asset)", Outcome::LoadsWithError,
     [](engine::Scene&) { EXPECT_EQ(World::Current().GetAssets().Load<AudioClip>("Passwords")->GetSamples(), 0); }},
    {"audio_clip_above_the_assets",
     [](World& w) {
         // The path begins with an ordinary folder and climbs only afterwards, so looking at its
         // start alone would not catch it.
         w.GetAssets().RegisterAssetText("Climber", R"({"type": "AudioClip", "m_File": "sounds/../../../../etc/passwd"})");
         return WithComponents(R"({"type": "AudioSource", "m_Clip": {"asset": "Climber"}})");
     },
     R"(m_File "sounds/../../../../etc/passwd" is not a file name beside the asset)", Outcome::LoadsWithError},
};

class HostileContentTest : public testkit::TestWorld, public ::testing::WithParamInterface<HostileContent> {};

}  // namespace

TEST_P(HostileContentTest, IsRefusedWholeOrClampedWithAOneLineMessage) {
    const HostileContent& hostile = GetParam();
    // Lives until the test returns, by whichever exit, and then restores the former limit. Under
    // it a runaway allocation fails at 4 GiB of address space.
    const loadertest::MemoryCap cap(loadertest::kHostileInputMemory);
    if (hostile.outcome != Outcome::LoadsWithWarning) ExpectError(hostile.message);
    SceneManager& scenes = World().GetScenes();
    scenes.RegisterSceneText("Hostile", hostile.scene(World()));
    // Counted after the row has registered its templates and assets, so that only what the load
    // itself creates can make a difference.
    const int scenesBefore = scenes.GetCount();
    const std::size_t objectsBefore = World().GetObjectCount();

    // Additive keeps the scenes already loaded, so the counts before and after can be compared.
    engine::Scene* scene = scenes.LoadNow("Hostile", LoadSceneMode::Additive);

    // Checked for each outcome. Rows with 400 digits or 100000 array elements would exceed 300
    // characters if the value were printed whole, and the zero character in a tag must appear
    // escaped, not raw.
    for (const std::string& line : m_Log.Errors()) {
        EXPECT_LT(line.size(), 300u) << line.substr(0, 400);
        EXPECT_EQ(line.find('\0'), std::string::npos) << line;
    }
    if (hostile.outcome == Outcome::Refused) {
        EXPECT_EQ(scene, nullptr);
        EXPECT_EQ(scenes.GetCount(), scenesBefore);
        EXPECT_EQ(World().GetObjectCount(), objectsBefore);  // nothing left behind
        return;
    }
    // Stops the test here on null, since the check below dereferences the scene.
    ASSERT_NE(scene, nullptr);
    if (hostile.outcome == Outcome::LoadsWithWarning) {
        EXPECT_TRUE(m_Log.Errors().empty());
        bool warned = false;
        // One matching warning is enough; a load may log others besides.
        for (const std::string& w : m_Log.Messages(LogKind::Warning)) warned = warned || w.find(hostile.message) != std::string::npos;
        EXPECT_TRUE(warned) << testing::PrintToString(m_Log.Messages(LogKind::Warning));
    }
    if (hostile.check) hostile.check(*scene);
}

// The row's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, HostileContentTest, ::testing::ValuesIn(kHostileContent), [](const auto& p) { return std::string(p.param.name); });

namespace {

/// A throwaway assets folder for the special files content may name or hold.
class HostileContentFolderTest : public testkit::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The assets path is shared by the whole process, so the old one is kept for TearDown
        // before it is replaced.
        m_Assets = Files::AssetsPath();
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        m_Dir = fs::temp_directory_path() / ("runshot-hostile-content-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "templates");
        fs::create_directories(m_Dir / "sounds");
        Files::SetAssetsPath(m_Dir.string());
    }
    void TearDown() override {
        Files::SetAssetsPath(m_Assets);
        TestWorld::TearDown();
        // With an error code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test. It removes symlinks themselves and does not
        // follow them, which matters for the links made below.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    std::string m_Assets;
    fs::path m_Dir;
};

}  // namespace

TEST_F(HostileContentFolderTest, ASymlinkLoopInTheContentFoldersIsAnErrorAndTheRestLoads) {
    ASSERT_TRUE(Files::WriteAllTextAtomic((m_Dir / "templates" / "Good.template.json").string(), R"({"name": "Good"})"));
    // The link points at itself, so opening it can never reach a file. The system's wording for
    // this differs between hosts, which is why the expected text comes from the test kit.
    fs::create_symlink(m_Dir / "templates" / "Loop.template.json", m_Dir / "templates" / "Loop.template.json");
    ExpectError("Loop.template.json: cannot be read (" + testkit::SymlinkLoopText() + ")");
    // The files were written after the world was set up, so the registry has to scan the folder
    // again to find them.
    World().GetTemplates().RefreshRegistry();
    World().GetAssets().RefreshRegistry();
    EXPECT_TRUE(World().GetTemplates().Exists("Good"));
    EXPECT_FALSE(World().GetTemplates().Exists("Loop"));
    EXPECT_NE(InstantiateByName("Good"), nullptr);
}

TEST_F(HostileContentFolderTest, AClipNamingAFifoOrADeviceIsAnErrorAndDoesNotBlock) {
    if (!testkit::kHostHasFifos) GTEST_SKIP() << "the host's file system has no FIFOs";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // loader that simply opened it would hang.
    ASSERT_EQ(::mkfifo((m_Dir / "sounds" / "Pipe.wav").c_str(), 0600), 0);
    // /dev/zero never ends, so reading it to the end would not finish. The link has an ordinary
    // .wav name, so the kind of file must be judged by what the link leads to.
    fs::create_symlink("/dev/zero", m_Dir / "sounds" / "Zero.wav");
    ExpectError("Pipe.wav: cannot be read (not a regular file) (audio clip \"Pipe\")", 1);
    ExpectError("Zero.wav: cannot be read (not a regular file) (audio clip \"Zero\")", 1);
    World().GetAssets().RegisterAssetText("Pipe", R"({"type": "AudioClip", "m_File": "sounds/Pipe.wav"})");
    World().GetAssets().RegisterAssetText("Zero", R"({"type": "AudioClip", "m_File": "sounds/Zero.wav"})");
    // A clip whose file was turned down is still an object, only without samples, so code holding
    // it need not expect null.
    for (const char* name : {"Pipe", "Zero"}) {
        AudioClip* clip = World().GetAssets().Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->GetSamples(), 0) << name;
    }
}
