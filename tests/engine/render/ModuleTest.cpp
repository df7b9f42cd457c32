/*
 * Finds the render module by name and runs its world-created hook with a headless configuration,
 * which must create neither window nor renderer.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

class RenderModuleTest : public testkit::TestWorld {};

TEST_F(RenderModuleTest, AHeadlessWorldGetsNoWindowAndNoRenderer) {
    const EngineModule* render = nullptr;
    for (const EngineModule& m : GetEngineModules())
        if (std::string_view(m.name) == "render") render = &m;
    ASSERT_NE(render, nullptr);
    AppConfig config;
    // Headless together with a screenshot path is a contradiction, and the hook must log it.
    config.headless = true;
    config.screenshot = "shot.png";
    render->onWorldCreated(World(), config);
    EXPECT_EQ(Window::Get(), nullptr);
    EXPECT_EQ(Renderer::Get(), nullptr);
    EXPECT_TRUE(m_Log.Contains("--screenshot needs a window")) << "asked for a picture it cannot take: says so";
}

}  // namespace
