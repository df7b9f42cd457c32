#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

/// The list of watched transforms whose world pose changed, for a system that mirrors objects
/// elsewhere (the physics world mirrors its colliders into Bullet): it watches the transforms it
/// mirrors and takes the list whenever it syncs, so a sync costs what moved, never what merely
/// exists. A watched transform is listed once from its first change until the list is taken,
/// whether it moved itself or an ancestor moved it; a change of its object's layer lists it too.
/// A destroyed transform leaves the list. One per world (World::GetTransformChanges).
class TransformChanges {
public:
    TransformChanges() = default;
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;
    ~TransformChanges();

    /// Watching is counted (several colliders on one object each watch its transform).
    void Watch(Transform& t);
    void Unwatch(Transform& t);
    /// Hands the listed transforms over in `out` (cleared first; its storage is kept for the next
    /// take, so a steady game allocates nothing) with their world values up to date, and empties
    /// the list.
    void Take(std::vector<Transform*>& out);
    std::size_t GetCount() const { return m_Listed.size(); }

private:
    friend class Transform;
    void List(Transform& t);
    void Unlist(Transform& t);

    std::vector<Transform*> m_Listed;
};

}  // namespace engine
