// The framework's small generic steps.
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackSetActive.h"
#include "engine/feedback/FeedbackWait.h"

namespace engine {

RS_REGISTER(FeedbackWait, "FeedbackWait") { b.Field<&FeedbackWait::m_Duration>("m_Duration"); }

RS_REGISTER(FeedbackSetActive, "FeedbackSetActive") {
    b.Field<&FeedbackSetActive::m_Target>("m_Target");
    b.Field<&FeedbackSetActive::m_OnInit>("m_OnInit");
    b.Field<&FeedbackSetActive::m_OnPlay>("m_OnPlay");
    b.Field<&FeedbackSetActive::m_OnStop>("m_OnStop");
    b.Field<&FeedbackSetActive::m_OnReset>("m_OnReset");
}

// Undo swaps Activate and Deactivate, so a step that shows its target going forwards hides it in
// reverse. Toggle ignores undo, since a flip is its own inverse.
void FeedbackSetActive::Apply(ActiveChange change, bool undo) {
    GameObject* target = m_Target.Get();
    if (!target || change == ActiveChange::NoChange) return;
    switch (change) {
        case ActiveChange::Activate: target->SetActive(!undo); break;
        case ActiveChange::Deactivate: target->SetActive(undo); break;
        case ActiveChange::Toggle: target->SetActive(!target->IsActiveSelf()); break;
        case ActiveChange::NoChange: break;
    }
}

// Initialize calls this hook whatever m_Active says, unlike Play, Stop and Reset, so the check has
// to be made here.
void FeedbackSetActive::CustomInitialization(GameObject&) {
    if (IsActive()) Apply(m_OnInit, false);
}
// Only playing follows the direction; the changes on init, stop and reset are applied as
// configured.
void FeedbackSetActive::CustomPlay(const vec3&, float) {
    if (CanPlay()) Apply(m_OnPlay, IsReversed());
}
// Does not ask CanPlay, so the change still applies when the player is disabled.
void FeedbackSetActive::CustomStop(const vec3&, float) { Apply(m_OnStop, false); }
void FeedbackSetActive::CustomReset() { Apply(m_OnReset, false); }

}  // namespace engine
