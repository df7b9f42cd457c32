// level_layout: writes level scenes from their recipes (tools/levels/recipes), or checks that the
// committed scenes are what their recipes give.
//
//   level_layout tools/levels/recipes/Level_2.json ...   # writes assets/scenes/Level_2.scene.json ...
//   level_layout --check tools/levels/recipes/*.json     # exit 3 when a committed scene differs
//
// A recipe names its scene, its seed, its theme (tools/levels/themes/<theme>.json) and the
// RunnerGenerator settings; see docs/authoring.md.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CompactJson.h"
#include "LevelLayout.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

constexpr float kDefaultRunnerSpeed = 7.5f;  // the remote parameter's authored value

// Reports its own failure on stderr, so callers only have to stop. `out` is assigned only after a
// successful parse and keeps its old value otherwise.
bool ReadJson(const std::filesystem::path& path, levels::Json& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = levels::Json::parse(text.str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: not JSON: %s\n", path.string().c_str(), e.what());
        return false;
    }
    return true;
}

// A file that cannot be opened reads as an empty string rather than an error, so under --check a
// scene that was never written is reported as differing.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the exit code as well, so main can end with `return Usage()`. 2 means bad arguments, 1 a
// failed recipe, 3 a scene that differs.
int Usage() {
    std::fprintf(stderr, "usage: level_layout [--check] [--assets DIR] RECIPE.json...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path assets = engine::Files::AssetsPath();
    std::vector<std::filesystem::path> recipes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Order matters: `--assets` as the last argument has no folder after it, falls through to
        // the `--` test and ends in the usage text instead of being taken for a recipe.
        if (arg == "--check") check = true;
        else if (arg == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (arg.rfind("--", 0) == 0) return Usage();
        else recipes.emplace_back(arg);
    }
    if (recipes.empty()) return Usage();
    // Has to come before the first LayOutLevel call, which needs the folder set.
    engine::Files::SetAssetsPath(assets.string());
    int status = 0;
    for (const std::filesystem::path& path : recipes) {
        levels::Json recipe, theme;
        if (!ReadJson(path, recipe)) return 1;
        // Themes are found relative to the recipe, not the working directory:
        // tools/levels/recipes/Level_2.json goes up two steps to tools/levels, then to
        // themes/Meadow.json when the recipe names no theme.
        const std::filesystem::path themePath = path.parent_path().parent_path() / "themes" / (recipe.value("theme", std::string("Meadow")) + ".json");
        if (!ReadJson(themePath, theme)) return 1;
        const levels::LayoutResult result = levels::LayOutLevel(recipe, theme, path.string());
        // Printed ahead of the problem test so that notes show even for a recipe that fails.
        for (const std::string& note : result.notes) std::fprintf(stderr, "note: %s\n", note.c_str());
        // Stops before anything is written for this recipe; scenes from earlier recipes in the
        // same run stay on disk.
        if (!result.problems.empty()) {
            for (const std::string& problem : result.problems) std::fprintf(stderr, "error: %s\n", problem.c_str());
            return 1;
        }
        const std::string scene = recipe["scene"].get<std::string>();
        const std::filesystem::path out = assets / "scenes" / (scene + ".scene.json");
        const std::string text = levels::WriteCompact(result.scene);
        // A difference only sets the status and the loop goes on, so one run can report several
        // stale scenes. A later hard failure still returns 1.
        if (check) {
            if (ReadText(out) != text) {
                std::fprintf(stderr, "%s: differs from what %s gives; run tools/levels/layout.sh\n", out.string().c_str(), path.string().c_str());
                status = 3;
            }
        } else {
            std::ofstream file(out);
            file << text;
            // A failed open also leaves the stream in a failed state, so this one test covers it
            // too.
            if (!file) {
                std::fprintf(stderr, "%s: cannot be written\n", out.string().c_str());
                return 1;
            }
        }
        // Printed in both modes, even for a scene that differs. A track of 300 gives 300 / 7.5 =
        // 40.0 s.
        std::printf("%s: track %.1f to the finish (%.1f s at %.1f per second), %d groups, %d scenery\n", scene.c_str(), result.trackLength,
                    result.trackLength / kDefaultRunnerSpeed, kDefaultRunnerSpeed, result.groups, result.scenery);
    }
    return status;
}
