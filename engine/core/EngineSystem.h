#pragma once

namespace engine {

/// A per-world engine service with a part in the frame (physics, rendering, input, audio ...).
/// Systems are created on first use (World::GetSystem<T>()) or by engine modules when a world
/// is made, and destroyed with the world after its objects.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first within each phase.
    virtual int GetOrder() const { return 0; }
    /// Start of the frame: window and input events.
    virtual void BeginFrame() {}
    /// One physics step of `dt`, after the every-physics-step hooks: simulate, then callbacks.
    virtual void FixedStep(float /*dt*/) {}
    /// After the after-every-frame hooks.
    virtual void Render() {}
    /// After the end-of-frame routines and pending destructions.
    virtual void EndFrame() {}
};

}  // namespace engine
