#pragma once
// Helpers for the UI suites: a canvas on a chosen screen, and rect objects under it.
#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using engine::vec2;

class UITest : public testkit::TestWorld {
protected:
    /// A root canvas with a scaler for 1080 x 1920 on a screen of the given size.
    engine::Canvas* MakeCanvas(int width = 1080, int height = 1920, float match = 0, const std::string& name = "Canvas") {
        engine::Screen::SetSize(width, height);
        engine::GameObject* go = MakeObject(name);
        auto* canvas = go->AddComponent<engine::Canvas>();
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->SetMatchWidthOrHeight(match);
        canvas->UpdateLayout();
        return canvas;
    }

    /// A UI object under `parent` with its rect transform set.
    engine::GameObject* MakeRect(const std::string& name, engine::Component& parent, vec2 anchorMin, vec2 anchorMax, vec2 position,
                                 vec2 sizeDelta, vec2 pivot = vec2(0.5f)) {
        engine::GameObject* go = MakeObject(name, &parent.GetTransform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetPivot(pivot);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(position);
        return go;
    }
    engine::GameObject* MakeCentered(const std::string& name, engine::Component& parent, vec2 position, vec2 size) {
        return MakeRect(name, parent, vec2(0.5f), vec2(0.5f), position, size);
    }

    static engine::RectTransform& RectOf(engine::GameObject* go) { return *go->GetComponent<engine::RectTransform>(); }
    static vec2 ScreenCenter(engine::GameObject* go) { return RectOf(go).GetScreenPoint(vec2(0.5f)); }
    static void Layout() { engine::CanvasSystem::Get().UpdateLayout(); }
};

}  // namespace uitest
