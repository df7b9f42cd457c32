#pragma once
// Lays out one level scene from its recipe: the generator settings (a RunnerGenerator, with its
// difficulty and environment assets), a theme (sky, fog, light, the road's materials) and a seed.
// Same recipe, same assets, same seed: the same scene, byte for byte.
#include <string>
#include <vector>

#include "CompactJson.h"

namespace levels {

struct LayoutResult {
    Json scene;                         // the scene document
    std::vector<std::string> problems;  // what went wrong; the scene is not usable when any
    std::vector<std::string> notes;     // what a designer may want to know (groups that did not fit)
    float trackLength = 0;              // along the path from the start to the finish line
    int groups = 0;
    int scenery = 0;
};

/// `recipe` as read from its file (`source` names it in messages), `theme` the theme file it
/// names. Needs the assets folder set (engine::Files::SetAssetsPath) and makes its own world.
LayoutResult LayOutLevel(const Json& recipe, const Json& theme, const std::string& source);

}  // namespace levels
