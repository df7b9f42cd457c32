/*
 * Keeps local poses in a parent and child tree and works out world poses on demand. A setter
 * stamps the transform with a new change number and marks its subtree dirty; the next world read
 * goes through Recompute, which cleans the ancestors first and then this transform. Everything
 * rests on one invariant: below a dirty transform, all descendants are dirty too. The const
 * readers write the cached values, and the change numbers double as versions that tell GetVersion
 * and WorldToLocal whether a pose is still the same.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"

namespace engine {

RS_REGISTER(Transform, "Transform") {}

// Scales the rotation's columns and then sets the translation column, so a point is scaled first,
// then rotated, then moved, and the translation itself is not scaled.
static mat4 TRS(const vec3& t, const quat& r, const vec3& s) {
    mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = vec4(t, 1.f);
    return m;
}

// One counter serves all transforms, so stamps from different ones can be compared and the largest
// along a parent chain marks the latest change.
static std::uint64_t g_ChangeCounter = 0;
static std::uint64_t g_ReparentCounter = 0;

std::uint64_t Transform::GetReparentCount() { return g_ReparentCounter; }

// Inlined into the setters: the rigs set a dozen joints a figure every frame.
[[gnu::always_inline]] inline void Transform::MarkDirty() {
    // Stamped even when the transform is dirty already: the walk below stops at once in that case,
    // but GetVersion must still see a new number.
    m_ChangeStamp = ++g_ChangeCounter;
    MarkDirtyDown();
}

void Transform::MarkDirtyDown() {
    if (m_Dirty) return;  // a dirty transform's descendants are dirty already (and listed when watched)
    m_Dirty = true;
    ListChange();
    for (Transform* c : m_Children) c->MarkDirtyDown();
}

Transform::~Transform() { StopWatching(); }

void Transform::StopWatching() {
    if (!m_ChangeList) return;
    m_ChangeList->Unlist(*this);
    m_ChangeList = nullptr;
    m_Watchers = 0;
}

// Asked for every moving body and collider each step: a clean transform answers from what its
// last recompute kept; a dirty one walks up only to its first clean ancestor (which answers for
// the rest of the chain).
std::uint64_t Transform::GetVersion() const {
    if (!m_Dirty) return m_CleanVersion;
    // Gives the number Recompute would store, without computing a pose. With own stamp 5, a dirty
    // parent stamped 9 and a clean grandparent at version 7, it returns 9.
    std::uint64_t version = m_ChangeStamp;
    for (const Transform* p = m_Parent; p; p = p->m_Parent) {
        if (!p->m_Dirty) return std::max(version, p->m_CleanVersion);
        version = std::max(version, p->m_ChangeStamp);
    }
    return version;
}

void Transform::Recompute() const {
    if (!m_Dirty) return;
    if (m_Parent) {
        // The parent must be clean before its cached values are used; the recursion stops at the
        // first clean ancestor. Cleaning from the top down also keeps the rule that a clean
        // transform has no dirty ancestor.
        m_Parent->Recompute();
        m_LocalToWorld = m_Parent->m_LocalToWorld * TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        m_WorldRotation = glm::normalize(m_Parent->m_WorldRotation * m_LocalRotation);
        m_LossyScale = m_Parent->m_LossyScale * m_LocalScale;
        m_CleanVersion = std::max(m_ChangeStamp, m_Parent->m_CleanVersion);
    } else {
        m_LocalToWorld = TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        m_WorldRotation = m_LocalRotation;
        m_LossyScale = m_LocalScale;
        m_CleanVersion = m_ChangeStamp;
    }
    m_Dirty = false;
}

vec3 Transform::GetPosition() const {
    Recompute();
    return vec3(m_LocalToWorld[3]);
}

void Transform::SetPosition(const vec3& position) {
    if (m_Parent) SetLocalPosition(vec3(m_Parent->WorldToLocal() * vec4(position, 1.f)));
    else SetLocalPosition(position);
}

quat Transform::GetRotation() const {
    Recompute();
    return m_WorldRotation;
}

void Transform::SetRotation(const quat& rotation) {
    if (m_Parent) SetLocalRotation(glm::inverse(m_Parent->GetRotation()) * rotation);
    else SetLocalRotation(rotation);
}

void Transform::SetPositionAndRotation(const vec3& position, const quat& rotation) {
    // The order does not matter: each setter converts through the parent alone and does not read
    // what the other wrote.
    SetPosition(position);
    SetRotation(rotation);
}

vec3 Transform::GetLossyScale() const {
    Recompute();
    return m_LossyScale;
}

// A set of exactly what a transform holds (SameBits) changes nothing it computes, so it is no
// change; a zero of the other sign, or another NaN, is one: it is stored.
void Transform::SetLocalPosition(const vec3& p) {
    if (SameBits(p, m_LocalPosition)) return;
    m_LocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const quat& r) {
    const quat unit = glm::normalize(r);
    if (SameBits(unit, m_LocalRotation)) return;
    m_LocalRotation = unit;
    MarkDirty();
}
// The failed check's message is built out of the setter's way, so the setter itself stays a
// leaf a rig's joint writes pay little for.
[[gnu::cold, gnu::noinline]] static void ReportNotUnit(const Transform& t) {
    RS_CHECK_FAILED("SetNormalizedLocalRotation needs a unit quaternion on " + t.GetGameObject().GetPath());
}

void Transform::SetNormalizedLocalRotation(const quat& unit) {
    // Written as a negated "less than" so that a NaN, which fails every comparison, also takes the
    // error path.
    if (!(std::abs(glm::dot(unit, unit) - 1.f) < 1e-4f)) [[unlikely]] {
        ReportNotUnit(*this);
        SetLocalRotation(unit);
        return;
    }
    if (SameBits(unit, m_LocalRotation)) return;
    m_LocalRotation = unit;
    MarkDirty();
}
void Transform::SetLocalScale(const vec3& s) {
    if (SameBits(s, m_LocalScale)) return;
    m_LocalScale = s;
    MarkDirty();
}

vec3 Transform::Forward() const { return GetRotation() * axis::Forward; }
vec3 Transform::Right() const { return GetRotation() * axis::Right; }
vec3 Transform::Up() const { return GetRotation() * axis::Up; }

const mat4& Transform::LocalToWorld() const {
    Recompute();
    return m_LocalToWorld;
}
const mat4& Transform::WorldToLocal() const {
    // Must come first, since m_CleanVersion is valid only while the transform is clean.
    // m_InverseVersion starts with all bits set, so the first call works out the inverse even at
    // version 0.
    Recompute();
    // A clean transform's version names its world pose: any change to it or above it is a new one.
    if (m_InverseVersion != m_CleanVersion) {
        m_WorldToLocal = glm::inverse(m_LocalToWorld);
        m_InverseVersion = m_CleanVersion;
    }
    return m_WorldToLocal;
}
vec3 Transform::TransformPoint(const vec3& p) const { return vec3(LocalToWorld() * vec4(p, 1.f)); }
vec3 Transform::InverseTransformPoint(const vec3& p) const { return vec3(WorldToLocal() * vec4(p, 1.f)); }
vec3 Transform::TransformDirection(const vec3& d) const { return GetRotation() * d; }
vec3 Transform::InverseTransformDirection(const vec3& d) const { return glm::inverse(GetRotation()) * d; }
vec3 Transform::TransformVector(const vec3& v) const { return glm::mat3(LocalToWorld()) * v; }

void Transform::Translate(const vec3& delta, Space space) {
    // In Self space the delta is turned by the world rotation but not scaled, so its length stays
    // in world units.
    SetPosition(GetPosition() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const vec3& eulerDegrees, Space space) {
    const quat q = EulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes; multiplying on the left,
    // below, turns about the world's.
    if (space == Space::Self) SetLocalRotation(m_LocalRotation * q);
    else SetRotation(q * GetRotation());
}

void Transform::RotateAround(const vec3& point, const vec3& axisWorld, float degrees) {
    // An axis of almost no length cannot be normalised and would put NaN into the pose.
    if (glm::length(axisWorld) < 1e-8f) return;
    const quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axisWorld));
    SetPosition(point + q * (GetPosition() - point));
    SetRotation(q * GetRotation());
}

void Transform::LookAt(const vec3& worldTarget, const vec3& worldUp) {
    const vec3 dir = worldTarget - GetPosition();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

// Counts a transform as a child of itself, which SetParent relies on to refuse making an object
// its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

// Each name is matched against direct children only and the first match is taken, with no return
// to try a sibling of the same name. "Arm/Hand" splits at 3 into "Arm" and the rest "Hand"; the
// last name leaves the path empty and ends the loop. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_Children)
            if (c->GetGameObject().GetName() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (m_Parent) {
        auto it = std::find(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), this);
        return static_cast<int>(it - m_Parent->m_Children.begin());
    }
    if (Scene* s = GetGameObject().GetScene()) {
        auto& roots = s->GetRootObjects();
        auto it = std::find(roots.begin(), roots.end(), &GetGameObject());
        if (it != roots.end()) return static_cast<int>(it - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // The item is already out of the list, so the index is its final place and the size is the
        // last valid one. Moving A to 1 in A, B, C leaves B, C and gives B, A, C; a huge index
        // appends and a negative one becomes 0.
        const auto at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    GetGameObject().NoteStructureChange();
    if (m_Parent) move(m_Parent->m_Children, this);
    else if (Scene* s = GetGameObject().GetScene()) s->MoveRoot(&GetGameObject(), index);
}

// Changes only the links, root lists and scene membership. It does not touch the local pose or the
// dirty flag, so SetParent has to mark the subtree afterwards.
void Transform::ApplyParent(Transform* parent) {
    ++g_ReparentCounter;
    GameObject& go = GetGameObject();
    go.NoteStructureChange();  // the scene it leaves (and below, the one it joins)
    // Leave the old place.
    if (m_Parent) {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (go.m_Attached && go.m_Scene) {
        go.m_Scene->RemoveRoot(&go);
        go.m_Attached = false;
    }
    m_Parent = parent;
    if (parent) {
        parent->m_Children.push_back(this);
        Scene* scene = parent->GetGameObject().GetScene();
        if (scene != go.m_Scene) {
            struct Walk {
                static void Run(GameObject& g, Scene* s) {
                    g.m_Scene = s;
                    for (Transform* c : g.GetTransform().GetChildren()) Run(c->GetGameObject(), s);
                }
            };
            // Each object holds its own scene pointer, so the whole subtree is updated, not just
            // its top.
            Walk::Run(go, scene);
        }
        go.NoteStructureChange();
    } else if (go.m_Scene) {
        go.m_Scene->AddRoot(&go);
        go.m_Attached = true;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    GameObject& go = GetGameObject();
    if (go.IsBeingDestroyed() || !IsAlive()) return;
    // A cycle would keep the walks up the parents and down the children from ending.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("cannot parent " + go.GetPath() + " under its own descendant " + parent->GetGameObject().GetPath());
        return;
    }
    if (parent && (!parent->IsAlive() || parent->GetGameObject().IsBeingDestroyed())) return;
    // Read before the parent changes, while the old chain still defines the world pose.
    const vec3 worldPos = GetPosition();
    const quat worldRot = GetRotation();
    const vec3 worldScale = GetLossyScale();
    ApplyParent(parent);
    if (worldPositionStays) {
        if (parent) {
            // Writes the fields directly, without the setters; the single MarkDirty at the end
            // covers all three.
            m_LocalPosition = vec3(parent->WorldToLocal() * vec4(worldPos, 1.f));
            m_LocalRotation = glm::normalize(glm::inverse(parent->GetRotation()) * worldRot);
            const vec3 ps = parent->GetLossyScale();
            // Divides per axis: world scale 2 under a parent scale of 4 gives 0.5. An axis the
            // parent flattens to zero gets 0 instead of a division by zero.
            m_LocalScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0, ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            m_LocalPosition = worldPos;
            m_LocalRotation = worldRot;
            m_LocalScale = worldScale;
        }
    }
    m_Dirty = false;  // force the walk below to mark the whole subtree
    MarkDirty();
    go.RefreshActiveInHierarchy();
}

}  // namespace engine
