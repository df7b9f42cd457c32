#pragma once
#include <cstdint>
#include <vector>

#include "ending/BaseEndingObject.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/serialize/Gradient.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::RunnerGenerator::Ending {

/// The layout of an ending, from which its template is authored (tools/ending/layout.py writes
/// assets/templates/ending/Ending.template.json from EndingPreset); the running game lays
/// nothing out from it (RunnerEndingGenerator::CreateHighScoreObject takes its marker template).
/// Distances run along the road from the ending's start (the RunnerEndingGenerator's object),
/// sideways offsets to the right of the direction of travel.
///
/// - Row r (0 .. ObjectRowCount - 1) is platform r, centred at EndingStartingPoint +
///   r x DistanceBetweenPlatforms along the road, coloured ColorGradient at r / (rows - 1) and
///   labelled "X" + (r + 1).
/// - Each kind of EndingObjects puts a line on every row r >= 1 with r % Frequency == 0:
///   ObjectPerRow objects DistanceBetweenObjects apart, centred across the road, RowDistance
///   before the platform's centre, moved by PositionOffset. The k-th line placed (k = 0, 1 ...)
///   has m_StartHealth + k x m_AddHealthPerRow health, so the blocks get harder down the row.
/// - The high-score marker (HighScoreObject) stands at the first platform; it glides to the best
///   platform reached when the level plays (HighScoreController).
class GeneratorPreset : public engine::DataAsset {
    RS_CLASS(GeneratorPreset, engine::DataAsset)
public:
    std::vector<BaseEndingObject> EndingObjects;
    engine::TemplateRef HighScoreObject;
    engine::TemplateRef PlatformObject;
    engine::Gradient ColorGradient;
    engine::vec3 EndingStartingPoint{0};
    std::int32_t ObjectRowCount = 0;
    float DistanceBetweenPlatforms = 0;
    float m_StartHealth = 100;
    float m_AddHealthPerRow = 100;
};

}  // namespace Vorlek::RunnerGenerator::Ending
