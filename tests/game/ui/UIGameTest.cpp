/*
 * Drives the game's UI as a player would: objects are found by path, tapped at their centre
 * through scripted input, and frames are stepped until a screen settles. The path lookup is the
 * base of the text, position and tap helpers, and the visibility check is the base of the waits.
 * Lookups record a test failure and return a fallback, whereas the waits only return false, so
 * callers must assert on them.
 */
#include "game/ui/UIGameTest.h"

#include "core/Managers/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Screen.h"
#include "ui/SplashScreen.h"
#include "ui/TapToPlayScreen.h"
#include "ui/WaitPlayerActScreen.h"
#include "ui/GameScreen.h"

namespace uigametest {

using Vorlek::Core::UI::ScreenBase;

void UIGameTest::StartToTapToPlay() {
    StartGame();
    // Instance() is read again each frame because the screen may not exist yet; UntilShown would
    // keep the pointer it was given at the call.
    ASSERT_TRUE(FramesUntil([] { return IsVisible(Vorlek::UI::TapToPlayScreen::Instance()); }));
    ASSERT_TRUE(UntilHidden(Vorlek::UI::SplashScreen::Instance())) << "the splash covers the first load a moment longer";
}

// "ShopScreen/Content/Close" looks for a root named "ShopScreen", then for "Content/Close" below
// it. Without a slash the whole path is the root's name.
engine::GameObject* UIGameTest::UI(const std::string& path) {
    const engine::Scene* scene = World().GetScenes().GetByName("UIScene");
    EXPECT_NE(scene, nullptr) << "the UI scene is not loaded";
    if (!scene) return nullptr;
    const std::size_t slash = path.find('/');
    for (engine::GameObject* root : scene->GetRootObjects()) {
        if (root->GetName() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return root;
        if (engine::Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
    }
    ADD_FAILURE() << "no UI object " << path;
    return nullptr;
}

engine::Text* UIGameTest::TextAt(const std::string& path) {
    engine::GameObject* go = UI(path);
    engine::Text* text = go ? go->GetComponent<engine::Text>() : nullptr;
    EXPECT_NE(text, nullptr) << path << " has no text";
    return text;
}

std::string UIGameTest::TextOf(const std::string& path) {
    engine::Text* text = TextAt(path);
    return text ? text->GetText() : std::string("<no text>");
}

// A missing object or rect gives (-1, -1) besides the recorded failure.
engine::vec2 UIGameTest::CenterOf(const std::string& path) {
    engine::GameObject* go = UI(path);
    const auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    EXPECT_NE(rect, nullptr) << path << " has no rect";
    return rect ? rect->GetScreenPoint(engine::vec2(0.5f)) : engine::vec2(-1);
}

void UIGameTest::Tap(const std::string& path, int framesAfter) {
    const engine::vec2 at = CenterOf(path);
    engine::Input::Script().Tap(at);
    // Two frames let the scripted tap play out, so the default of 3 runs five in all.
    Frames(2 + framesAfter);
}

// Being shown is not enough: a screen at alpha 0.5 is still fading and does not count. Null counts
// as not visible.
bool UIGameTest::IsVisible(const ScreenBase* screen) {
    if (!screen || !screen->IsShown()) return false;
    const engine::GameObject* content = screen->GetContent();
    const auto* group = content ? content->GetComponent<engine::CanvasGroup>() : nullptr;
    return content && content->IsActiveInHierarchy() && group && group->GetAlpha() >= 1.f;
}

bool UIGameTest::UntilShown(const ScreenBase* screen, int maxFrames) {
    return FramesUntil([screen] { return IsVisible(screen); }, maxFrames);
}

// Not the opposite of UntilShown: a screen partway through a fade satisfies neither. A null screen
// never counts as hidden, so the wait runs out its frames (900 is 15 s) and returns false.
bool UIGameTest::UntilHidden(const ScreenBase* screen, int maxFrames) {
    return FramesUntil(
        [screen] {
            const engine::GameObject* content = screen ? screen->GetContent() : nullptr;
            return screen && !screen->IsShown() && content && !content->IsActiveSelf();
        },
        maxFrames);
}

void UIGameTest::PlayLevel() {
    // Skipped when the level goes straight to the ready screen, so this works for the first level
    // and for later ones.
    if (Vorlek::UI::TapToPlayScreen* tap = Vorlek::UI::TapToPlayScreen::Instance(); tap && tap->IsShown()) {
        ASSERT_TRUE(UntilShown(tap));
        Tap("TapToPlayScreen/Content/TapArea");
    }
    ASSERT_TRUE(UntilShown(Vorlek::UI::WaitPlayerActScreen::Instance()));
    Tap("WaitPlayerActScreen/Content/TapArea");
    ASSERT_TRUE(UntilShown(Vorlek::UI::GameScreen::Instance()));
    ASSERT_EQ(Game().m_State, Vorlek::Managers::GameManager::State::Playing);
}

void UIGameTest::EndLevel(bool completed) {
    using State = Vorlek::Managers::GameManager::State;
    // Finishing is held for two frames before the result is set. No frame runs after that, so the
    // caller has to wait for the result screen.
    Game().m_State = State::Finishing;
    Frames(2);
    Game().m_State = completed ? State::Completed : State::Failed;
}

}  // namespace uigametest
