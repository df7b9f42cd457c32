#include "data/LocalVariables.h"

#include <algorithm>

#include "core/Logger.h"
#include "engine/core/Register.h"
#include "engine/serialize/Json.h"

namespace Vorlek::Data {

RS_REGISTER(LocalVariables, "LocalVariables") {
    b.Field<&LocalVariables::m_ProductionType>("m_ProductionType");
    b.Field<&LocalVariables::m_EconomyChartUpdateFrequency>("m_EconomyChartUpdateFrequency");
}

namespace {
// Each sample adds a key to both charts: sampling every frame would grow them without end.
constexpr float kMinChartInterval = 1;

void AddSample(engine::AnimationCurve& curve, float time, float value) {
    const auto& keys = curve.GetKeys();
    if (std::any_of(keys.begin(), keys.end(), [time](const engine::Keyframe& k) { return k.time == time; })) return;
    curve.AddKey({time, value, 0, 0});
}
}  // namespace

void LocalVariables::InitEconomyChart() {
    if (!(m_EconomyChartUpdateFrequency >= kMinChartInterval)) {
        Core::Logger::LogWarning("LocalVariables", "m_EconomyChartUpdateFrequency " + engine::FloatToJson(m_EconomyChartUpdateFrequency).dump() +
                                                       " is below one second; sampling the economy chart every second");
        m_EconomyChartUpdateFrequency = kMinChartInterval;
    }
    m_TotalEarnedMoney = 0;
    m_TotalSpentMoney = 0;
    m_EarnedMoneyChart = engine::AnimationCurve();
    m_SpentMoneyChart = engine::AnimationCurve();
    UpdateEconomyChart(0);
    UpdateEconomyChart(0.5f);
}

void LocalVariables::UpdateEconomyChart(float time) {
    AddSample(m_EarnedMoneyChart, time, static_cast<float>(m_TotalEarnedMoney));
    AddSample(m_SpentMoneyChart, time, static_cast<float>(m_TotalSpentMoney));
}

}  // namespace Vorlek::Data
