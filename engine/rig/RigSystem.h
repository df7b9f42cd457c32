#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class VirtualCamera;
class TargetGroup;
class CameraBrain;

/// Moves the camera rig once per frame, after every LateUpdate and before anything draws:
/// target groups first, then virtual cameras, then the brains. Made on first use by the rig's
/// components; it runs headless as well (order -100 in the render phase).
class RigSystem final : public EngineSystem {
public:
    static RigSystem& Get();

    int GetOrder() const override { return -100; }
    void Render() override;
    /// The step Render() runs, with an explicit time (tests, tools).
    void Step(float dt);

    /// The enabled virtual camera of highest priority (ties: enabled last), or null.
    VirtualCamera* FindBest() const;
    const std::vector<VirtualCamera*>& GetCameras() const { return m_Cameras; }

    void Add(VirtualCamera& c);
    void Remove(VirtualCamera& c);
    void Add(TargetGroup& g);
    void Remove(TargetGroup& g);
    void Add(CameraBrain& b);
    void Remove(CameraBrain& b);

private:
    std::vector<VirtualCamera*> m_Cameras;
    std::vector<TargetGroup*> m_Groups;
    std::vector<CameraBrain*> m_Brains;
    std::uint64_t m_Serial = 0;
};

}  // namespace engine
