#pragma once
// The one shared instance of a data-asset type. On first use the game's shared-asset folder
// (assets/data, sub-folders included) is loaded once for the type, and the first asset of the
// type (in name order) becomes the instance, for the rest of the world's life.
#include <string>
#include <vector>

#include "core/Utilities/TypeName.h"
#include "engine/core/Check.h"
#include "engine/core/DataAsset.h"
#include "engine/core/World.h"
#include "engine/serialize/AssetDatabase.h"

namespace Vorlek::Core::Utilities {

/// The folder under assets/ whose data assets the shared instances come from.
inline constexpr const char* kSharedAssetFolder = "data";

template <class T>
class SingletonAsset : public engine::DataAsset {
public:
    /// The shared instance, or null when the shared-asset folder holds no asset of type T.
    static T* Instance() {
        Statics& s = Slot();
        if (!s.instance) {
            if (s.scriptables.empty())
                for (engine::DataAsset* asset : engine::World::Current().GetAssets().LoadAll(kSharedAssetFolder)) s.scriptables.emplace_back(asset);
            for (const engine::Ref<engine::DataAsset>& asset : s.scriptables)
                if (asset && asset->template IsA<T>()) {
                    s.instance = static_cast<T*>(asset.Get());
                    break;
                }
        }
        return s.instance.Get();
    }

    /// The shared instance for a caller that cannot work without it: null is a failed check.
    static T* RequireInstance() {
        T* instance = Instance();
        RS_CHECK(instance, "[SingletonAsset] there is no " + std::string(TypeName<T>()) + " asset in assets/" + kSharedAssetFolder);
        return instance;
    }

private:
    struct Statics {
        engine::Ref<T> instance;
        std::vector<engine::Ref<engine::DataAsset>> scriptables;  // what the folder held when first asked
    };
    static Statics& Slot() { return engine::World::Current().Statics<Statics>(); }
};

}  // namespace Vorlek::Core::Utilities
