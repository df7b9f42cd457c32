/*
 * Runs timed work as engine routines and does the arithmetic for clamping, interpolating, sizing
 * and copying engine objects. The delayed call and the move and scale functions only build a
 * coroutine and hand it to CoroutineStarter; objects that may die while it waits are held through
 * engine::Ref and tested again afterwards. The moves share one routine, in which MoveKind picks
 * the transform property to read and write. The remaining functions finish within the call and
 * keep no state of their own.
 */
#include "core/Utilities/Utilities.h"

#include <chrono>

#include "core/CoroutineStarter.h"
#include "core/Data/PrettyValue.h"
#include "engine/core/Routine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serialize/Json.h"

namespace Vorlek::Core::Utilities {

namespace {

// hasOwner is passed beside the Ref because an empty Ref alone is ambiguous: either no owner was
// given and the action must run, or the owner died during the wait and it must not. The owner is
// therefore tested after the wait.
engine::Routine DelayedCallRoutine(float delay, std::function<void()> action, engine::Ref<engine::Object> owner, bool hasOwner) {
    co_await engine::Wait::Seconds(std::max(0.f, delay));
    if (hasOwner && !owner) co_return;
    if (action) action();
}

enum class MoveKind { Position, LocalPosition, LocalScale };

engine::vec3 ReadValue(const engine::Transform& t, MoveKind kind) {
    switch (kind) {
        case MoveKind::Position: return t.GetPosition();
        case MoveKind::LocalPosition: return t.GetLocalPosition();
        case MoveKind::LocalScale: return t.GetLocalScale();
    }
    return {};
}

void WriteValue(engine::Transform& t, MoveKind kind, const engine::vec3& v) {
    switch (kind) {
        case MoveKind::Position: t.SetPosition(v); return;
        case MoveKind::LocalPosition: t.SetLocalPosition(v); return;
        case MoveKind::LocalScale: t.SetLocalScale(v); return;
    }
}

// Writes first and waits afterwards, so the first pass sets the start value. With a duration of 1
// and frames of 0.4 seconds it writes at 0, 0.4 and 0.8 of the way; the fourth pass sees 1.2,
// calls onComplete and ends. A duration of 0 or less writes nothing and completes on the first
// pass, which also keeps the division by duration from meeting zero.
engine::Routine MoveRoutine(engine::Ref<engine::Transform> transform, MoveKind kind, bool hasStart, engine::vec3 start, engine::vec3 target,
                            float duration, std::function<void()> onComplete) {
    float elapsed = 0;
    if (!transform) co_return;
    // Read once and kept: each step is worked out from this fixed start, so changes other code
    // makes to the same property during the move are overwritten, not added to.
    if (!hasStart) start = ReadValue(*transform, kind);
    for (;;) {
        if (elapsed >= duration) {
            if (onComplete) onComplete();
            co_return;
        }
        // The transform can be destroyed during a wait, so the pointer is fetched anew on each
        // pass and not kept across co_await. Ending here skips onComplete.
        engine::Transform* t = transform.Get();
        if (!t) co_return;
        WriteValue(*t, kind, start + (target - start) * engine::Clamp01(elapsed / duration));
        elapsed += engine::Time::DeltaTime();
        co_await engine::Wait::NextFrame();
    }
}

void StartMove(engine::Transform& transform, MoveKind kind, const char* hostName, bool hasStart, const engine::vec3& start,
               const engine::vec3& target, float duration, std::function<void()> onComplete) {
    Core::CoroutineStarter::Start(MoveRoutine(&transform, kind, hasStart, start, target, duration, std::move(onComplete)), hostName);
}

/// Below `lo` gives `lo`, else above `hi` gives `hi`: unlike std::clamp it has an answer when
/// lo > hi (a minimum above 1 makes the wrapped range start past 361).
float ClampLowFirst(float value, float lo, float hi) {
    if (value < lo) return lo;
    return value > hi ? hi : value;
}

// With min -30 and max 30, an angle of 300 (that is -60) becomes 330, 350 stays as it is, and 90
// becomes 30.
float ClampAngle(float value, float min, float max) {
    if (value > 180.f) return ClampLowFirst(value, min + 360.f, 361.f);
    return ClampLowFirst(value, -1.f, max);
}

}  // namespace

double Utilities::SystemTimeInMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

float Utilities::WorldWidth() {
    const engine::Camera* camera = engine::Camera::GetMain();
    // m_OrthographicSize is half the view's height and the aspect is width over height: size 5
    // with aspect 0.5 gives a view 10 high and 5 wide.
    return camera ? 2.f * camera->m_OrthographicSize * camera->GetAspect() : 0.f;
}

float Utilities::WorldHeight() {
    const engine::Camera* camera = engine::Camera::GetMain();
    return camera ? 2.f * camera->m_OrthographicSize : 0.f;
}

engine::MeshRenderer& Utilities::ChangeMaterial(engine::MeshRenderer& renderer, engine::Material* material, int index) {
    if (index != 0) {
        engine::Log::Error("ChangeMaterial: " + renderer.DebugPath() + " has one material slot, not slot " + std::to_string(index));
        return renderer;
    }
    renderer.SetSharedMaterial(material);
    return renderer;
}

float Utilities::XScale() { return static_cast<float>(engine::Screen::GetWidth()) / 1080.f; }
float Utilities::YScale() { return static_cast<float>(engine::Screen::GetHeight()) / 1920.f; }

void Utilities::DelayedCall(float delay, std::function<void()> action, const engine::Object* owner) {
    engine::Ref<engine::Object> ownerRef(const_cast<engine::Object*>(owner));
    Core::CoroutineStarter::Start(DelayedCallRoutine(delay, std::move(action), std::move(ownerRef), owner != nullptr), "Delayed Call");
}

engine::vec3 Utilities::Vector3Clamp(const engine::vec3& pos, const engine::vec3& min, const engine::vec3& max) {
    engine::vec3 out = pos;
    for (int i = 0; i < 3; ++i) {
        if (pos[i] < min[i]) out[i] = min[i];
        else if (pos[i] > max[i]) out[i] = max[i];
    }
    return out;
}

engine::vec3 Utilities::EulerAngleClamp(const engine::vec3& angles, const engine::vec3& min, const engine::vec3& max) {
    return {ClampAngle(angles.x, min.x, max.x), ClampAngle(angles.y, min.y, max.y), ClampAngle(angles.z, min.z, max.z)};
}

void Utilities::LerpLocalPosition(engine::Transform& transform, const engine::vec3& target, float t) {
    const engine::vec3 p = transform.GetLocalPosition();
    transform.SetLocalPosition(p + engine::Clamp01(t) * (target - p));
}

void Utilities::LerpPosition(engine::Transform& transform, const engine::vec3& target, float t) {
    const engine::vec3 p = transform.GetPosition();
    transform.SetPosition(p + engine::Clamp01(t) * (target - p));
}

// There is no wrap at 360: from 350 toward 10 with t at 0.5 gives 180, the long way round.
// LerpRotation works on quaternions and goes the short way.
void Utilities::LerpLocalRotation(engine::Transform& transform, const engine::vec3& targetEuler, float t) {
    const engine::vec3 e = transform.GetLocalEulerAngles();
    transform.SetLocalEulerAngles(e + engine::Clamp01(t) * (targetEuler - e));
}

void Utilities::LerpRotation(engine::Transform& transform, const engine::vec3& targetEuler, float t) {
    transform.SetRotation(glm::slerp(transform.GetRotation(), engine::EulerToQuat(targetEuler), t));
}

engine::vec3 Utilities::RandomVector3(const engine::vec3& min, const engine::vec3& max) {
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

engine::vec3 Utilities::EditAxis(engine::vec3 vector, Axis axis, float value) {
    switch (axis) {
        case Axis::x: vector.x = value; break;
        case Axis::y: vector.y = value; break;
        case Axis::z: vector.z = value; break;
    }
    return vector;
}

void Utilities::SetGlobalSpace(engine::Transform& transform, const engine::vec3& globalScale) {
    // With the local scale at 1, the lossy scale shows what the parents contribute, and dividing
    // by it cancels that out: parents at 2 and a wanted 3 give a local scale of 1.5. No axis of
    // the parents' scale may be 0, as it is the divisor.
    transform.SetLocalScale(engine::vec3(1));
    const engine::vec3 world = transform.GetLossyScale();
    transform.SetLocalScale(globalScale / world);
}

void Utilities::DOMove(engine::Transform& transform, const engine::vec3& target, float duration, std::function<void()> onComplete) {
    StartMove(transform, MoveKind::Position, "Move", false, {}, target, duration, std::move(onComplete));
}

void Utilities::DOLocalMove(engine::Transform& transform, const engine::vec3& target, float duration, std::function<void()> onComplete) {
    StartMove(transform, MoveKind::LocalPosition, "Local Move", false, {}, target, duration, std::move(onComplete));
}

void Utilities::DOLocalScale(engine::Transform& transform, const engine::vec3& target, float duration, std::function<void()> onComplete) {
    StartMove(transform, MoveKind::LocalScale, "Local Scale", false, {}, target, duration, std::move(onComplete));
}

void Utilities::DOLocalScale(engine::Transform& transform, const engine::vec3& start, const engine::vec3& target, float duration,
                             std::function<void()> onComplete) {
    StartMove(transform, MoveKind::LocalScale, "Local Scale", true, start, target, duration, std::move(onComplete));
}

std::string Utilities::GetPrettyValue(std::int64_t number) { return Data::PrettyValue::GetPrettyValue(number); }
std::string Utilities::GetPrettyValue(float number) { return Data::PrettyValue::GetPrettyValue(number); }

// construct makes an object of the asset's own class. toRoot turns that pointer into an
// engine::Object one before the cast down to DataAsset, and the unique_ptr owns it before the
// fields are copied. An abstract class gives null, for which CopyAsset falls back to a blank
// asset.
std::unique_ptr<engine::DataAsset> Utilities::CopyFields(const engine::DataAsset& asset) {
    const engine::ClassInfo& cls = asset.GetClass();
    if (cls.IsAbstract()) return nullptr;
    void* self = cls.construct();
    std::unique_ptr<engine::DataAsset> copy(static_cast<engine::DataAsset*>(static_cast<engine::Object*>(cls.toRoot(self))));
    engine::ContentReport report;
    engine::CopyFields(cls, cls.fromRoot(const_cast<engine::DataAsset*>(&asset)), self, report);
    report.LogAll();
    return copy;
}

}  // namespace Vorlek::Core::Utilities
