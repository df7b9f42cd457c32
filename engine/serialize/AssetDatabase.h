#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/serialize/Json.h"

namespace engine {

class DataAsset;
class Object;
class World;

/// The data assets of a world: every "<Name>.asset.json" under the assets folder, by name,
/// loaded on first use and kept for the world's life. Loading creates the asset before reading
/// its fields, so assets that reference each other in a cycle (level-loop states) load fine.
class AssetDatabase {
public:
    explicit AssetDatabase(World& world);
    ~AssetDatabase();

    /// Resolvers for reads against this world: its layers, its data assets (this database) and
    /// its templates. Content documents and data assets are read with them.
    ReadResolvers GetResolvers();

    void RefreshRegistry();
    /// An asset from text (tests); replaces a file of the same name. `folder` places it for LoadAll.
    void RegisterAssetText(const std::string& name, std::string jsonText, const std::string& folder = "data");
    /// Adopts an asset made in code (tests, tools) under its name.
    DataAsset* Adopt(std::unique_ptr<DataAsset> asset, const std::string& folder = "data");

    /// The asset named `name` if it is a `want`; null with `error` set otherwise.
    Object* Load(const std::string& name, const ClassInfo& want, std::string& error);
    template <class T>
    T* Load(const std::string& name) {
        std::string error;
        Object* o = Load(name, T::StaticClass(), error);
        return static_cast<T*>(o);
    }
    /// Every asset whose file lies under <assets>/<folder> (recursively), loaded, in name order.
    std::vector<DataAsset*> LoadAll(const std::string& folder);
    bool Exists(const std::string& name) const;
    /// Loaded assets, by name.
    DataAsset* FindLoaded(const std::string& name) const;

private:
    struct Entry {
        std::string path;    // file, or empty for registered text
        std::string folder;  // relative to assets, e.g. "data" or "data/LevelLoop"
        std::string text;    // registered text
        std::unique_ptr<DataAsset> asset;
        bool loading = false;
        bool failed = false;
    };
    DataAsset* LoadEntry(const std::string& name, Entry& entry, std::string& error);
    World& m_World;
    std::map<std::string, Entry> m_Entries;
};

}  // namespace engine
