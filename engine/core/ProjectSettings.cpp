/*
 * Turns layer names and ignored pairs into two 32 by 32 bit tables, one for collisions and one for
 * triggers, and answers lookups of names, tags and layer pairs. OnLoaded has to run before the
 * pair queries, because the rows start at zero, which means no layers meet. Layers forwards to the
 * settings of the current world.
 */
#include "engine/core/ProjectSettings.h"

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

RS_REGISTER(LayerPair, "LayerPair") {
    b.Field<&LayerPair::m_A>("m_A");
    b.Field<&LayerPair::m_B>("m_B");
}

RS_REGISTER(ProjectSettings, "ProjectSettings") {
    b.Field<&ProjectSettings::m_Tags>("m_Tags");
    b.Field<&ProjectSettings::m_Layers>("m_Layers");
    b.Field<&ProjectSettings::m_StartScene>("m_StartScene");
    b.Field<&ProjectSettings::m_IgnoredCollisions>("m_IgnoredCollisions");
    b.Field<&ProjectSettings::m_IgnoredTriggers>("m_IgnoredTriggers");
}

namespace {

/// Every layer meets every other, but the pairs listed.
void FillRows(const ProjectSettings& settings, const std::vector<LayerPair>& ignored, const char* field, std::uint32_t (&rows)[32]) {
    for (auto& row : rows) row = 0xFFFFFFFFu;
    for (const LayerPair& p : ignored) {
        const int a = settings.NameToLayer(p.m_A), b = settings.NameToLayer(p.m_B);
        if (a < 0 || b < 0) {
            Log::Error(std::string("ProjectSettings: unknown layer in ") + field + ": " + (a < 0 ? p.m_A : p.m_B));
            continue;
        }
        // Both directions are cleared so that the order of a pair does not matter: ignoring layers
        // 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
}

}  // namespace

void ProjectSettings::OnLoaded() {
    if (m_Layers.empty()) m_Layers.push_back("Default");
    // Each layer is one bit of a 32-bit row, so the list is cut before FillRows uses an index as a
    // shift.
    if (m_Layers.size() > 32) {
        Log::Error("ProjectSettings: at most 32 layers; the rest are ignored");
        m_Layers.resize(32);
    }
    // Replaces any other name given to layer 0, and comes before FillRows so that pairs naming
    // "Default" resolve.
    m_Layers[0] = "Default";
    FillRows(*this, m_IgnoredCollisions, "m_IgnoredCollisions", m_CollisionRows);
    FillRows(*this, m_IgnoredTriggers, "m_IgnoredTriggers", m_TriggerRows);
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    // Empty names mark unused layers and must not match one.
    if (name.empty()) return -1;
    // With duplicate names the lowest index wins.
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string_view ProjectSettings::LayerToName(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < m_Layers.size() ? std::string_view(m_Layers[static_cast<size_t>(layer)]) : std::string_view();
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    if (tag == "Untagged") return true;
    for (auto& t : m_Tags)
        if (t == tag) return true;
    return false;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    // Checked before indexing and shifting; a number outside 0 to 31 meets nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (m_CollisionRows[a] >> b) & 1u;
}

bool ProjectSettings::LayersTrigger(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (m_TriggerRows[a] >> b) & 1u;
}

int Layers::NameToLayer(std::string_view name) { return World::Current().GetProjectSettings().NameToLayer(name); }
std::string_view Layers::LayerToName(int layer) { return World::Current().GetProjectSettings().LayerToName(layer); }
LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // A name on layer 3 sets bit 3, adding 8 to the mask.
        if (RS_CHECK(layer >= 0, "unknown layer \"" + std::string(n) + "\" (the layers are named in ProjectSettings)")) mask.value |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
