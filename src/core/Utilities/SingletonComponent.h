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
// starts without one. A component registers itself when it wakes; a subclass whose Awake does
// not call SingletonComponent<T>::Awake is found by a search of the loaded scenes on first use.
#include <string>

#include "core/Utilities/TypeName.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"

namespace Vorlek::Core::Utilities {

/// `Base` is the behaviour class it extends (Behaviour unless a family shares a base of its
/// own, as the screens do).
template <class T, class Base = engine::Behaviour>
class SingletonComponent : public Base {
public:
    /// The shared instance; when none is stored (or it was destroyed), the first active T of the
    /// loaded scenes becomes it. Null when there is none.
    static T* Instance() {
        engine::Ref<T>& instance = Slot();
        if (!instance) instance = engine::FindObjectOfType<T>();
        return instance.Get();
    }

    /// Whether a shared instance is stored and alive (no search).
    static bool Exists() { return static_cast<bool>(Slot()); }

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
