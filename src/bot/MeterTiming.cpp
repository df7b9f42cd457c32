/*
 * Turns the indicator's world x into a fraction of the bar, predicts where it goes next, and turns
 * those fractions back into world x to find the zone there. The one thing kept between calls is
 * the previous fraction, which gives the direction, so a claim needs at least two readings that
 * differ.
 */
#include "bot/MeterTiming.h"

#include <algorithm>
#include <utility>

#include "economy/ChanceMeter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Vorlek::Bot {

namespace {

struct Bar {
    engine::vec3 start{0}, end{0};
};

std::optional<Bar> BarOf(const UI::ChanceMeter& meter) {
    const engine::Transform* a = meter.m_StartPos.Get();
    const engine::Transform* b = meter.m_EndPos.Get();
    if (!a || !b) return std::nullopt;
    return Bar{a->GetPosition(), b->GetPosition()};
}

}  // namespace

std::optional<float> MeterTiming::Along(const UI::ChanceMeter& meter) {
    const std::optional<Bar> bar = BarOf(meter);
    const engine::RectTransform* indicator = meter.m_Indicator.Get();
    if (!bar || !indicator) return std::nullopt;
    // Signed, so a bar laid right to left still reads 0 to 1: start 10, end 2, indicator 4 gives
    // -6 / -8 = 0.75.
    const float dx = bar->end.x - bar->start.x;
    if (dx == 0) return std::nullopt;
    return (indicator->GetTransform().GetPosition().x - bar->start.x) / dx;
}

int MeterTiming::ZoneValueAt(const UI::ChanceMeter& meter, float along) {
    const std::optional<Bar> bar = BarOf(meter);
    if (!bar) return 0;
    // A place past either end is read at that end.
    const float x = bar->start.x + (bar->end.x - bar->start.x) * std::clamp(along, 0.f, 1.f);
    for (const UI::ChanceMeter::Multiplier& zone : meter.m_Multipliers) {
        const engine::RectTransform* rect = zone.m_Collider.Get();
        if (!rect || !rect->GetGameObject().IsActiveInHierarchy()) continue;
        engine::vec3 corners[4];
        rect->GetWorldCorners(corners);
        // The right edge is left out, so an edge shared by two zones counts for the one starting
        // there.
        if (x >= corners[0].x && x < corners[2].x) return zone.m_Value;
    }
    return 0;
}

int MeterTiming::BestValue(const UI::ChanceMeter& meter) {
    int best = 0;
    for (const UI::ChanceMeter::Multiplier& zone : meter.m_Multipliers)
        if (const engine::RectTransform* rect = zone.m_Collider.Get(); rect && rect->GetGameObject().IsActiveInHierarchy())
            best = std::max(best, zone.m_Value);
    return best;
}

bool MeterTiming::IsTimeToClaim(const UI::ChanceMeter& meter, float frameSeconds) {
    const std::optional<float> now = Along(meter);
    if (!now) return false;
    // Stored before the checks below, so a call that answers false still gives the next one its
    // direction.
    const std::optional<float> last = std::exchange(m_Last, now);
    if (!last || *last == *now) return false;  // which way it moves is not seen yet
    const float step = (*now > *last ? 1.f : -1.f) * frameSeconds * UI::ChanceMeter::IndicatorSpeed();
    const int best = BestValue(meter);
    // Without this, a best of 0 would match the 0 returned where there is no zone.
    if (best <= 0) return false;
    // The claim takes the place one step on; half a step of slack either side.
    for (const float k : {0.5f, 1.f, 1.5f})
        if (ZoneValueAt(meter, *now + step * k) != best) return false;
    return true;
}

}  // namespace Vorlek::Bot
