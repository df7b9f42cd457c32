#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Whether a query reports trigger colliders. Casts see triggers unless told otherwise.
enum class QueryTriggerInteraction { Collide, Ignore };

/// Queries against the current world's physics, and its global settings.
///
/// Casts move a ray, a sphere or a box from `origin` along `direction` (normalised here) for at
/// most `maxDistance`, and report the colliders in `mask` they touch: the first hit, or all hits
/// nearest first. A collider the cast shape already overlaps where it starts is not reported (a
/// bullet fired from inside a volume flies out of it); one it only touches there is, at distance
/// 0. Casts and overlaps see trigger colliders unless told otherwise.
///
/// Queries see colliders made, switched or resized at once. Moved transforms are taken over before
/// the first query of each physics step and of each frame's updates, and after every step; a
/// collider moved between two queries of the same phase is seen after SyncTransforms().
///
/// Bad arguments (a zero or non-finite direction, a negative radius or size) log an error and
/// report nothing. The pointers in the results are valid until the end of the frame.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    /// Every layer but "Ignore Raycast" (layer 2), the default for casts.
    static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};
    static constexpr LayerMask kAllLayers{0xFFFFFFFFu};

    // Rays ------------------------------------------------------------------------------------
    static bool Raycast(const vec3& origin, const vec3& direction, float maxDistance = kInfinity,
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<RaycastHit> RaycastAll(const vec3& origin, const vec3& direction, float maxDistance = kInfinity,
                                              LayerMask mask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// All hits into `results` (cleared first, its capacity kept), nearest first; returns the count.
    static std::size_t RaycastNonAlloc(const vec3& origin, const vec3& direction, std::vector<RaycastHit>& results,
                                       float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Spheres ---------------------------------------------------------------------------------
    static bool SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                           LayerMask mask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<RaycastHit> SphereCastAll(const vec3& origin, float radius, const vec3& direction, float maxDistance = kInfinity,
                                                 LayerMask mask = kDefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::size_t SphereCastNonAlloc(const vec3& origin, float radius, const vec3& direction, std::vector<RaycastHit>& results,
                                          float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Boxes (half extents; the box keeps `orientation` while it moves) -------------------------
    static bool BoxCast(const vec3& center, const vec3& halfExtents, const vec3& direction, RaycastHit& hit,
                        const quat& orientation = kIdentityRotation, float maxDistance = kInfinity,
                        LayerMask mask = kDefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<RaycastHit> BoxCastAll(const vec3& center, const vec3& halfExtents, const vec3& direction,
                                              const quat& orientation = kIdentityRotation, float maxDistance = kInfinity,
                                              LayerMask mask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::size_t BoxCastNonAlloc(const vec3& center, const vec3& halfExtents, const vec3& direction,
                                       std::vector<RaycastHit>& results, const quat& orientation = kIdentityRotation,
                                       float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Overlaps (colliders touching or inside the shape, in creation order) ---------------------
    static std::vector<Collider*> OverlapSphere(const vec3& center, float radius, LayerMask mask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::size_t OverlapSphereNonAlloc(const vec3& center, float radius, std::vector<Collider*>& results,
                                             LayerMask mask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<Collider*> OverlapBox(const vec3& center, const vec3& halfExtents, const quat& orientation = kIdentityRotation,
                                             LayerMask mask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::size_t OverlapBoxNonAlloc(const vec3& center, const vec3& halfExtents, std::vector<Collider*>& results,
                                          const quat& orientation = kIdentityRotation, LayerMask mask = kAllLayers,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// A capsule between the centres of its two end spheres.
    static std::vector<Collider*> OverlapCapsule(const vec3& point0, const vec3& point1, float radius, LayerMask mask = kAllLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool CheckSphere(const vec3& center, float radius, LayerMask mask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool CheckBox(const vec3& center, const vec3& halfExtents, const quat& orientation = kIdentityRotation,
                         LayerMask mask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // World -----------------------------------------------------------------------------------
    /// Gravity acceleration, (0, -9.81, 0) by default.
    static vec3 GetGravity();
    static void SetGravity(const vec3& gravity);
    /// Brings colliders and bodies up to date with their transforms now.
    static void SyncTransforms();
    /// Solid contacts between two layers (from the project settings' layer collision matrix).
    /// Trigger overlaps are reported whatever the matrix says.
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

}  // namespace engine
