#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TemplateRef.h"
#include "interactables/Modules/BaseInteractableModule.h"

namespace engine {
class FeedbackPlayer;
}

namespace Vorlek::Game {

/// Puts a hat on an interactable when the level starts and knocks it off at a chosen moment:
/// after the contact, on every damage, or when it breaks. The drop itself is a feedback.
class ModuleDropHat : public BaseInteractableModule {
    RS_CLASS(ModuleDropHat, BaseInteractableModule)
public:
    enum class DropType : std::int32_t { AfterInteraction = 0, AfterDamage = 1, AfterBroke = 2 };

    DropType m_DropType = DropType::AfterInteraction;
    engine::TemplateRef m_RefHatObject;
    engine::Ref<engine::Transform> m_HatObjectContainer;
    engine::Ref<engine::FeedbackPlayer> m_DropHatFeedbacks;

    void Start() override { CustomizeHatObject(); }
    /// With the module in use and a hat template: the hat under its container, at rest there.
    void CustomizeHatObject();
    void OnInteractionAction() override;
    void OnDamageAction() override;
    void OnBreakAction() override;
    void DropHat();
};

}  // namespace Vorlek::Game

RS_ENUM(Vorlek::Game::ModuleDropHat::DropType, AfterInteraction, AfterDamage, AfterBroke)
