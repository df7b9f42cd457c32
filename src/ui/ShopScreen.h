#pragma once
// The shop's navigation: the shop screen holds groups, a group holds tabs, and each level
// reopens the child that was picked last (the first one until then). The items in the tabs and
// their buttons are authored; these classes neither read the catalogue nor buy.
//
// Behaviour chosen where the shop rules would fail:
// - Picking a group or tab closes the one open, also the first one that Show opened before
//   anything was picked (so two groups are never open at once).
// - An empty list of groups or tabs, or a missing tab or group given to ShowTab / ShowGroup, is
//   logged and changes nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/Screen.h"

namespace engine {
class FeedbackPlayer;
class GameObject;
}  // namespace engine
namespace Vorlek::Core::UI {
class CoreButton;
}

namespace Vorlek::UI {

/// One tab: its content is active while it is open.
class ShopTab : public engine::Behaviour {
    RS_CLASS(ShopTab, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_Container;
    engine::Ref<Core::UI::CoreButton> m_Button;
    engine::Ref<engine::FeedbackPlayer> m_BtnShowFeedback;
    engine::Ref<engine::FeedbackPlayer> m_BtnHideFeedback;

    bool m_IsActive() const;
    virtual void Show();
    virtual void Hide();
};

/// A tab of the shop screen that holds tabs of its own.
class ShopGroup : public ShopTab {
    RS_CLASS(ShopGroup, ShopTab)
public:
    std::vector<engine::Ref<ShopTab>> m_Tabs;

    /// Opens the group and its remembered tab (the first until one was picked).
    void Show() override;
    void ShowTab(ShopTab* tab);
    void HideTab(ShopTab* tab);
    ShopTab* GetActiveTab() const;
    ShopTab* GetLastActiveTab() const { return m_LastActiveTab.Get(); }

private:
    engine::Ref<ShopTab> m_LastActiveTab;
};

class ShopScreen : public Core::UI::Screen<ShopScreen> {
    RS_CLASS(ShopScreen, Core::UI::ScreenBase)
public:
    std::vector<engine::Ref<ShopGroup>> m_Groups;

    /// Shows the screen and its remembered group (the first until one was picked).
    void Show() override;
    void ShowGroup(ShopGroup* group);
    void HideGroup(ShopGroup* group);
    ShopGroup* GetActiveGroup() const;
    ShopGroup* GetLastActiveGroup() const { return m_LastActiveGroup.Get(); }

private:
    engine::Ref<ShopGroup> m_LastActiveGroup;
};

}  // namespace Vorlek::UI
