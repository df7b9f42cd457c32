#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Vorlek::Managers {

/// The frame-rate display that PerformanceManager shows in debug mode: twice a second its text
/// becomes "FPS " and the frames per second of real time since the last update.
class FPSCounter : public engine::Behaviour {
    RS_CLASS(FPSCounter, engine::Behaviour)
public:
    engine::Ref<engine::Text> m_Text;  // the label; the Text on this object when not set
    float m_UpdateInterval = 0.5f;     // seconds of real time between updates

    void OnEnable() override;
    void Update() override;

    /// "FPS 60" for 60 frames in one second.
    static std::string Format(int frames, double seconds);

private:
    int m_Frames = 0;
    double m_Elapsed = 0;
};

}  // namespace Vorlek::Managers
