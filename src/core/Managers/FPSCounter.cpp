/*
 * Counts Update calls and adds up their unscaled times until the interval is reached, then shows
 * the average rate on the label and starts both sums from zero.
 */
#include "core/Managers/FPSCounter.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace Vorlek::Managers {

RS_REGISTER(FPSCounter, "FPSCounter") {
    b.Field<&FPSCounter::m_Text>("m_Text");
    b.Field<&FPSCounter::m_UpdateInterval>("m_UpdateInterval");
}

void FPSCounter::OnEnable() {
    if (!m_Text) m_Text = GetComponent<engine::Text>();
    m_Frames = 0;
    m_Elapsed = 0;
    if (m_Text) m_Text->SetText("FPS");
}

void FPSCounter::Update() {
    ++m_Frames;
    m_Elapsed += engine::Time::UnscaledDeltaTime();
    if (m_Elapsed < m_UpdateInterval) return;
    if (m_Text) m_Text->SetText(Format(m_Frames, m_Elapsed));
    m_Frames = 0;
    m_Elapsed = 0;
}

std::string FPSCounter::Format(int frames, double seconds) {
    if (seconds <= 0) return "FPS";
    // Rounds to the nearest whole number: 30 frames in 0.512 seconds are 58.59 a second, shown as
    // "FPS 59".
    return "FPS " + std::to_string(static_cast<long>(std::lround(frames / seconds)));
}

}  // namespace Vorlek::Managers
