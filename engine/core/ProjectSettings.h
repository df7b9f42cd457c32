#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"

namespace engine {

/// A pair of layers: whose solid bodies do not collide (m_IgnoredCollisions), or whose trigger
/// overlaps are not reported (m_IgnoredTriggers).
struct LayerPair {
    RS_RECORD(LayerPair)
public:
    std::string m_A;
    std::string m_B;
};

/// Names of tags and layers, the first scene and the layer collision matrix, from
/// assets/data/ProjectSettings.asset.json (read by the content layer when a world is made; a
/// broken file is logged and leaves the defaults). Layer 0 is always "Default".
class ProjectSettings final : public DataAsset {
    RS_CLASS(ProjectSettings, DataAsset)
public:
    std::vector<std::string> m_Tags;    // besides "Untagged", which always exists
    std::vector<std::string> m_Layers;  // index = layer number; empty names are unused layers
    std::string m_StartScene;
    std::vector<LayerPair> m_IgnoredCollisions;
    /// Layers whose colliders never report trigger overlaps with each other (nor are tested for
    /// them): crowds of triggers that nothing listens to between themselves.
    std::vector<LayerPair> m_IgnoredTriggers;

    int NameToLayer(std::string_view name) const;   // -1 when unknown
    std::string_view LayerToName(int layer) const;  // "" when unnamed
    bool HasTag(std::string_view tag) const;
    /// Whether solid bodies on these two layers collide.
    bool LayersCollide(int a, int b) const;
    /// Whether a trigger on one of these layers reports overlapping colliders on the other.
    bool LayersTrigger(int a, int b) const;

    void OnLoaded() override;

private:
    std::uint32_t m_CollisionRows[32] = {};
    std::uint32_t m_TriggerRows[32] = {};
};

/// Lookups against the current world's project settings.
class Layers {
public:
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
    /// Mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
