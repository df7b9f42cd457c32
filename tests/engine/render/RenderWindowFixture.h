#pragma once
// A world with a real window and renderer, for the checks that need pixels. Skipped where there
// is no display (run the suite under xvfb-run to include them).
#include <cstdlib>
#include <vector>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace testkit {

class RenderWindowTest : public TestWorld {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        TestWorld::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        engine::WindowOptions options;
        options.width = options.height = kSize;
        options.vsync = false;
        options.multisample = false;  // exact pixels
        std::string error;
        m_Window = engine::Window::Open(World(), options, &error);
        ASSERT_NE(m_Window, nullptr) << error;
        World().AddSystem<engine::Renderer>();
        ASSERT_TRUE(engine::Renderer::Get()->IsReady());
    }

    /// A camera at `position` looking along +z that clears to black.
    engine::Camera* MakeCamera(const engine::vec3& position = {0, 0, -5}) {
        engine::GameObject* go = MakeObject("Camera");
        go->GetTransform().SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->m_ClearFlags = engine::CameraClear::SolidColor;
        cam->m_BackgroundColor = engine::Color::Black();
        return cam;
    }

    struct Pixel {
        int r, g, b;
        bool IsBlack() const { return r + g + b < 6; }
    };
    /// Draws the scene once more and reads the frame back (rows from the top).
    void Draw() {
        engine::Renderer::Get()->Render();
        ASSERT_TRUE(m_Window->ReadPixels(m_Pixels));
    }
    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * m_Window->GetWidth() + static_cast<std::size_t>(x)) * 4;
        return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2]};
    }
    Pixel Centre() const { return At(m_Window->GetWidth() / 2, m_Window->GetHeight() / 2); }
    int CountLit() const {
        int n = 0;
        for (int y = 0; y < m_Window->GetHeight(); ++y)
            for (int x = 0; x < m_Window->GetWidth(); ++x) n += !At(x, y).IsBlack();
        return n;
    }

    engine::Window* m_Window = nullptr;
    std::vector<std::uint8_t> m_Pixels;
};

inline int Channel(float v) { return static_cast<int>(v * 255.f + 0.5f); }

}  // namespace testkit
