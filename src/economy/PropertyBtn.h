#pragma once
// An upgrade button: shows one upgrade's next level (its price, the gain it gives and the level
// reached) and buys it when tapped. It shows one of three looks by activating a child object:
// can buy, cannot afford, maximum level; the button is tappable only when a purchase can happen.
//
// Behaviour chosen where the upgrade-button rules would mislead the player:
// - The "upgrade_" analytics event is sent only when a level was really bought.
// - At the maximum level the texts show that level and "MAX", not the level just bought.
// - The value label shows the gain the next level adds ("+0.25"), not its absolute value.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace Vorlek::Core::UI {
class CoreButton;
}

namespace Vorlek::UI {

class PropertyBtn : public engine::Behaviour {
    RS_CLASS(PropertyBtn, engine::Behaviour)
public:
    engine::Ref<Core::UI::CoreButton> m_Btn;
    std::vector<engine::Ref<engine::Image>> m_Icons;  // authoring only
    engine::Ref<engine::GameObject> m_ValidState;
    engine::Ref<engine::GameObject> m_InValidState;
    engine::Ref<engine::GameObject> m_FreeState;  // while active, taps do nothing; no refresh shows it
    engine::Ref<engine::GameObject> m_MaxState;
    std::vector<engine::Ref<engine::Text>> m_CostTexts;
    std::vector<engine::Ref<engine::Text>> m_PropertyNameTexts;  // authored names; never written
    std::vector<engine::Ref<engine::Text>> m_ValueTexts;
    std::vector<engine::Ref<engine::Text>> m_LevelTexts;
    std::string m_PropertyId;
    bool m_AutoUpdate = false;  // refresh every frame (else at the first frame and after each tap)
    bool m_PrettyValue = false;  // prices in the compact form (1.5K)

    /// The text at the maximum level, on the price labels.
    static constexpr const char* kMaxText = "MAX";

    void OnEnable() override { m_Missing = false; }
    void OnDisable() override {}
    void Start() override;
    void Update() override;

    /// The button's click (bound in content): buys unless the free look is up.
    virtual void OnClick();
    /// Buys the next level; reports "upgrade_" + id (after "rw_" when rewarded) when it was bought.
    virtual void IncrementValue(bool isRewarded);
    /// Look, tappability and texts from the upgrade's table and the coin balance.
    virtual void UpdateState();
    /// Activates `state` and deactivates the other three state objects.
    virtual void SetStates(engine::GameObject* state);
    virtual void UpdateCostTexts(const std::string& text) { SetTexts(m_CostTexts, text); }
    virtual void UpdatePropertyNameTexts(const std::string& text) { SetTexts(m_PropertyNameTexts, text); }
    virtual void UpdateValueTexts(const std::string& text) { SetTexts(m_ValueTexts, text); }
    virtual void UpdateLevelTexts(const std::string& text) { SetTexts(m_LevelTexts, text); }

    /// "+0.25": the gain between two values, with at most two decimals ("-" when it falls).
    static std::string FormatGain(float gain);

private:
    static void SetTexts(const std::vector<engine::Ref<engine::Text>>& texts, const std::string& text);
    engine::GameObject* m_ShownState = nullptr;
    // What the texts show now, so a refresh every frame does no work while nothing changed.
    bool m_Shown = false;
    int m_ShownRow = 0;
    std::int64_t m_ShownBalance = 0;
    bool m_ShownPretty = false;
    bool m_Missing = false;  // the id names no upgrade (reported when found missing)
};

/// The upgrade button placed in the UI (it adds nothing).
class IncrementalPropertyButton : public PropertyBtn {
    RS_CLASS(IncrementalPropertyButton, PropertyBtn)
};

}  // namespace Vorlek::UI
