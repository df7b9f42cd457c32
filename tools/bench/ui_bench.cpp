// Costs of the UI's per-frame work: layout, hit-testing, draw-list building, a whole frame of
// the UI check scene, and the input system with a gesture listener.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFont.h"

using namespace engine;

namespace {

RectTransform* AddRect(Transform& parent, const std::string& name, vec2 anchorMin, vec2 anchorMax, vec2 position, vec2 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

/// A screen of `rows` list rows, each a rounded panel with an icon, a label and a button:
/// four graphics per row, as a shop or an upgrade list has.
Canvas* BuildListScreen(int rows) {
    Screen::SetSize(1080, 1920);
    GameObject* root = GameObject::Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    for (int i = 0; i < rows; ++i) {
        RectTransform* row = AddRect(root->GetTransform(), "Row", {0, 1}, {1, 1}, {0, -60.f - 90.f * static_cast<float>(i % 20)}, {-60, 80});
        row->GetGameObject().AddComponent<Image>()->SetCornerRadius(20);
        RectTransform* icon = AddRect(row->GetTransform(), "Icon", {0, 0.5f}, {0, 0.5f}, {50, 0}, {60, 60});
        icon->GetGameObject().AddComponent<Image>()->SetSprite("Coin");
        RectTransform* label = AddRect(row->GetTransform(), "Label", {0, 0}, {1, 1}, {40, 0}, {-200, 0});
        auto* text = label->GetGameObject().AddComponent<Text>();
        text->SetText("Upgrade <color=#FFD54AFF>" + std::to_string(i) + "</color>");
        text->SetAlignment(TextAnchor::MiddleLeft);
        RectTransform* buttonRect = AddRect(row->GetTransform(), "Button", {1, 0.5f}, {1, 0.5f}, {-90, 0}, {150, 60});
        buttonRect->GetGameObject().AddComponent<Image>()->SetCornerRadius(30);
        buttonRect->GetGameObject().AddComponent<Button>();
    }
    return canvas;
}

// Runs first: building the shared font atlas (three baked sizes) happens once per process, on
// the first text measured or drawn.
void BM_FontAtlasBuildOnce(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(UIFont::Load());
}
BENCHMARK(BM_FontAtlasBuildOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildListScreen(static_cast<int>(state.range(0)));
    CanvasSystem& canvases = CanvasSystem::Get();
    canvases.UpdateLayout();
    for (auto _ : state) canvases.UpdateLayout();
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);  // rects per row (with the row)
}
BENCHMARK(BM_Layout)->Arg(25)->Arg(100);

// A whole layout, as after a screen opens or the screen size changes.
void BM_LayoutAfterChange(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildListScreen(static_cast<int>(state.range(0)));
    CanvasSystem& canvases = CanvasSystem::Get();
    canvases.UpdateLayout();
    for (auto _ : state) {
        canvases.SetLayoutDirty();
        canvases.UpdateLayout();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(BM_LayoutAfterChange)->Arg(25)->Arg(100);

// The hit-test list of a frame in which the tree changed (a graphic switched on or off).
void BM_CollectAfterChange(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildListScreen(static_cast<int>(state.range(0)));
    CanvasSystem& canvases = CanvasSystem::Get();
    auto* image = FindObjectOfType<Image>();
    bool on = true;
    for (auto _ : state) {
        on = !on;
        image->SetEnabled(on);
        benchmark::DoNotOptimize(canvases.Collect().size());
    }
}
BENCHMARK(BM_CollectAfterChange)->Arg(25)->Arg(100);

void BM_RaycastTopmost(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildListScreen(static_cast<int>(state.range(0)));
    EventSystem& events = EventSystem::Get();
    int i = 0;
    for (auto _ : state) {
        // Layout, collection and the hit test, as a finger going down costs.
        benchmark::DoNotOptimize(events.Raycast(vec2(200 + (i % 7) * 100, 1800 - (i % 19) * 90)));
        ++i;
    }
}
BENCHMARK(BM_RaycastTopmost)->Arg(25)->Arg(100);

void BM_BuildDrawData(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildListScreen(static_cast<int>(state.range(0)));
    CanvasSystem& canvases = CanvasSystem::Get();
    world.RunFrame(1.f / 60);
    canvases.BuildDrawData();
    for (auto _ : state) canvases.BuildDrawData();
    state.counters["vertices"] = canvases.GetVertexCount();
}
BENCHMARK(BM_BuildDrawData)->Arg(25)->Arg(100);

void BM_UICheckFrameHeadless(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    Screen::SetSize(540, 960);
    if (!world.GetScenes().LoadNow("UICheck", LoadSceneMode::Single)) {
        state.SkipWithError("the UICheck scene did not load");
        return;
    }
    for (int i = 0; i < 10; ++i) world.RunFrame(1.f / 60);
    for (auto _ : state) world.RunFrame(1.f / 60);  // layout, events, particles; no drawing
}
BENCHMARK(BM_UICheckFrameHeadless);

void BM_InputFrameWithGesture(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    InputSystem& input = Input::System();
    float sum = 0;
    input.OnGesture().Add([&](const FingerList& fingers) { sum += fingers[0]->GetScaledDelta().x; });
    InputEvent down;
    down.kind = InputEvent::Kind::FingerDown;
    down.position = {100, 100};
    input.QueueEvent(down);
    world.RunFrame(1.f / 60);
    InputEvent move = down;
    move.kind = InputEvent::Kind::FingerMove;
    int i = 0;
    for (auto _ : state) {
        move.position.x = static_cast<float>(100 + (i++ % 400));
        input.QueueEvent(move);
        input.BeginFrame();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_InputFrameWithGesture);

}  // namespace

BENCHMARK_MAIN();
