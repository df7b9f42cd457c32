/*
 * Slides a container sideways so that one page of a row is in view. The container's position at
 * Awake is the origin, and each page lies one grid pitch further left of it. The next and previous
 * steps go through ShowPage, which checks the index, records it and then either slides or, when
 * the carousel is inactive, jumps.
 */
#include "ui/ShopCarousel.h"

#include "core/Logger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/RectTransformMove.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Vorlek::UI {

RS_REGISTER(ShopCarouselPage, "ShopCarouselPage") {}

RS_REGISTER(ShopCarousel, "ShopCarousel") {
    b.Field<&ShopCarousel::m_PageContainer>("m_PageContainer");
    b.Field<&ShopCarousel::m_PageGrid>("m_PageGrid");
    b.Field<&ShopCarousel::m_Pages>("m_Pages");
    b.Field<&ShopCarousel::m_ActivePageIndex>("m_ActivePageIndex");
    b.Method<&ShopCarousel::NextPage>("NextPage");
    b.Method<&ShopCarousel::PrevPage>("PrevPage");
}

void ShopCarouselPage::Awake() { m_RectTransform = GetGameObject().GetComponent<engine::RectTransform>(); }

void ShopCarousel::Awake() {
    // This position is taken as page 0 whatever m_ActivePageIndex holds, so the container must
    // rest on the first page when Awake runs.
    if (const engine::RectTransform* container = m_PageContainer.Get()) m_FirstPagePosition = container->GetAnchoredPosition();
}

ShopCarouselPage* ShopCarousel::m_ActivePage() const {
    // The index is a public, registered field and can be set without ShowPage's check, so it is
    // tested again here.
    if (m_ActivePageIndex < 0 || m_ActivePageIndex >= static_cast<int>(m_Pages.size())) return nullptr;
    return m_Pages[static_cast<std::size_t>(m_ActivePageIndex)].Get();
}

void ShopCarousel::NextPage() {
    // Stops at the last page without wrapping; with no pages, 1 < 0 fails and nothing moves.
    if (m_ActivePageIndex + 1 < static_cast<int>(m_Pages.size())) ShowPage(m_ActivePageIndex + 1);
}

void ShopCarousel::PrevPage() {
    if (m_ActivePageIndex > 0) ShowPage(m_ActivePageIndex - 1);
}

engine::vec2 ShopCarousel::PagePosition(int index) const {
    const engine::GridLayoutGroup* grid = m_PageGrid.Get();
    const float pitch = grid ? grid->GetCellSize().x + grid->GetSpacing().x : 0.f;
    // With cells 300 wide, spacing 20 and a first position of 0, page 2 lies at 0 - 320 x 2 =
    // -640.
    return {m_FirstPagePosition.x - pitch * static_cast<float>(index), m_FirstPagePosition.y};
}

bool ShopCarousel::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_Pages.size())) {
        Core::Logger::LogError("ShopCarousel", "there is no page " + std::to_string(index) + " of " + std::to_string(m_Pages.size()));
        return false;
    }
    engine::RectTransform* container = m_PageContainer.Get();
    // Set before the slide ends, so a second quick tap counts on from the target page.
    m_ActivePageIndex = index;
    if (!container) return true;
    if (!IsActiveAndEnabled()) {
        container->SetAnchoredPosition(PagePosition(index));  // no frames to slide in
        return true;
    }
    // Starting from the current position keeps a slide begun in mid-move from jumping.
    StartRoutine(engine::MoveRectTransform(container, container->GetAnchoredPosition(), PagePosition(index), kPageMoveSeconds));
    return true;
}

void ShopCarousel::FitContainerWidth() {
    engine::RectTransform* container = m_PageContainer.Get();
    const engine::GridLayoutGroup* grid = m_PageGrid.Get();
    if (!container || !grid) return;
    const float pages = static_cast<float>(m_Pages.size());
    const engine::RectOffset& padding = grid->GetPadding();
    // Pages have one gap fewer than their count, so one spacing comes off: three 300 wide cells
    // with spacing 20 and padding 10 on both sides give 320 x 3 - 20 + 20 = 960.
    const float width = (grid->GetCellSize().x + grid->GetSpacing().x) * pages - grid->GetSpacing().x + padding.m_Left + padding.m_Right;
    container->SetSize({width, container->GetSize().y});
}

}  // namespace Vorlek::UI
