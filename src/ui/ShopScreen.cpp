/*
 * Runs a two-level shop: the screen holds groups, and each group is itself a tab that holds
 * further tabs. Opening a level hides all its entries, then opens the remembered one or else the
 * first live one, so showing the screen cascades down to a single tab. Picking an entry closes the
 * previous one and remembers the new one for the next opening. Whether an entry is open is read
 * from its container's active flag, not from a separate state.
 */
#include "ui/ShopScreen.h"

#include "core/Logger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "ui/CoreButton.h"

namespace Vorlek::UI {

RS_REGISTER(ShopTab, "ShopTab") {
    b.Field<&ShopTab::m_Container>("m_Container");
    b.Field<&ShopTab::m_Button>("m_Button");
    b.Field<&ShopTab::m_BtnShowFeedback>("m_BtnShowFeedback");
    b.Field<&ShopTab::m_BtnHideFeedback>("m_BtnHideFeedback");
    b.Method<&ShopTab::Show>("Show");
    b.Method<&ShopTab::Hide>("Hide");
}

RS_REGISTER(ShopGroup, "ShopGroup") {
    b.Field<&ShopGroup::m_Tabs>("m_Tabs");
    b.Method<&ShopGroup::ShowTab>("ShowTab");
    b.Method<&ShopGroup::HideTab>("HideTab");
}

RS_REGISTER(ShopScreen, "ShopScreen") {
    b.Field<&ShopScreen::m_Groups>("m_Groups");
    b.Method<&ShopScreen::ShowGroup>("ShowGroup");
    b.Method<&ShopScreen::HideGroup>("HideGroup");
}

namespace {
constexpr const char* kTag = "Shop";

/// The first live entry, or null with an error naming what is empty.
template <class T>
T* FirstOf(const std::vector<engine::Ref<T>>& list, const std::string& owner, const char* what) {
    for (const engine::Ref<T>& item : list)
        if (T* t = item.Get()) return t;
    Core::Logger::LogError(kTag, owner + " has no " + what + " to open");
    return nullptr;
}
}  // namespace

bool ShopTab::m_IsActive() const {
    const engine::GameObject* container = m_Container.Get();
    // A tab without a container never counts as active, so GetActiveTab and GetActiveGroup pass
    // over it.
    return container && container->IsActiveSelf();
}

void ShopTab::Show() {
    if (engine::GameObject* container = m_Container.Get()) container->SetActive(true);
    if (engine::FeedbackPlayer* feedback = m_BtnHideFeedback.Get()) feedback->Stop();
    if (engine::FeedbackPlayer* feedback = m_BtnShowFeedback.Get()) feedback->Play();
}

void ShopTab::Hide() {
    if (engine::GameObject* container = m_Container.Get()) container->SetActive(false);
    if (engine::FeedbackPlayer* feedback = m_BtnShowFeedback.Get()) feedback->Stop();
    if (engine::FeedbackPlayer* feedback = m_BtnHideFeedback.Get()) feedback->Play();
}

void ShopGroup::Show() {
    ShopTab::Show();
    // Tabs left active, in the scene or by an earlier opening, are closed first so that just one
    // ends up open.
    for (const engine::Ref<ShopTab>& tab : m_Tabs)
        if (ShopTab* t = tab.Get()) t->Hide();
    // The fallback tab is not stored in m_LastActiveTab; that field is set only when ShowTab picks
    // a tab.
    ShopTab* open = m_LastActiveTab ? m_LastActiveTab.Get() : FirstOf(m_Tabs, "group " + GetGameObject().GetName(), "tab");
    if (open) open->Show();
}

void ShopGroup::ShowTab(ShopTab* tab) {
    if (!tab) {
        Core::Logger::LogError(kTag, "group " + GetGameObject().GetName() + " was asked to open a tab that does not exist");
        return;
    }
    // The remembered tab, or the one Show opened before any was picked: one tab is open at a time.
    ShopTab* last = m_LastActiveTab ? m_LastActiveTab.Get() : GetActiveTab();
    // Picking the tab that is already open skips the hide, but its Show still runs and plays the
    // button feedback again.
    if (last && last != tab) last->Hide();
    tab->Show();
    m_LastActiveTab = tab;
}

void ShopGroup::HideTab(ShopTab* tab) {
    // m_LastActiveTab is kept, so a tab hidden this way comes back the next time the group is
    // shown.
    if (tab) tab->Hide();
}

ShopTab* ShopGroup::GetActiveTab() const {
    for (const engine::Ref<ShopTab>& tab : m_Tabs)
        if (ShopTab* t = tab.Get(); t && t->m_IsActive()) return t;
    return nullptr;
}

void ShopScreen::Show() {
    // ScreenBase::Show has the same check, but its return would not stop the lines below, and a
    // repeated call would close and reopen the groups.
    if (IsShown()) return;
    ScreenBase::Show();
    for (const engine::Ref<ShopGroup>& group : m_Groups)
        if (ShopGroup* g = group.Get()) g->Hide();
    ShopGroup* open = m_LastActiveGroup ? m_LastActiveGroup.Get() : FirstOf(m_Groups, std::string("the shop screen"), "group");
    if (open) open->Show();
}

void ShopScreen::ShowGroup(ShopGroup* group) {
    if (!group) {
        Core::Logger::LogError(kTag, "the shop screen was asked to open a group that does not exist");
        return;
    }
    ShopGroup* last = m_LastActiveGroup ? m_LastActiveGroup.Get() : GetActiveGroup();
    if (last && last != group) last->Hide();
    // This also resets the group's tabs, through ShopGroup::Show, to its remembered or first one.
    group->Show();
    m_LastActiveGroup = group;
}

void ShopScreen::HideGroup(ShopGroup* group) {
    // As with tabs, the remembered group stays, and the next Show of the screen opens it again.
    if (group) group->Hide();
}

ShopGroup* ShopScreen::GetActiveGroup() const {
    for (const engine::Ref<ShopGroup>& group : m_Groups)
        if (ShopGroup* g = group.Get(); g && g->m_IsActive()) return g;
    return nullptr;
}

}  // namespace Vorlek::UI
