// The shop on the real UI scene: it remembers the group and tab picked last, and pages its carousel.
#include <gtest/gtest.h>

#include "ExpectedErrors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIGameTest.h"
#include "ui/ShopCarousel.h"
#include "ui/ShopScreen.h"

namespace {

using namespace Vorlek;

// Ends in a slash, so a group's name is appended directly, while kCarousel below has none and its
// callers add "/Next" or "/Viewport/Pages".
constexpr const char* kGroups = "ShopScreen/Content/Groups/";
constexpr const char* kCarousel = "ShopScreen/Content/Groups/Skins/Container/Tabs/Colors/Container/Carousel";

// Each test begins with the shop open and fully faded in, reached by a real tap. A fatal failure
// on the way there keeps the test body from running.
class ShopTest : public uigametest::UIGameTest {
protected:
    void SetUp() override {
        UIGameTest::SetUp();
        StartToTapToPlay();
        Tap("TapToPlayScreen/Content/ShopButton");
        ASSERT_TRUE(UntilShown(UI::ShopScreen::Instance()));
    }
    // Gives an empty name when no group is active, so a comparison fails instead of dereferencing
    // null.
    std::string ActiveGroup() const {
        UI::ShopGroup* g = UI::ShopScreen::Instance()->GetActiveGroup();
        return g ? g->GetGameObject().GetName() : "";
    }
    std::string ActiveTab(const std::string& group) {
        UI::ShopTab* t = UI(kGroups + group)->GetComponent<UI::ShopGroup>()->GetActiveTab();
        return t ? t->GetGameObject().GetName() : "";
    }
    // Each open group adds 1, so a result of 1 means that exactly one of the two is open,
    // whichever it is.
    int OpenGroups() {
        int n = 0;
        for (const char* g : {"Skins", "Weapons"}) n += UI(std::string(kGroups) + g)->GetComponent<UI::ShopGroup>()->m_IsActive();
        return n;
    }
    UI::ShopCarousel* Carousel() { return UI(kCarousel)->GetComponent<UI::ShopCarousel>(); }
    // The strip of pages moves left as the index grows: page n rests at the starting x minus n
    // times the pitch.
    float PagesX() { return UI(std::string(kCarousel) + "/Viewport/Pages")->GetComponent<engine::RectTransform>()->GetAnchoredPosition().x; }
};

TEST_F(ShopTest, TheShopReopensTheGroupAndTabPickedLast) {
    EXPECT_EQ(ActiveGroup(), "Skins");
    EXPECT_EQ(ActiveTab("Skins"), "Colors");
    Tap("ShopScreen/Content/GroupButtons/Weapons");
    EXPECT_EQ(ActiveGroup(), "Weapons");
    EXPECT_EQ(OpenGroups(), 1) << "the group opened first closes";
    EXPECT_FALSE(UI("ShopScreen/Content/GroupButtons/Skins/Selected")->IsActiveSelf());
    EXPECT_TRUE(UI("ShopScreen/Content/GroupButtons/Weapons/Selected")->IsActiveSelf());
    Tap("ShopScreen/Content/Groups/Weapons/Container/TabButtons/Rifles");
    EXPECT_EQ(ActiveTab("Weapons"), "Rifles");
    Tap("ShopScreen/Content/Close");
    // The close has to finish first, or the wait after the next tap could be met by the screen
    // that is still open.
    ASSERT_TRUE(UntilHidden(UI::ShopScreen::Instance()));
    Tap("TapToPlayScreen/Content/ShopButton");
    ASSERT_TRUE(UntilShown(UI::ShopScreen::Instance()));
    EXPECT_EQ(ActiveGroup(), "Weapons");
    EXPECT_EQ(ActiveTab("Weapons"), "Rifles");
    EXPECT_EQ(OpenGroups(), 1);
}

TEST_F(ShopTest, TheCarouselPagesOnePageAtATimeCountingTheSpacingAndEndsOnThePage) {
    UI::ShopCarousel* carousel = Carousel();
    const float first = PagesX();
    // The distance between neighbouring pages. With cells of, say, 400 and a spacing of 20 it is
    // 420, so the third page rests 840 to the left; leaving out the spacing would put it 40 off.
    const float pitch = carousel->m_PageGrid->GetCellSize().x + carousel->m_PageGrid->GetSpacing().x;
    Tap(std::string(kCarousel) + "/Prev", 20);
    EXPECT_EQ(carousel->m_ActivePageIndex, 0) << "no page before the first";
    EXPECT_EQ(PagesX(), first);
    // With no extra frames only the tap's own two run, so the index is checked while the strip is
    // still travelling.
    Tap(std::string(kCarousel) + "/Next", 0);
    EXPECT_EQ(carousel->m_ActivePageIndex, 1) << "at once";
    Frames(6);  // 0.1 s of 0.2
    // Accepts 0.38 to 0.62 of a pitch travelled. At an even pace one frame covers 1/12 of it,
    // about 0.083, so being one frame out still passes.
    EXPECT_NEAR(PagesX(), first - pitch * 0.5f, pitch * 0.12f);
    carousel->NextPage();  // a second move takes over from there
    Frames(20);
    // Exact equality on purpose: the move has to end on the target itself, and the interrupted
    // first move must leave no offset behind.
    EXPECT_EQ(PagesX(), first - 2 * pitch) << "exactly on the third page";
    carousel->NextPage();
    EXPECT_EQ(carousel->m_ActivePageIndex, 2) << "no page after the last";
    // Announced before the calls that log it, one error for each of the two indices out of range,
    // 7 and -1.
    testkit::ExpectError("[ShopCarousel] there is no page", 2);
    EXPECT_FALSE(carousel->ShowPage(7));
    EXPECT_FALSE(carousel->ShowPage(-1));
}

TEST_F(ShopTest, MissingTabsAndGroupsAreLoggedAndChangeNothing) {
    // One error for each bad call below: the null tab, the null group, and showing a group that
    // has no tabs.
    testkit::ExpectError("[Shop]", 3);
    auto* skins = UI(std::string(kGroups) + "Skins")->GetComponent<UI::ShopGroup>();
    skins->ShowTab(nullptr);
    UI::ShopScreen::Instance()->ShowGroup(nullptr);
    EXPECT_EQ(ActiveGroup(), "Skins");
    EXPECT_EQ(ActiveTab("Skins"), "Colors");
    auto tabs = std::move(skins->m_Tabs);
    // Makes the list empty whatever the move left in it; the tabs are put back at the end.
    skins->m_Tabs.clear();
    skins->Show();  // a group authored without tabs
    skins->m_Tabs = std::move(tabs);
}

TEST_F(ShopTest, PagesOutsideTheViewportTakeNoTaps) {
    // Page 2's first item sits right of the viewport while page 1 shows.
    const std::string item = std::string(kCarousel) + "/Viewport/Pages/Page2/Item0";
    engine::Graphic* hit = engine::EventSystem::Get().Raycast(CenterOf(item));
    // Hitting nothing or some other object both pass; only the clipped item itself may not be hit.
    EXPECT_TRUE(!hit || hit->GetGameObject().GetName() != "Item0") << "clipped by the mask";
}

}  // namespace
