#pragma once

namespace engine {

class World;

/// Whether a world's animators write their poses into the figures' joints every frame. Only
/// what draws a frame looks at a joint: the game's colliders, marks and attachments sit on the
/// figures' roots, never on a limb. So a world that never draws (a headless run: the anim module
/// turns it off there) leaves the joints where they are, and each animator keeps just what it
/// would show (its motion, phase and cross-fade); its state, time, events and GetPose() are as
/// ever. Turned on again, the next step poses every joint in full.
struct JointPosing {
    bool m_On = true;

    static JointPosing& Of(World& world);
};

}  // namespace engine
