/*
 * Collects one frame's instances and groups them into runs that can be drawn together. Clear
 * starts a frame, Add stages an instance under its key and returns it to be filled in, and one of
 * the two sorts then copies the staged data into draw order. Entries carry only distance, key
 * index and slot, so sorting never moves the instance data itself.
 */
#include "engine/render/internal/DrawBatches.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::render_internal {

namespace {
std::size_t Hash(const BatchKey& k) { return std::hash<const void*>{}(k.mesh) ^ (k.state * 0x9E3779B1u) ^ (k.unique * 0x85EBCA77u); }
}  // namespace

bool InstanceData::SetTransform(const mat4& m) {
    const glm::mat3 linear(m);
    const float det = glm::determinant(linear);
    // The negated comparison also refuses a NaN determinant. On false, the rows already held are
    // left untouched.
    if (!(std::abs(det) >= 1e-12f)) return false;
    // Rows of the normal matrix transpose(inverse(linear)) are the columns of the inverse.
    const glm::mat3 inverse = glm::inverse(linear);
    for (int r = 0; r < 3; ++r) {
        model[r] = vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
        // The w of each normal row is carried over, so a value stored there survives a new
        // transform.
        normal[r] = vec4(inverse[r], normal[r].w);
    }
    return true;
}

void DrawBatches::Clear() {
    m_Entries.clear();
    m_Staged.clear();
    m_Keys.clear();
    m_Batches.clear();
    m_Ordered.clear();
    // Advancing the stamp empties the hash table without touching its slots.
    if (++m_Stamp == 0) {  // wrapped: every slot's stamp could now read as current
        for (HashSlot& s : m_Table) s.stamp = 0;
        m_Stamp = 1;
    }
}

std::uint32_t DrawBatches::KeyIndex(const BatchKey& key) {
    // Keeps the table at most half full, so probing always meets a free slot. With 64 slots, the
    // call made when 32 keys are listed needs 66 and doubles the table first.
    if (m_Table.size() < 2 * (m_Keys.size() + 1)) {
        // Grow and re-insert the keys of this frame.
        m_Table.assign(std::max<std::size_t>(64, m_Table.size() * 2), HashSlot{});
        m_Stamp = 1;
        // The mask works as a modulo only because the size is a power of two: it starts at 64 and
        // doubles.
        const std::size_t mask = m_Table.size() - 1;
        for (std::uint32_t i = 0; i < m_Keys.size(); ++i) {
            std::size_t h = Hash(m_Keys[i]);
            for (h &= mask; m_Table[h].stamp == m_Stamp; h = (h + 1) & mask) {}
            m_Table[h] = {m_Stamp, i};
        }
    }
    const std::size_t mask = m_Table.size() - 1;
    std::size_t h = Hash(key);
    for (h &= mask;; h = (h + 1) & mask) {
        HashSlot& slot = m_Table[h];
        if (slot.stamp != m_Stamp) {
            slot = {m_Stamp, static_cast<std::uint32_t>(m_Keys.size())};
            m_Keys.push_back(key);
            return slot.key;
        }
        if (m_Keys[slot.key] == key) return slot.key;
    }
}

InstanceData& DrawBatches::Add(const BatchKey& key, float distance) {
    const auto slot = static_cast<std::uint32_t>(m_Staged.size());
    m_Entries.push_back({distance, KeyIndex(key), slot});
    return m_Staged.emplace_back();
}

// Undoes the latest Add, and only before sorting: afterwards the last entry may no longer belong
// to the last staged slot.
void DrawBatches::DropLast() {
    if (m_Entries.empty()) return;
    // Its key stays listed; a key without items makes no draw.
    m_Entries.pop_back();
    m_Staged.pop_back();
}

void DrawBatches::SortFrontToBack() {
    // Equal distances fall back to the order of adding, which keeps the result the same from run
    // to run.
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const Entry& a, const Entry& b) { return a.distance != b.distance ? a.distance < b.distance : a.slot < b.slot; });
    // Draws in the order their nearest items come; each draw's items stay front to back.
    m_BatchOfKey.assign(m_Keys.size(), -1);
    m_Batches.clear();
    for (const Entry& e : m_Entries) {
        std::int32_t& batch = m_BatchOfKey[e.key];
        if (batch < 0) {
            batch = static_cast<std::int32_t>(m_Batches.size());
            m_Batches.push_back({m_Keys[e.key], 0, 0, e.distance});
        }
        ++m_Batches[static_cast<std::size_t>(batch)].count;
    }
    // Running totals turn counts into start positions: counts 2, 1, 3 give firsts 0, 2, 3.
    std::uint32_t first = 0;
    for (Batch& b : m_Batches) {
        b.first = first;
        first += b.count;
        b.count = 0;  // counts again while scattering
    }
    m_Ordered.resize(m_Entries.size());
    for (const Entry& e : m_Entries) {
        Batch& b = m_Batches[static_cast<std::size_t>(m_BatchOfKey[e.key])];
        m_Ordered[b.first + b.count++] = m_Staged[e.slot];
    }
}

void DrawBatches::SortBackToFront() {
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const Entry& a, const Entry& b) { return a.distance != b.distance ? a.distance > b.distance : a.slot < b.slot; });
    m_Batches.clear();
    m_Ordered.resize(m_Entries.size());
    std::uint32_t at = 0;
    for (const Entry& e : m_Entries) {
        // Only neighbours with equal keys merge, so keys A, A, B, A make three batches. An entry
        // without a mesh always gets its own.
        if (m_Batches.empty() || !(m_Batches.back().key == m_Keys[e.key]) || !m_Keys[e.key].mesh)
            m_Batches.push_back({m_Keys[e.key], at, 0, e.distance});
        Batch& b = m_Batches.back();
        // Entries arrive farthest first, so the last one written is the batch's nearest.
        b.nearest = e.distance;
        ++b.count;
        m_Ordered[at++] = m_Staged[e.slot];
    }
}

}  // namespace engine::render_internal
