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
// A chart covers the whole session: once it holds this many keys, every other one goes (the first
// and the newest stay), so a long session keeps its shape at a coarser step in bounded memory.
constexpr std::size_t kMaxChartKeys = 4096;

void ThinOut(engine::AnimationCurve& curve) {
    const std::vector<engine::Keyframe>& keys = curve.GetKeys();
    std::vector<engine::Keyframe> kept;
    kept.reserve(keys.size() / 2 + 2);
    for (std::size_t i = 0; i < keys.size(); i += 2) kept.push_back(keys[i]);
    if (keys.size() % 2 == 0) kept.push_back(keys.back());
    curve.SetKeys(std::move(kept));
}

void AddSample(engine::AnimationCurve& curve, float time, float value) {
    const auto& keys = curve.GetKeys();
    const auto at = std::lower_bound(keys.begin(), keys.end(), time, [](const engine::Keyframe& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == time) return;
    if (keys.size() >= kMaxChartKeys) ThinOut(curve);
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
