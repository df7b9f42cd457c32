#include "data/LocalVariables.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace Vorlek::Data {

RS_REGISTER(LocalVariables, "LocalVariables") {
    b.Field<&LocalVariables::m_ProductionType>("m_ProductionType");
    b.Field<&LocalVariables::m_EconomyChartUpdateFrequency>("m_EconomyChartUpdateFrequency");
}

namespace {
void AddSample(engine::AnimationCurve& curve, float time, float value) {
    const auto& keys = curve.GetKeys();
    if (std::any_of(keys.begin(), keys.end(), [time](const engine::Keyframe& k) { return k.time == time; })) return;
    curve.AddKey({time, value, 0, 0});
}
}  // namespace

void LocalVariables::InitEconomyChart() {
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
