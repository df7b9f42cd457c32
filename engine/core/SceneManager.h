#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class World;
class ContentDocument;

/// The scenes of one world: the registry of scene files by name, the loaded scenes in load
/// order, the active scene, and asynchronous loads and unloads.
///
/// Timing: a request made on frame F is worked on from frame F+1, one operation at a time in
/// request order. A load reads and parses its file on its first frame (progress 0.5) and
/// builds its objects on the next (progress 1, done); an unload destroys the scene's objects on
/// its first frame (done). Code that polls the done flag once per frame therefore sees it turn
/// true on a later frame than the request.
///
/// A load commits only when it is whole: the new scene is built detached, and only then does a
/// Single load unload the old scenes and the new one join (Awake and OnEnable run as it is
/// attached). A load that fails (no such scene, not JSON, an unknown type, a bad field, a broken
/// reference) changes nothing: every loaded scene stays as it was, each problem is logged once,
/// and the caller learns it from the null of LoadNow or from AsyncOperation::Failed/GetError.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    /// Scans <assets>/scenes for "<Name>.scene.json" files.
    void RefreshRegistry();
    /// Registers a scene from text (tests and tools); replaces a file of the same name.
    void RegisterSceneText(const std::string& name, std::string jsonText);
    bool IsRegistered(const std::string& name) const;
    std::vector<std::string> GetRegisteredNames() const;

    AsyncOperation LoadAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    AsyncOperation UnloadAsync(Scene* scene);
    AsyncOperation UnloadAsync(const std::string& name);
    /// Loads at once (the first scene, tools). Returns the scene, or null with `error` set.
    Scene* LoadNow(const std::string& name, LoadSceneMode mode, std::string* error = nullptr);

    /// An empty loaded scene (tests, run-time scenes).
    Scene* CreateScene(const std::string& name);

    int GetCount() const { return static_cast<int>(m_Scenes.size()); }
    Scene* GetAt(int index) const;
    Scene* GetByName(const std::string& name) const;
    Scene* GetActive() const { return m_Active; }
    bool SetActive(Scene* scene);
    const std::vector<std::unique_ptr<Scene>>& GetLoaded() const { return m_Scenes; }

    /// Called once per frame by the world.
    void ProcessOperations();
    /// Destroys every scene (world teardown).
    void UnloadAllNow();

private:
    struct Operation {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Additive;
        Ref<Scene> scene;
        std::shared_ptr<AsyncOperation::State> state;
        std::shared_ptr<const ContentDocument> document;
        std::uint64_t requestFrame = 0;
        int stage = 0;
        double seconds = 0;  // spent in its steps so far
    };
    std::shared_ptr<const ContentDocument> ReadDocument(const std::string& name, std::string& error) const;
    Scene* Build(const std::string& name, const ContentDocument& doc, LoadSceneMode mode, std::string& error);
    /// Stamps a built scene with its load time and number.
    void Stamp(Scene& scene, double seconds);
    /// The file a scene is read from (or "<Name>.scene.json" for registered text).
    std::string SourceOf(const std::string& name) const;
    static void LogFailure(const std::string& name, const std::string& error);
    void DestroyScene(Scene& scene);
    bool StepOperation(Operation& op);
    static void Fail(Operation& op, const std::string& error);

    World& m_World;
    std::map<std::string, std::string> m_Files;  // name -> path
    std::map<std::string, std::string> m_Texts;  // name -> registered text
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    Scene* m_Active = nullptr;
    std::deque<Operation> m_Operations;
    std::uint64_t m_LoadCount = 0;
};

/// Static access to the scenes of the current world.
class Scenes {
public:
    static AsyncOperation LoadAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    static AsyncOperation UnloadAsync(const std::string& name);
    static AsyncOperation UnloadAsync(Scene* scene);
    static Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static int GetCount();
    static Scene* GetAt(int index);
    static Scene* GetByName(const std::string& name);
    static Scene* GetActive();
    static bool SetActive(Scene* scene);
};

}  // namespace engine
