#pragma once
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"

namespace engine {

/// A typed data object loaded from "<Name>.asset.json" (its name is the file's). Data assets
/// live for the whole run of a world and are shared by everything that references them.
class DataAsset : public Object {
    RS_CLASS(DataAsset, Object)
public:
    const std::string& GetSourcePath() const { return m_SourcePath; }
    /// After the asset's fields have been read.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string m_SourcePath;
};

}  // namespace engine
