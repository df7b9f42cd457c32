#pragma once
// The shop's paged carousel: pages side by side in a container laid out by a grid; the
// container slides one page at a time under a rect mask.
//
// Behaviour chosen where the carousel rules would misplace pages: a page's place counts the
// grid's spacing (cell width + spacing x), measured from where the container rests on page 0;
// a new page move takes over from the one running and every move ends exactly on its page;
// an index outside the pages is refused (logged).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
}  // namespace engine

namespace Vorlek::UI {

class ShopCarouselPage : public engine::Behaviour {
    RS_CLASS(ShopCarouselPage, engine::Behaviour)
public:
    void Awake() override;
    engine::RectTransform* m_Rect() const { return m_RectTransform.Get(); }

private:
    engine::Ref<engine::RectTransform> m_RectTransform;
};

class ShopCarousel : public engine::Behaviour {
    RS_CLASS(ShopCarousel, engine::Behaviour)
public:
    engine::Ref<engine::RectTransform> m_PageContainer;
    engine::Ref<engine::GridLayoutGroup> m_PageGrid;
    std::vector<engine::Ref<ShopCarouselPage>> m_Pages;
    int m_ActivePageIndex = 0;
    static constexpr float kPageMoveSeconds = 0.2f;

    void Awake() override;
    ShopCarouselPage* m_ActivePage() const;
    void NextPage();
    void PrevPage();
    /// Slides to page `index`; false (logged) when there is no such page.
    bool ShowPage(int index);
    /// The container's anchored position with page `index` in view.
    engine::vec2 PagePosition(int index) const;
    /// Sizes the container to hold every page side by side.
    void FitContainerWidth();

private:
    engine::vec2 m_FirstPagePosition{0};
};

}  // namespace Vorlek::UI
