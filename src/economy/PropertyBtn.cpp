/*
 * Draws the next purchase of one upgrade on a button and hands taps to the IncrementalManager,
 * which owns the row and takes the coins. UpdateState reads the upgrade and the balance and sets
 * the look, the tappability and the texts together. With automatic updates on, Update calls it
 * when the row, the balance or the price form differs from the m_Shown fields; otherwise Start and
 * IncrementValue call it.
 */
#include "economy/PropertyBtn.h"

#include <cmath>
#include <cstdio>

#include "core/Data/PrettyValue.h"
#include "data/Local/PlayerData.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAnalytics.h"
#include "ui/CoreButton.h"

namespace Vorlek::UI {

RS_REGISTER(PropertyBtn, "PropertyBtn") {
    b.Field<&PropertyBtn::m_Btn>("m_Btn");
    b.Field<&PropertyBtn::m_Icons>("m_Icons");
    b.Field<&PropertyBtn::m_ValidState>("m_ValidState");
    b.Field<&PropertyBtn::m_InValidState>("m_InValidState");
    b.Field<&PropertyBtn::m_FreeState>("m_FreeState");
    b.Field<&PropertyBtn::m_MaxState>("m_MaxState");
    b.Field<&PropertyBtn::m_CostTexts>("m_CostTexts");
    b.Field<&PropertyBtn::m_PropertyNameTexts>("m_PropertyNameTexts");
    b.Field<&PropertyBtn::m_ValueTexts>("m_ValueTexts");
    b.Field<&PropertyBtn::m_LevelTexts>("m_LevelTexts");
    b.Field<&PropertyBtn::m_PropertyId>("m_PropertyId");
    b.Field<&PropertyBtn::m_AutoUpdate>("m_AutoUpdate");
    b.Field<&PropertyBtn::m_PrettyValue>("m_PrettyValue");
    b.Method<&PropertyBtn::OnClick>("OnClick");
}

RS_REGISTER(IncrementalPropertyButton, "IncrementalPropertyButton") {}

using IncrementalIdle::IncrementalManager;

void PropertyBtn::Start() {
    if (!m_AutoUpdate) UpdateState();
}

void PropertyBtn::Update() {
    if (!m_AutoUpdate || m_Missing) return;  // an unknown id is reported once, not every frame
    IncrementalManager* upgrades = IncrementalManager::Instance();
    const IncrementalIdle::IncrementalProperty* property = upgrades ? upgrades->GetProperty(m_PropertyId) : nullptr;
    if (!property) {
        // Only a manager that is present can tell that the id is unknown; without one, the lookup
        // is tried again next frame. OnEnable clears the flag, so enabling the button again gives
        // the id another try.
        m_Missing = upgrades != nullptr;
        return;
    }
    // Followed every frame, but a look already shown for this row and balance is left as it is.
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    const std::int64_t balance = player ? player->GetCoin() : 0;
    // m_Shown starts false, so the first pass draws even when the row and balance equal the
    // fields' initial zeros.
    if (m_Shown && property->m_CurrentValueIndex == m_ShownRow && balance == m_ShownBalance && m_PrettyValue == m_ShownPretty) return;
    UpdateState();
}

void PropertyBtn::OnClick() {
    // A button without a free look lets every tap through.
    const engine::GameObject* free = m_FreeState.Get();
    if (free && free->IsActiveSelf()) return;
    IncrementValue(false);
}

void PropertyBtn::IncrementValue(bool isRewarded) {
    IncrementalManager* upgrades = IncrementalManager::Instance();
    IncrementalIdle::IncrementalProperty* property = upgrades ? upgrades->GetProperty(m_PropertyId) : nullptr;
    if (property) {
        // The manager changes the record behind this same pointer, so the row has to be noted
        // before the call: 2 then 3 is a purchase, 2 then 2 a refusal.
        const int before = property->m_CurrentValueIndex;
        upgrades->IncrementValue(m_PropertyId);
        // The manager tells no outcome: a bought level shows in the row index.
        if (property->m_CurrentValueIndex > before) ReportTap(std::string(isRewarded ? "rw_" : "") + "upgrade_" + m_PropertyId);
    }
    // With automatic updates on, the next Update sees the new row or balance and redraws.
    if (!m_AutoUpdate) UpdateState();
}

void PropertyBtn::UpdateState() {
    IncrementalManager* upgrades = IncrementalManager::Instance();
    const IncrementalIdle::IncrementalProperty* property = upgrades ? upgrades->GetProperty(m_PropertyId) : nullptr;
    m_Missing = upgrades && !property;
    if (!property) return;
    const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance();
    const std::int64_t balance = player ? player->GetCoin() : 0;
    // Noted from the same row and balance that the texts below are made of, so Update compares
    // against what is really on the labels.
    m_Shown = true;
    m_ShownRow = property->m_CurrentValueIndex;
    m_ShownBalance = balance;
    m_ShownPretty = m_PrettyValue;
    const IncrementalIdle::IncrementalValue* current = property->GetCurrentValue();
    const IncrementalIdle::IncrementalValue* next = property->GetNextValue();
    Core::UI::CoreButton* button = m_Btn.Get();
    // Rows count from 0 and levels from 1: row 0 reads "Level 1", and index 9 in a table of 5 rows
    // reads "Level 5".
    const int level = property->ClampIndex(property->m_CurrentValueIndex) + 1;
    UpdateLevelTexts("Level " + std::to_string(level));
    // There is no next row at the end of the table or in an empty one, so there is no price to
    // compare or show.
    if (!next) {
        SetStates(m_MaxState.Get());
        if (button) button->SetInteractable(false);
        UpdateCostTexts(kMaxText);
        UpdateValueTexts("");
        return;
    }
    // Uses the same comparison as the manager's purchase: with 100 coins, a price of 100 can be
    // bought and 101 cannot.
    const bool affordable = next->m_Cost <= balance;
    if (button) button->SetInteractable(affordable);
    SetStates(affordable ? m_ValidState.Get() : m_InValidState.Get());
    UpdateCostTexts(m_PrettyValue ? Core::Data::PrettyValue::GetPrettyValue(next->m_Cost) : std::to_string(next->m_Cost));
    UpdateValueTexts(FormatGain(next->m_Value - (current ? current->m_Value : 0.f)));
}

void PropertyBtn::SetStates(engine::GameObject* state) {
    // SetActive is called only where the state differs, so a repeated refresh does not switch
    // objects again. A null `state` turns all four off.
    for (const engine::Ref<engine::GameObject>& s : {m_ValidState, m_InValidState, m_FreeState, m_MaxState})
        if (engine::GameObject* go = s.Get(); go && go->IsActiveSelf() != (go == state)) go->SetActive(go == state);
    if (state != m_ShownState) {
        m_ShownState = state;
        // The look just switched on has not been tinted with the button's state yet.
        if (Core::UI::CoreButton* button = m_Btn.Get()) button->ReapplyState();
    }
}

std::string PropertyBtn::FormatGain(float gain) {
    // Infinity and NaN would print as words, so the label stays empty instead.
    if (!std::isfinite(gain)) return "";
    // Two decimals at most, trailing zeros dropped: 0.25 -> "+0.25", 0.2000001 -> "+0.2", 3 -> "+3".
    char buf[48];
    // The largest finite float takes 43 characters here, which fits the buffer with its
    // terminator. The format always prints a decimal point, so dropping zeros cannot eat into
    // whole digits: 100 goes from "+100.00" to "+100." to "+100".
    std::snprintf(buf, sizeof buf, "%+.2f", static_cast<double>(gain));
    std::string text = buf;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny loss such as -0.001 prints as "-0.00" and is cut down to "-0".
    if (text == "-0") text = "+0";
    return text;
}

void PropertyBtn::SetTexts(const std::vector<engine::Ref<engine::Text>>& texts, const std::string& text) {
    for (const engine::Ref<engine::Text>& t : texts)
        if (engine::Text* label = t.Get()) label->SetText(text);
}

}  // namespace Vorlek::UI
