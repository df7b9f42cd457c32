// The canvas and the input bridge with a real window: pixels drawn by ImGui's GL back end, and
// SDL mouse, touch and key events turned into fingers and keys. Skipped without a display
// (the suite runs under xvfb-run in `make test`).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/RenderWindowFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Draws into and feeds events through a real window of kSize pixels a side; kSize is 128, as the
// touch at 0.25 landing on 32 shows.
class WindowedUITest : public testkit::RenderWindowTest {
protected:
    // With a size delta of zero the rect is exactly the area between its anchors, so tests can
    // place images by fractions of the parent.
    RectTransform* AddRect(Transform& parent, vec2 anchorMin, vec2 anchorMax) {
        GameObject* go = MakeObject("Rect", &parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta(vec2(0));
        return rt;
    }
};

TEST_F(WindowedUITest, TheCanvasDrawsOverTheSceneWhereItsImagesAre) {
    MakeCamera();
    GameObject* root = MakeObject("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    // Keeps canvas units equal to window pixels, so the corner radius of 8 below is 8 pixels.
    scaler->m_UiScaleMode = CanvasScaleMode::ConstantPixelSize;
    // The left half red; a white rounded box in the top-right quarter.
    AddRect(root->GetTransform(), {0, 0}, {0.5f, 1})->GetGameObject().AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));
    auto* box = AddRect(root->GetTransform(), {0.5f, 0.5f}, {1, 1})->GetGameObject().AddComponent<Image>();
    box->SetCornerRadius(8);
    Step();
    // The scene goes first; drawn after the canvas, its clear would wipe the images.
    Renderer::Get()->Render();
    CanvasSystem::Get().Render();
    ASSERT_TRUE(m_Window->ReadPixels(m_Pixels));
    // One sample lies in the red half, one in the box and one in the lower right quarter, which no
    // image covers.
    const Pixel left = At(20, 64), topRight = At(96, 32), bottomRight = At(96, 100);
    EXPECT_GT(left.r, 250);
    EXPECT_LT(left.g, 5);
    EXPECT_GT(topRight.r + topRight.g + topRight.b, 740) << "white box, rows read from the top";
    EXPECT_TRUE(bottomRight.IsBlack()) << "the camera's clear shows through";
    EXPECT_LT(At(127, 64).r, 250) << "the box's corner is rounded off";
}

// SDL copies the event into its queue and returns 1; 0 means a filter dropped it and a negative
// value is an error.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

TEST_F(WindowedUITest, MouseTouchAndKeysBecomeFingersAndKeys) {
    Input::System();
    Step();  // the input system joins the window's listeners
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // SDL counts y down from the top, so 20 here becomes 128 - 20 = 108 for the finger.
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    Push(key);
    Step();
    ASSERT_EQ(Input::GetFingerCount(), 1);
    const Finger* mouse = Input::GetFingers()[0];
    EXPECT_EQ(mouse->GetSource(), FingerSource::Mouse);
    EXPECT_EQ(mouse->GetScreenPosition(), vec2(10, kSize - 20)) << "y counts up from the bottom";
    EXPECT_TRUE(Input::GetKeyDown(Key::F1));

    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.touchId = 1;
    touch.tfinger.fingerId = 7;
    // SDL gives touch positions as fractions of the window, again from the top: x is 0.25 * 128 =
    // 32 and y is 128 - 32 = 96.
    touch.tfinger.x = 0.25f;
    touch.tfinger.y = 0.25f;
    Push(touch);
    // Released in the same frame as the touch begins, so the count stays at one while the source
    // changes from mouse to touch.
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    up.button.x = 12;
    up.button.y = 20;
    Push(up);
    Step();
    ASSERT_EQ(Input::GetFingerCount(), 1);
    EXPECT_EQ(Input::GetFingers()[0]->GetSource(), FingerSource::Touch);
    EXPECT_EQ(Input::GetFingers()[0]->GetScreenPosition(), vec2(32, 96));
    // The press counts as down for its first frame only; no key-up was pushed, so the key is still
    // held.
    EXPECT_FALSE(Input::GetKeyDown(Key::F1));
    EXPECT_TRUE(Input::GetKey(Key::F1));

    // Neither the touch nor the key gets a release event, so the loss of focus alone must end
    // both.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Step();
    EXPECT_EQ(Input::GetFingerCount(), 0) << "losing focus lets go";
    EXPECT_FALSE(Input::GetKey(Key::F1));
}

}  // namespace
