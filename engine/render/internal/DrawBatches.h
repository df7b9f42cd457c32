#pragma once
// The renderer's draw list: the objects a camera sees, grouped into instanced draws and ordered.
// No GL here, so the grouping and ordering are checked without a window.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

namespace engine::render_internal {

/// One object's part of an instanced draw, laid out as the surface shaders read it per
/// instance (engine/render/internal/Shaders.h).
struct InstanceData {
    vec4 model[3];   // rows of the world matrix
    vec4 normal[3];  // rows of the normal matrix; normal[0].w the bulk, normal[1].w a fog sheet's density
    vec4 color;
    vec4 fillPlane;  // fill kind: past the fill level where dot(xyz, world point) + w > 0
    vec4 emptyColor;

    /// Places the instance at `model` (the normal matrix follows). False, leaving it unplaced,
    /// when the matrix squashes space flat: such an object shows nothing.
    bool SetTransform(const mat4& model);
    void SetColor(const Color& c) { color = vec4(c.r, c.g, c.b, c.a); }
    void SetBulk(float worldUnits) { normal[0].w = worldUnits; }
};
static_assert(sizeof(InstanceData) == 9 * sizeof(vec4), "the shaders read nine vec4 per instance");

/// What decides whether two objects may share one draw: the same mesh (after the choice of
/// detail) and the same drawing state. A key without a mesh stands for an item the renderer
/// draws its own way (a label); `state` then tells it which, and each such item needs a key
/// of its own.
struct BatchKey {
    const Mesh* mesh = nullptr;
    std::uint32_t state = 0;
    std::uint32_t unique = 0;  // different values never share a draw
    bool operator==(const BatchKey&) const = default;
};

/// Groups the items one camera sees into draws and orders them.
///  - Front to back (opaque objects): the draws nearest first, by their nearest item, and the
///    items front to back inside each. One draw per mesh and state keeps the driver's per-draw
///    cost low, and the depth test still rejects most hidden pixels early (sorting by mesh alone
///    draws far objects first and costs more in overdraw than it saves).
///  - Back to front (see-through objects): the exact order by distance, farthest first; only
///    neighbours of one key share a draw, so blending stays correct.
/// Allocates only while growing to the scene's size.
class DrawBatches {
public:
    struct Batch {
        BatchKey key;
        std::uint32_t first = 0;  // into GetInstances()
        std::uint32_t count = 0;
        float nearest = 0;
    };

    void Clear();
    /// Adds an item; its instance data is written into the returned slot (valid until the next
    /// Add). Items at the same distance keep the order they were added in.
    InstanceData& Add(const BatchKey& key, float distance);
    /// Takes back the item added last (it turned out to show nothing).
    void DropLast();
    void SortFrontToBack();
    void SortBackToFront();

    /// After a sort: the draws in order, and the instances of all of them, each draw's together.
    const std::vector<Batch>& GetBatches() const { return m_Batches; }
    const std::vector<InstanceData>& GetInstances() const { return m_Ordered; }
    std::size_t GetItemCount() const { return m_Entries.size(); }

private:
    struct Entry {
        float distance;
        std::uint32_t key;   // index into m_Keys
        std::uint32_t slot;  // index into m_Staged (also the order of adding)
    };
    std::uint32_t KeyIndex(const BatchKey& key);

    std::vector<Entry> m_Entries;
    std::vector<InstanceData> m_Staged;
    std::vector<BatchKey> m_Keys;
    std::vector<std::int32_t> m_BatchOfKey;
    std::vector<Batch> m_Batches;
    std::vector<InstanceData> m_Ordered;
    // Open addressing from key to index in m_Keys; a slot is in use when its stamp is current.
    struct HashSlot {
        std::uint32_t stamp = 0;
        std::uint32_t key = 0;
    };
    std::vector<HashSlot> m_Table;
    std::uint32_t m_Stamp = 0;
};

}  // namespace engine::render_internal
