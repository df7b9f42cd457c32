#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rig/CameraState.h"

namespace engine {

class VirtualCamera;
class RigSystem;

enum class BlendCurve { Cut, Linear, EaseInOut };

/// Sits on the real camera and shows the enabled virtual camera of highest priority (among equal
/// priorities, the one enabled last). When that choice changes it blends from what it showed to
/// the new camera over `m_BlendTime` seconds; the first choice is a cut. It writes the pose to
/// its transform and the field of view to a Camera on its object, every frame after the virtual
/// cameras have moved. With no virtual camera enabled it leaves the camera alone.
class CameraBrain : public Behaviour {
    RS_CLASS(CameraBrain, Behaviour)
public:
    float m_BlendTime = 0.5f;
    BlendCurve m_BlendCurve = BlendCurve::EaseInOut;

    void OnEnable() override;
    void OnDisable() override;

    VirtualCamera* GetLiveCamera() const { return m_Live.Get(); }
    bool IsBlending() const { return m_Blending; }
    /// 0..1 through the blend in progress (1 when not blending).
    float GetBlendProgress() const;
    const CameraState& GetOutput() const { return m_Output; }

    /// One step: choose, blend, write the camera. The rig runs it every frame.
    void UpdateBrain(float dt);

private:
    friend class RigSystem;
    void Choose(VirtualCamera* best);
    Ref<VirtualCamera> m_Live;
    Ref<VirtualCamera> m_From;  // the outgoing camera, followed while it stays enabled
    CameraState m_FromSnapshot;
    CameraState m_Output;
    bool m_HasOutput = false;
    bool m_Blending = false;
    float m_BlendElapsed = 0;
    float m_BlendDuration = 0;
    int m_RegistrySlot = -1;
};

}  // namespace engine

RS_ENUM(engine::BlendCurve, Cut, Linear, EaseInOut)
