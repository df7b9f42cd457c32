#include "engine/core/TransformChanges.h"

#include "engine/core/Check.h"
#include "engine/core/Transform.h"

namespace engine {

TransformChanges::~TransformChanges() {
    for (Transform* t : m_Listed) t->m_ChangeSlot = -1;
}

void TransformChanges::Watch(Transform& t) {
    if (!RS_CHECK(!t.m_ChangeList || t.m_ChangeList == this, "a transform is watched by one world's list only")) return;
    if (t.m_Watchers++ > 0) return;
    t.m_ChangeList = this;
    // Clean now: from here on every change reaches the list (a dirty transform would not list
    // itself again until cleaned).
    (void)t.LocalToWorld();
}

void TransformChanges::Unwatch(Transform& t) {
    if (t.m_ChangeList != this || t.m_Watchers == 0) return;
    if (--t.m_Watchers > 0) return;
    Unlist(t);
    t.m_ChangeList = nullptr;
}

void TransformChanges::Take(std::vector<Transform*>& out) {
    out.clear();
    out.swap(m_Listed);
    for (Transform* t : out) {
        t->m_ChangeSlot = -1;
        (void)t->LocalToWorld();  // clean: its next change lists it again
    }
}

void TransformChanges::List(Transform& t) {
    if (t.m_ChangeSlot >= 0) return;
    t.m_ChangeSlot = static_cast<std::int32_t>(m_Listed.size());
    m_Listed.push_back(&t);
}

void TransformChanges::Unlist(Transform& t) {
    const std::int32_t slot = t.m_ChangeSlot;
    if (slot < 0) return;
    Transform* last = m_Listed.back();
    m_Listed[static_cast<std::size_t>(slot)] = last;
    last->m_ChangeSlot = slot;
    m_Listed.pop_back();
    t.m_ChangeSlot = -1;
}

}  // namespace engine
