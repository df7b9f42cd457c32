#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Vorlek::Managers {
class EventPayload;
}

namespace Vorlek::Core::UI {

/// Shows and hides one tutorial object; it starts hidden every time it is enabled.
class Tutorial : public engine::Behaviour {
    RS_CLASS(Tutorial, engine::Behaviour)
public:
    std::string m_Id;
    engine::Ref<engine::GameObject> m_TutorialObject;

    void OnEnable() override { Setup(); }
    virtual void Setup() { Hide(); }
    virtual void Show();
    virtual void Hide();
};

}  // namespace Vorlek::Core::UI

namespace Vorlek::UI {

/// A tutorial that follows "OnTutorialShow" and "OnTutorialHide" (raised by the tutorial
/// manager) when their "id" names it. It listens while enabled only, so a disabled or destroyed
/// tutorial is never called and enabling it again never doubles its handlers.
class TutorialObject : public Core::UI::Tutorial {
    RS_CLASS(TutorialObject, Core::UI::Tutorial)
public:
    void Setup() override;
    void OnDisable() override;

private:
    void OnShow(const Managers::EventPayload* payload);
    void OnHide(const Managers::EventPayload* payload);
    bool Names(const Managers::EventPayload* payload) const;
    bool m_Listening = false;
};

}  // namespace Vorlek::UI
