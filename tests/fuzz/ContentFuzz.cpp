// The content loader: scene, template and data-asset documents, the references between them
// and template instantiation. Whatever a document holds, loading it never crashes, hangs or
// eats memory: it builds, or it is refused with one-line errors and leaves nothing behind. What
// loads wakes (Awake, OnEnable), is copied (written out and built again, as pools copy), and
// runs a first frame (Start, Update) as a level would.
// The shipped content stays available, so a fuzzed scene may use every shipped template and
// asset, and a fuzzed template or asset replaces the shipped one of its name.
//
// Input: a scene document, or parts each starting with a header line:
//   #scene                 the scene document (loaded additively)
//   #template <Name>       a template document (instantiated once by name, and usable by the scene)
//   #asset <Name> [<folder>]  a data-asset document (loaded by name, and usable by the scene);
//                          <folder> is where it lies under the assets ("sounds": its clip files beside it)
// Text before the first header is the scene.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/services/Services.h"

namespace {

std::string AssetName(const fuzzkit::Part& part) { return part.name.substr(0, part.name.find(' ')); }
std::string AssetFolder(const fuzzkit::Part& part) {
    const std::size_t space = part.name.find(' ');
    return space == std::string::npos ? "data" : part.name.substr(space + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Init();
    engine::Files::SetPersistentDataPath(fuzzkit::ScratchFolder());
    const std::vector<fuzzkit::Part> parts =
        fuzzkit::SplitParts({reinterpret_cast<const char*>(data), size}, {"scene", "template", "asset"});

    engine::World world;
    engine::Services::UseMemoryRemoteConfig();
    engine::Services::UseRecordingAnalytics();
    engine::Services::UseRecordingHaptics();
    const std::string* scene = nullptr;
    std::string sceneText;
    for (const fuzzkit::Part& part : parts) {
        if (part.kind == "template" && !part.name.empty()) world.GetTemplates().RegisterTemplateText(part.name, std::string(part.text));
        else if (part.kind == "asset" && !part.name.empty()) world.GetAssets().RegisterAssetText(AssetName(part), std::string(part.text), AssetFolder(part));
        else if (part.kind.empty() || part.kind == "scene") {
            sceneText = std::string(part.text);
            scene = &sceneText;
        }
    }
    for (const fuzzkit::Part& part : parts) {
        std::string error;
        if (part.kind == "asset" && !part.name.empty()) world.GetAssets().Load(AssetName(part), engine::DataAsset::StaticClass(), error);
        if (part.kind == "template" && !part.name.empty()) engine::InstantiateByName(part.name);
    }
    if (scene) {
        world.GetScenes().RegisterSceneText("Fuzz", *scene);
        // What loads is copied as pools copy their templates (written out and built again).
        if (engine::Scene* loaded = world.GetScenes().LoadNow("Fuzz", engine::LoadSceneMode::Additive)) {
            const std::vector<engine::GameObject*> roots = loaded->GetRootObjects();
            for (std::size_t i = 0; i < roots.size() && i < 4; ++i) engine::Clone(*roots[i]);
        }
    }
    world.RunFrame(1.f / 60.f);
    if (std::getenv("RUNSHOT_FUZZ_LOG")) std::fprintf(stderr, "content fuzz: %zu objects\n", world.GetObjectCount());
    return 0;
}
