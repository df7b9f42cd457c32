// The game's own binary renders the RenderCheck scene under a display and leaves a screenshot.
// Needs DISPLAY (xvfb-run) and RUNSHOT_BIN (the runshot program); skipped without them.
#include <gtest/gtest.h>

#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/render/Material.h"
#include "engine/serialize/AssetDatabase.h"

extern char** environ;

namespace {

/// Runs a program with arguments (no shell) and returns its exit status, or -1.
int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class ScreenshotTest : public testkit::TestWorld {};

TEST_F(ScreenshotTest, RenderCheckShowsTheSceneUnderTheSky) {
    const char* display = std::getenv("DISPLAY");
    const char* bin = std::getenv("RUNSHOT_BIN");
    if (!display || !bin) GTEST_SKIP() << "needs DISPLAY and RUNSHOT_BIN (the runshot program)";
    const std::string png = ::testing::TempDir() + "/rendercheck_test.png";
    const std::string data = ::testing::TempDir() + "/rendercheck_data";
    std::remove(png.c_str());
    ASSERT_EQ(RunProgram({bin, "--scene", "RenderCheck", "--frames", "30", "--size", "360x640", "--screenshot", png, "--data-dir", data}), 0);

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << png;
    EXPECT_EQ(w, 360) << "--size sets the window";
    EXPECT_EQ(h, 640);

    // Not a blank frame: many different colours.
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 7) colours.insert(pixels[i * 3] << 16 | pixels[i * 3 + 1] << 8 | pixels[i * 3 + 2]);
    EXPECT_GT(colours.size(), 200u);

    // The top rows are the sky's top colour (brightness and saturation applied).
    const engine::Material* sky = World().GetAssets().Load<engine::Material>("RenderCheckSky");
    ASSERT_NE(sky, nullptr);
    const engine::Color top = sky->GetColor("_TopColor");
    const float intensity = sky->HasProperty("_Intensity") ? sky->GetFloat("_Intensity") : 1.f;
    const float saturation = sky->HasProperty("_Saturation") ? sky->GetFloat("_Saturation") : 1.f;
    float expected[3] = {top.r * intensity, top.g * intensity, top.b * intensity};
    const float grey = 0.299f * expected[0] + 0.587f * expected[1] + 0.114f * expected[2];
    for (float& c : expected) c = grey + (c - grey) * saturation;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; x += 9)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(pixels[(y * w + x) * 3 + c], expected[c] * 255.f, 4.f) << "pixel " << x << "," << y << " channel " << c;
    stbi_image_free(pixels);
}

}  // namespace
