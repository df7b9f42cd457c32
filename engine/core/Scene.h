#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class World;

/// A loaded scene: its root objects in hierarchy order. Unloading destroys them.
class Scene final : public Object {
    RS_CLASS(Scene, Object)
public:
    const std::string& GetPath() const { return m_Path; }
    bool IsLoaded() const { return m_Loaded; }
    const std::vector<GameObject*>& GetRootObjects() const;
    std::size_t GetRootCount() const { return m_Roots.size() - m_Holes; }
    /// The world the scene belongs to (the way objects reach their world).
    World& GetWorld() const { return *m_World; }
    /// Main-thread time its load took: reading and parsing its file and making its objects
    /// (Awake and OnEnable included), without the frames between the steps of an asynchronous
    /// load. Zero for a scene made at run time.
    double GetLoadSeconds() const { return m_LoadSeconds; }
    /// The scene's place among the scenes this world loaded from files (1 for the first, 0 for a
    /// scene made at run time): tells a new load from a scene seen before.
    std::uint64_t GetLoadNumber() const { return m_LoadNumber; }
    /// Changes (to a value no scene of the process had before) whenever an object of the scene
    /// is created, destroyed, re-parented, re-ordered, activated or deactivated, or gains, loses,
    /// enables or disables a component. What derives data from a scene's tree (the UI's layout
    /// and draw lists) keeps it while this stays the same. Moves of transforms do not count.
    std::uint64_t GetStructureVersion() const { return m_StructureVersion; }

private:
    friend class World;
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    // Adding and removing a root costs the same however many roots there are (scenes of
    // tens of thousands of roots load and unload in linear time): each root knows its slot, a
    // removed root leaves a hole, and holes are closed up when they are many or when the
    // roots are read.
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    /// Moves a root to `index` among the roots (clamped).
    void MoveRoot(GameObject* go, int index);
    void CloseHoles() const;
    void NoteStructureChange();
    std::string m_Path;
    World* m_World = nullptr;
    mutable std::vector<GameObject*> m_Roots;  // in hierarchy order; null where a root was removed
    mutable std::size_t m_Holes = 0;
    bool m_Loaded = false;
    double m_LoadSeconds = 0;
    std::uint64_t m_LoadNumber = 0;
    std::uint64_t m_StructureVersion = 0;
};

enum class LoadSceneMode { Single, Additive };

/// Progress of a scene load or unload. The done flag turns true on a later frame than the request.
class AsyncOperation {
public:
    struct State {
        float progress = 0;
        bool done = false;
        bool failed = false;
        std::string error;
    };
    AsyncOperation() : m_State(std::make_shared<State>()) {}
    explicit AsyncOperation(std::shared_ptr<State> s) : m_State(std::move(s)) {}
    bool IsDone() const { return m_State->done; }
    float GetProgress() const { return m_State->progress; }
    bool Failed() const { return m_State->failed; }
    const std::string& GetError() const { return m_State->error; }
    const std::shared_ptr<State>& GetState() const { return m_State; }

private:
    std::shared_ptr<State> m_State;
};

}  // namespace engine
