#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"
#include "engine/serialize/TemplateRef.h"

namespace Vorlek::RunnerGenerator::Ending {

/// One kind of object standing in lines across the ending's platforms (the hexagon blocks):
/// which template, how many across the road and how far apart, and on which rows. See
/// GeneratorPreset for how a line is placed.
struct BaseEndingObject {
    RS_RECORD(BaseEndingObject)
public:
    engine::TemplateRef ObjectTemplate;
    float ObjectPerRow = 0;            // objects across one line (rounded to a whole number)
    float DistanceBetweenObjects = 0;  // from one object's centre to the next, across the road
    engine::vec3 PositionOffset{0};    // from the row's platform centre: sideways, up, along
    std::int32_t Frequency = 1;        // a line on every Frequency-th row (0 or less: none)
    float RowDistance = 0;             // a line stands this far before its platform's centre
};

}  // namespace Vorlek::RunnerGenerator::Ending
