/*
 * Finds scenes by name, turns their documents into live objects and takes them down again. LoadNow
 * reads, builds and stamps in one call, while LoadAsync and UnloadAsync only queue an operation
 * that ProcessOperations advances one step per call. Both load routes share ReadDocument and
 * Build, so they commit and fail alike, and scenes leave the list only through DestroyScene.
 * m_Scenes owns the scenes; m_Active is a plain pointer into that list.
 */
#include "engine/core/SceneManager.h"

#include <chrono>
#include <filesystem>

#include "engine/core/Check.h"
#include "engine/core/ContentLayer.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace engine {

static constexpr std::string_view kSceneSuffix = ".scene.json";

namespace {
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

SceneManager::SceneManager(World& world) : m_World(world) { RefreshRegistry(); }

SceneManager::~SceneManager() = default;

// Rebuilds the file map alone; registered texts are kept. Cutting the suffix by length relies on
// each found name ending in it: "Arena.scene.json" has 16 characters, less 11 for the suffix,
// which leaves "Arena".
void SceneManager::RefreshRegistry() {
    m_Files.clear();
    for (const std::string& path : Files::FindFiles(Files::AssetsPath() + "/scenes", kSceneSuffix)) {
        const std::string file = fs::path(path).filename().string();
        m_Files[file.substr(0, file.size() - kSceneSuffix.size())] = path;
    }
}

void SceneManager::RegisterSceneText(const std::string& name, std::string jsonText) { m_Texts[name] = std::move(jsonText); }

bool SceneManager::IsRegistered(const std::string& name) const { return m_Texts.count(name) || m_Files.count(name); }

std::vector<std::string> SceneManager::GetRegisteredNames() const {
    std::vector<std::string> names;
    for (auto& [n, p] : m_Files) names.push_back(n);
    for (auto& [n, t] : m_Texts)
        if (!m_Files.count(n)) names.push_back(n);
    return names;
}

std::string SceneManager::SourceOf(const std::string& name) const {
    if (!m_Texts.count(name))
        if (auto f = m_Files.find(name); f != m_Files.end()) return f->second;
    return name + std::string(kSceneSuffix);
}

std::shared_ptr<const ContentDocument> SceneManager::ReadDocument(const std::string& name, std::string& error) const {
    ContentLayer* content = GetContentLayer();
    if (!RS_CHECK(content, "no content layer is registered; scenes cannot be read")) {
        error = "scene \"" + name + "\" cannot be read: no content layer";
        return nullptr;
    }
    // Text is looked up before files, which is how it replaces a file of the same name. The text
    // pointer is null when the scene is to come from a file's path.
    if (auto t = m_Texts.find(name); t != m_Texts.end()) return content->ReadScene(SourceOf(name), &t->second, error);
    if (auto f = m_Files.find(name); f != m_Files.end()) return content->ReadScene(f->second, nullptr, error);
    error = "scene \"" + name + "\" does not exist (no " + name + std::string(kSceneSuffix) + " in " + Files::AssetsPath() + "/scenes)";
    return nullptr;
}

// The new scene is built detached first; only a whole build is committed (the old scenes of a
// Single load unloaded, the new one attached). A broken document leaves every loaded scene as
// it was.
Scene* SceneManager::Build(const std::string& name, const ContentDocument& doc, LoadSceneMode mode, std::string& error) {
    ContentLayer* content = GetContentLayer();
    if (!content) {
        error = "scene \"" + name + "\" cannot be built: no content layer";
        return nullptr;
    }
    auto owned = std::make_unique<Scene>();
    Scene* scene = owned.get();
    scene->SetName(name);
    scene->m_World = &m_World;
    std::vector<GameObject*> roots;
    // Until this succeeds the scene belongs only to the local owner, so a failed build frees it
    // here without having touched m_Scenes or m_Active.
    if (!content->BuildScene(doc, *scene, roots, error)) return nullptr;
    scene->m_Path = SourceOf(name);
    // The new scene is not in m_Scenes yet, so emptying the list cannot destroy it. m_Active ends
    // up null, which makes the new scene the active one below.
    if (mode == LoadSceneMode::Single) {
        while (!m_Scenes.empty()) DestroyScene(*m_Scenes.back());
    }
    scene->m_Loaded = true;
    m_Scenes.push_back(std::move(owned));
    if (!m_Active) m_Active = scene;
    // Attaching comes last so that Awake and OnEnable find this scene already loaded and listed.
    // They may destroy a root still waiting its turn, hence the check before each one.
    for (GameObject* go : roots)
        if (go->IsAlive()) m_World.AttachRoot(*go, scene);
    return scene;
}

void SceneManager::LogFailure(const std::string& name, const std::string& error) {
    // One line per problem, each once; then what it means for the game.
    std::size_t start = 0;
    // A missing newline is cut down to the size, so the last piece needs none after it. For "a",
    // two newlines and "b" the pieces are 0 to 1, an empty one at 2 that is skipped, and 3 to 4;
    // start then becomes 5 and the loop ends.
    while (start <= error.size()) {
        const std::size_t end = std::min(error.find('\n', start), error.size());
        if (end > start) Log::Error(std::string_view(error).substr(start, end - start));
        start = end + 1;
    }
    Log::Warning("scene \"" + name + "\" was not loaded; the loaded scenes stay as they were");
}

void SceneManager::Stamp(Scene& scene, double seconds) {
    scene.m_LoadSeconds = seconds;
    scene.m_LoadNumber = ++m_LoadCount;
}

Scene* SceneManager::LoadNow(const std::string& name, LoadSceneMode mode, std::string* errorOut) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto doc = ReadDocument(name, error);
    Scene* scene = doc ? Build(name, *doc, mode, error) : nullptr;
    if (!scene) {
        LogFailure(name, error);
        if (errorOut) *errorOut = error;
        return nullptr;
    }
    Stamp(*scene, SecondsSince(start));
    return scene;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    auto owned = std::make_unique<Scene>();
    Scene* scene = owned.get();
    scene->SetName(name);
    scene->m_World = &m_World;
    scene->m_Loaded = true;
    m_Scenes.push_back(std::move(owned));
    if (!m_Active) m_Active = scene;
    return scene;
}

AsyncOperation SceneManager::LoadAsync(const std::string& name, LoadSceneMode mode) {
    Operation op;
    op.kind = Operation::Kind::Load;
    op.name = name;
    op.mode = mode;
    op.state = std::make_shared<AsyncOperation::State>();
    op.requestFrame = m_World.GetTime().frameCount;
    AsyncOperation handle(op.state);
    m_Operations.push_back(std::move(op));
    return handle;
}

// A null scene is accepted here and reported later, when StepOperation finds nothing behind the
// reference and fails the operation.
AsyncOperation SceneManager::UnloadAsync(Scene* scene) {
    Operation op;
    op.kind = Operation::Kind::Unload;
    op.scene = scene;
    op.name = scene ? scene->GetName() : std::string();
    op.state = std::make_shared<AsyncOperation::State>();
    op.requestFrame = m_World.GetTime().frameCount;
    AsyncOperation handle(op.state);
    m_Operations.push_back(std::move(op));
    return handle;
}

AsyncOperation SceneManager::UnloadAsync(const std::string& name) {
    // The name is resolved at the time of the request, not when its turn comes, so it must belong
    // to a scene that is loaded by now.
    AsyncOperation op = UnloadAsync(GetByName(name));
    m_Operations.back().name = name;  // named in the error when it is not loaded
    return op;
}

// A failure also counts as finished: done is set last, so code that waits for it stops waiting and
// finds failed and error filled in.
void SceneManager::Fail(Operation& op, const std::string& error) {
    if (op.kind == Operation::Kind::Load) LogFailure(op.name, error);
    else Log::Error(error);
    op.state->failed = true;
    op.state->error = error;
    op.state->progress = 1;
    op.state->done = true;
}

// Returns true when the operation is finished, failed or not, and can leave the queue. A load
// returns false once, after reading, and holds its document until the build step.
bool SceneManager::StepOperation(Operation& op) {
    if (op.kind == Operation::Kind::Unload) {
        Scene* scene = op.scene.Get();
        if (!scene) {
            Fail(op, "cannot unload scene \"" + op.name + "\": it is not loaded");
            return true;
        }
        DestroyScene(*scene);
        op.state->progress = 1;
        op.state->done = true;
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    if (op.stage == 0) {
        std::string error;
        op.document = ReadDocument(op.name, error);
        if (!op.document) {
            Fail(op, error);
            return true;
        }
        op.stage = 1;
        op.state->progress = 0.5f;
        op.seconds += SecondsSince(start);
        return false;
    }
    std::string error;
    Scene* scene = Build(op.name, *op.document, op.mode, error);
    if (!scene) {
        Fail(op, error);
        return true;
    }
    op.document.reset();
    // Adds up the two steps and leaves out the wait between them: 0.03 s of reading and 0.05 s of
    // building give 0.08 s.
    Stamp(*scene, op.seconds + SecondsSince(start));
    op.state->progress = 1;
    op.state->done = true;
    return true;
}

void SceneManager::ProcessOperations() {
    if (m_Operations.empty()) return;
    Operation& op = m_Operations.front();
    // Only the front is looked at, so later requests wait for earlier ones to finish. Two loads
    // requested on frame 10 are read and built on frames 11 and 12, then on 13 and 14.
    if (op.requestFrame >= m_World.GetTime().frameCount) return;
    // A step can run game code that queues more operations. Adding at the back of a deque keeps
    // references to its elements valid, so op survives that.
    if (StepOperation(op)) m_Operations.pop_front();
}

void SceneManager::DestroyScene(Scene& scene) {
    // A copy, because destroying a root may change the scene's own list during the loop.
    const std::vector<GameObject*> roots = scene.GetRootObjects();
    for (GameObject* go : roots)
        if (go->IsAlive()) m_World.DestroyNow(go);
    scene.m_Loaded = false;
    for (auto it = m_Scenes.begin(); it != m_Scenes.end(); ++it)
        if (it->get() == &scene) {
            // Taking ownership first keeps the scene allocated until m_Active has moved to the
            // oldest remaining scene, or to null. The erase invalidates the iterator, so the loop
            // must end here.
            std::unique_ptr<Scene> dead = std::move(*it);
            m_Scenes.erase(it);
            if (m_Active == &scene) m_Active = m_Scenes.empty() ? nullptr : m_Scenes.front().get();
            break;
        }
}

void SceneManager::UnloadAllNow() {
    m_Operations.clear();
    while (!m_Scenes.empty()) DestroyScene(*m_Scenes.back());
}

Scene* SceneManager::GetAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_Scenes.size()) ? m_Scenes[static_cast<size_t>(index)].get() : nullptr;
}

Scene* SceneManager::GetByName(const std::string& name) const {
    for (auto& s : m_Scenes)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

bool SceneManager::SetActive(Scene* scene) {
    if (!scene || !scene->IsLoaded()) return false;
    m_Active = scene;
    return true;
}

AsyncOperation Scenes::LoadAsync(const std::string& name, LoadSceneMode mode) { return World::Current().GetScenes().LoadAsync(name, mode); }
AsyncOperation Scenes::UnloadAsync(const std::string& name) { return World::Current().GetScenes().UnloadAsync(name); }
AsyncOperation Scenes::UnloadAsync(Scene* scene) { return World::Current().GetScenes().UnloadAsync(scene); }
// Passes no error string, so a caller learns of a failure from the null and its reason only from
// the log.
Scene* Scenes::Load(const std::string& name, LoadSceneMode mode) { return World::Current().GetScenes().LoadNow(name, mode); }
int Scenes::GetCount() { return World::Current().GetScenes().GetCount(); }
Scene* Scenes::GetAt(int index) { return World::Current().GetScenes().GetAt(index); }
Scene* Scenes::GetByName(const std::string& name) { return World::Current().GetScenes().GetByName(name); }
Scene* Scenes::GetActive() { return World::Current().GetScenes().GetActive(); }
bool Scenes::SetActive(Scene* scene) { return World::Current().GetScenes().SetActive(scene); }

}  // namespace engine
