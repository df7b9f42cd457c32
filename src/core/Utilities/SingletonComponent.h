#pragma once
// The one shared instance of a component type, reachable from any code:
//
//     class GameManager : public SingletonComponent<GameManager> {
//         RS_CLASS(GameManager, engine::Behaviour)   // the reflected base is Behaviour
//         ...
//     };
//     GameManager* gm = GameManager::Instance();
//
// The shared instance lives in the current world's statics, so a new world (a test, a restart)
// starts without one. A component registers itself when it wakes (a subclass that overrides
// Awake calls SingletonComponent<T>::Awake or SetInstance). There is no search of the loaded
// scenes: without a registered, live instance Instance() is null.
//
//     if (auto* tutorial = TutorialManager::Instance()) ...   // may be missing: the caller copes
//     GameManager* gm = GameManager::RequireInstance();       // must exist: null is a failed check
#include <string>

#include "core/Utilities/TypeName.h"
#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Vorlek::Core::Utilities {

/// `Base` is the behaviour class it extends (Behaviour unless a family shares a base of its
/// own, as the screens do).
template <class T, class Base = engine::Behaviour>
class SingletonComponent : public Base {
public:
    /// The shared instance, or null when none is registered (or it was destroyed, or there is no
    /// world).
    static T* Instance() {
        engine::World* world = engine::World::TryCurrent();
        return world ? world->Statics<Statics>().instance.Get() : nullptr;
    }

    /// The shared instance for a caller that cannot work without it: null is a failed check.
    static T* RequireInstance() {
        T* instance = Instance();
        RS_CHECK(instance, "[SingletonComponent] there is no instance of " + std::string(TypeName<T>()) + " (it registers itself when it wakes)");
        return instance;
    }

    /// Whether a shared instance is registered and alive.
    static bool Exists() { return Instance() != nullptr; }

    /// Makes this object's T the shared instance. A second object of the type logs a warning and
    /// keeps running; it is just not the shared one.
    bool SetInstance() {
        engine::Ref<T>& instance = Slot();
        T* own = this->GetGameObject().template GetComponent<T>();
        if (instance && instance.Get() != own) {
            engine::Log::Warning("[SingletonComponent] Instance already set for type " + std::string(TypeName<T>()));
            return false;
        }
        instance = own;
        return true;
    }

    void Awake() override { SetInstance(); }

protected:
    bool m_IsInitialized = false;  // kept for subclasses; the base never reads it

private:
    struct Statics {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& Slot() { return engine::World::Current().Statics<Statics>().instance; }
};

}  // namespace Vorlek::Core::Utilities
