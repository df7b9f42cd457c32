#pragma once
// When the bot taps the chance meter's claim button: as a player who watches the indicator
// swing and taps so that it stops over the best zone. A tap decided at the end of a frame goes
// down in the next frame and clicks in the one after, before that frame's swing step, so the
// claim takes the zone the indicator reaches in its next step. The bot taps when that place, and
// half a step either side of it, lie over the best zone.
//
// It reads only what a player sees: the indicator's place along the bar (between the bar's two
// ends), the way it moves, and the zones under it.
#include <optional>

namespace Vorlek::UI {
class ChanceMeter;
}

namespace Vorlek::Bot {

class MeterTiming {
public:
    /// Call once per frame while the meter is up: true when a claim tapped now stops it in the
    /// best zone.
    bool IsTimeToClaim(const UI::ChanceMeter& meter, float frameSeconds);
    void Reset() { m_Last.reset(); }

    /// The indicator's place along the bar, 0 at its start and 1 at its end.
    static std::optional<float> Along(const UI::ChanceMeter& meter);
    /// The multiplier of the zone at a place along the bar (0 when there is none), and the best
    /// multiplier of the bar.
    static int ZoneValueAt(const UI::ChanceMeter& meter, float along);
    static int BestValue(const UI::ChanceMeter& meter);

private:
    std::optional<float> m_Last;
};

}  // namespace Vorlek::Bot
