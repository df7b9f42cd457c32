#pragma once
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
    const std::vector<GameObject*>& GetRootObjects() const { return m_Roots; }
    std::size_t GetRootCount() const { return m_Roots.size(); }
    /// The world the scene belongs to (the way objects reach their world).
    World& GetWorld() const { return *m_World; }

private:
    friend class World;
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    std::string m_Path;
    World* m_World = nullptr;
    std::vector<GameObject*> m_Roots;
    bool m_Loaded = false;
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
