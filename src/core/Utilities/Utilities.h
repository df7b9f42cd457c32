#pragma once
// Small helpers used all over the game: delayed calls, clamps and interpolations, random picks,
// list handling, data-asset copies, move and scale routines and the compact number text.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Utilities/TypeName.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Vorlek::Core::Utilities {

class Utilities {
public:
    enum class Axis { x = 0, y = 1, z = 2 };

    // --- time and screen -------------------------------------------------------------------
    /// Milliseconds since 1970-01-01 00:00 UTC, with fraction.
    static double SystemTimeInMilliseconds();
    /// Width and height of the main camera's orthographic view (0 without a main camera).
    static float WorldWidth();
    static float WorldHeight();
    /// Screen width / 1080 and height / 1920 (the reference resolution).
    static float XScale();
    static float YScale();

    // --- delayed calls ---------------------------------------------------------------------
    /// Runs `action` once, `delay` seconds of scaled game time from now, on a routine hosted by a
    /// CoroutineStarter named "Delayed Call" in the active scene. Never runs inside this call,
    /// even with a delay of 0 or less (then it runs on the next frame). Unloading the active
    /// scene drops the pending call. When `owner` is given, the call is dropped if the owner
    /// has been destroyed by then, so an action that uses its owner never meets a dead one.
    static void DelayedCall(float delay, std::function<void()> action, const engine::Object* owner = nullptr);

    // --- clamps and interpolation ---------------------------------------------------------
    /// Per axis: `min` when below it, else `max` when above it, else the value.
    static engine::vec3 Vector3Clamp(const engine::vec3& pos, const engine::vec3& min, const engine::vec3& max);
    /// Per axis, for angles in degrees: above 180 the angle is taken as wrapped negative and
    /// clamped to min + 360 .. 361; otherwise it is clamped to -1 .. max. Each clamp tests the
    /// low end first (below it gives it, else above the high end gives that), so a minimum
    /// above 1 gives min + 360.
    static engine::vec3 EulerAngleClamp(const engine::vec3& angles, const engine::vec3& min, const engine::vec3& max);
    static void LerpLocalPosition(engine::Transform& transform, const engine::vec3& target, float t);
    static void LerpPosition(engine::Transform& transform, const engine::vec3& target, float t);
    /// The local Euler angles (each 0..360) move linearly, per component, toward `targetEuler`.
    static void LerpLocalRotation(engine::Transform& transform, const engine::vec3& targetEuler, float t);
    /// The world rotation slerps toward the rotation of `targetEuler` (degrees).
    static void LerpRotation(engine::Transform& transform, const engine::vec3& targetEuler, float t);
    static engine::vec3 RandomVector3(const engine::vec3& min, const engine::vec3& max);
    static float GetPercent(float count, float total) { return count * 100.f / total; }
    static engine::vec3 EditAxis(engine::vec3 vector, Axis axis, float value);
    /// Puts `material` in the renderer's material slot `index` and returns the renderer. A
    /// renderer draws with one material, so slot 0 is the only one; another index is logged and
    /// changes nothing.
    static engine::MeshRenderer& ChangeMaterial(engine::MeshRenderer& renderer, engine::Material* material, int index);
    /// Sets the local scale so that the world scale becomes `globalScale`.
    static void SetGlobalSpace(engine::Transform& transform, const engine::vec3& globalScale);

    // --- lists -----------------------------------------------------------------------------
    /// In place: for i from 0 to n - 2, swap item i with a uniform pick from i .. n - 1.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int n = static_cast<int>(list.size());
        for (int i = 0; i + 1 < n; ++i) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(engine::Random::Range(i, n))]);
    }
    template <class T>
    static void AddIfNotExists(std::vector<T>& list, const T& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    /// The item after the first occurrence of `item`; null when it is absent or last.
    template <class T>
    static const T* GetNext(const std::vector<T>& list, const T& item) {
        auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() || it + 1 == list.end() ? nullptr : &*(it + 1);
    }
    /// The item before the first occurrence of `item`; null when it is absent or first.
    template <class T>
    static const T* GetPrevious(const std::vector<T>& list, const T& item) {
        auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() || it == list.begin() ? nullptr : &*(it - 1);
    }
    /// A uniform pick. The list must not be empty (a caller error; the first item's slot is
    /// never read out of range: an empty list returns null).
    template <class T>
    static const T* GetRandomItemFromList(const std::vector<T>& list) {
        if (list.empty()) return nullptr;
        return &list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    /// Draws again until the pick differs from `excluded`; null when no item can (so the loop of
    /// a list holding only excluded items ends).
    template <class T>
    static const T* GetRandomItemFromList(const std::vector<T>& list, const T& excluded) {
        return GetRandomItemFromList(list, std::vector<T>{excluded});
    }
    template <class T>
    static const T* GetRandomItemFromList(const std::vector<T>& list, const std::vector<T>& excluded) {
        const auto allowed = [&](const T& v) { return std::find(excluded.begin(), excluded.end(), v) == excluded.end(); };
        if (std::none_of(list.begin(), list.end(), allowed)) return nullptr;
        for (;;) {
            const T* pick = GetRandomItemFromList(list);
            if (allowed(*pick)) return pick;
        }
    }
    template <class T>
    static const T* GetRandomItemFromArray(const std::vector<T>& array) { return GetRandomItemFromList(array); }
    template <class T>
    static const T* GetRandomItemFromArray(const std::vector<T>& array, const T& excluded) { return GetRandomItemFromList(array, excluded); }
    template <class T>
    static const T* GetRandomItemFromArray(const std::vector<T>& array, const std::vector<T>& excluded) { return GetRandomItemFromList(array, excluded); }

    // --- data-asset copies -----------------------------------------------------------------
    /// A copy of `asset` named after it + "(Clone)"; a missing asset logs "DataAsset was null.
    /// Returning default {type} object." and gives a new blank asset. The caller owns the copy.
    template <class T>
    static std::unique_ptr<T> Clone(const T* asset) { return CopyAsset<T>(asset, true); }
    /// As Clone, but the copy keeps the source asset's name.
    template <class T>
    static std::unique_ptr<T> Save(const T* asset) { return CopyAsset<T>(asset, false); }

    // --- move and scale routines -----------------------------------------------------------
    /// Each step sets start + (target - start) * clamp01(elapsed / duration), then elapsed grows
    /// by the frame time; once elapsed reaches the duration `onComplete` runs and the routine
    /// ends (the target itself is not written then). Stops quietly when the transform is gone.
    static void DOMove(engine::Transform& transform, const engine::vec3& target, float duration, std::function<void()> onComplete = {});
    static void DOLocalMove(engine::Transform& transform, const engine::vec3& target, float duration, std::function<void()> onComplete = {});
    static void DOLocalScale(engine::Transform& transform, const engine::vec3& target, float duration, std::function<void()> onComplete = {});
    static void DOLocalScale(engine::Transform& transform, const engine::vec3& start, const engine::vec3& target, float duration,
                             std::function<void()> onComplete = {});

    // --- compact number text ---------------------------------------------------------------
    static std::string GetPrettyValue(std::int64_t number);
    static std::string GetPrettyValue(float number);

private:
    template <class T>
    static std::unique_ptr<T> CopyAsset(const T* asset, bool clone) {
        static_assert(std::is_base_of_v<engine::DataAsset, T>);
        if (!asset) {
            engine::Log::Error("DataAsset was null. Returning default " + std::string(TypeName<T>()) + " object.");
            return std::make_unique<T>();
        }
        std::unique_ptr<engine::DataAsset> copy = CopyFields(*asset);
        if (!copy) return std::make_unique<T>();
        copy->SetName(clone ? asset->GetName() + "(Clone)" : asset->GetName());
        return std::unique_ptr<T>(static_cast<T*>(copy.release()));
    }
    /// A new asset of the same class with every reflected field copied.
    static std::unique_ptr<engine::DataAsset> CopyFields(const engine::DataAsset& asset);
};

}  // namespace Vorlek::Core::Utilities
