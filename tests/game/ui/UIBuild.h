#pragma once
// Small helpers for building UI objects in code in the game's UI tests.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackStep.h"
#include "engine/ui/RectTransform.h"

namespace uigametest {

/// A UI object under `parent` (or at the root) with its rect set.
inline engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent, engine::vec2 anchorMin, engine::vec2 anchorMax,
                                    engine::vec2 position, engine::vec2 sizeDelta) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent) go->GetTransform().SetParent(parent, false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(position);
    return go;
}
inline engine::GameObject* MakeCentered(const std::string& name, engine::Transform* parent, engine::vec2 position, engine::vec2 size) {
    return MakeRect(name, parent, engine::vec2(0.5f), engine::vec2(0.5f), position, size);
}

/// A feedback step that records when it plays (scaled game time).
class RecordingStep final : public engine::FeedbackStep {
    RS_CLASS(RecordingStep, engine::FeedbackStep)
public:
    std::vector<double> times;
    int Plays() const { return static_cast<int>(times.size()); }

protected:
    void CustomPlay(const engine::vec3&, float) override { times.push_back(engine::Time::TimeSinceStart()); }
};

}  // namespace uigametest
