#pragma once
#include <cstdint>

#include "core/Utilities/SingletonAsset.h"
#include "data/ProductionType.h"
#include "engine/serialize/AnimationCurve.h"

namespace Vorlek::Data {

/// Authored static data of the build (its production stage) and an in-memory chart of the
/// in-level money earned and spent over play time. The totals and charts start over at every
/// start and are never saved.
class LocalVariables : public Core::Utilities::SingletonAsset<LocalVariables> {
    RS_CLASS(LocalVariables, engine::DataAsset)
public:
    ProductionType m_ProductionType = ProductionType::Prototype;
    float m_EconomyChartUpdateFrequency = 1;  // seconds between chart samples (one at least)
    std::int64_t m_TotalEarnedMoney = 0;
    std::int64_t m_TotalSpentMoney = 0;
    engine::AnimationCurve m_EarnedMoneyChart;
    engine::AnimationCurve m_SpentMoneyChart;

    /// Totals to 0, empty charts, then samples at 0 and 0.5 seconds. An interval below one
    /// second is raised to one, with a warning.
    void InitEconomyChart();
    /// A key (time, total) on each chart; a time already on a chart leaves that chart unchanged.
    /// A chart at 4096 keys drops every other one first (the first and the newest stay).
    void UpdateEconomyChart(float time);
};

}  // namespace Vorlek::Data
