#pragma once
#include "engine/core/Component.h"

namespace Vorlek::Core::Utilities {

/// On a camera: while that camera renders, the global fog is switched to `AllowFog`; afterwards
/// it is put back, so other cameras render with the scene's own fog setting.
class NoFogForCamera : public engine::Behaviour {
    RS_CLASS(NoFogForCamera, engine::Behaviour)
public:
    bool AllowFog = false;

    void OnPreRender() override;
    void OnPostRender() override;

private:
    bool FogOn = false;  // the switch as it was before this camera rendered
};

}  // namespace Vorlek::Core::Utilities
