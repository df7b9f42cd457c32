/*
 * Exercises pointer input on UI objects: which graphic a screen point hits, when buttons click and
 * change colour, how tints fade and how sliders turn a position into a value. The tests build a
 * canvas in code, queue touches with Input::Script, then call Step to let frames consume them
 * before checking the result. Wait puts the touches after it in a later frame, so the number of
 * steps has to match the script. Variants of one behaviour are tables of cases fed to
 * parameterised tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestKit.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UITest;

/// A button that counts its pointer releases, as the game's buttons play a feedback on release.
class ReleaseCountingButton : public Button {
    RS_CLASS(ReleaseCountingButton, Button)
public:
    int releases = 0;
    // The base handler runs first so the button keeps its normal release behaviour. The count goes
    // up wherever the pointer is released, which lets tests tell a release from a click.
    void OnPointerUp(PointerEventData& e) override {
        Button::OnPointerUp(e);
        ++releases;
    }
};
RS_REGISTER(ReleaseCountingButton, "ReleaseCountingButton") {}

namespace {

Image* AddImage(GameObject* go, Color color = Color::White()) {
    auto* image = go->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

// Compares each channel with a small tolerance, since fades and multiplied tints give rounded
// floats. The label tells which of several checks failed.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

// --- hit-testing -------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    // Applied after both images exist and just before the raycast. The cases are lambdas without
    // captures, since a plain function pointer can hold no others.
    void (*change)(GameObject* under, GameObject* over);
    const char* expected;  // name of the object hit, or "" for none
};

class HitTest : public UITest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, PicksTheTopmostRaycastTarget) {
    Canvas* canvas = MakeCanvas();
    // On a 1080 x 1920 canvas this spans x from 340 to 740, and its sibling spans 440 to 840, so
    // they share the strip from 440 to 740.
    GameObject* under = MakeCentered("Under", *canvas, {0, 0}, {400, 400});
    GameObject* over = MakeCentered("Over", *canvas, {100, 0}, {400, 400});  // later sibling: drawn on top
    AddImage(under);
    AddImage(over);
    GetParam().change(under, over);
    Graphic* hit = EventSystem::Get().Raycast({640, 960});  // inside both
    // A miss becomes an empty string, which lets the case where nothing is hit use the same
    // comparison as the others.
    EXPECT_EQ(hit ? hit->GetGameObject().GetName() : std::string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(
        HitCase{"LaterSiblingIsOnTop", [](GameObject*, GameObject*) {}, "Over"},
        HitCase{"NotARaycastTarget", [](GameObject*, GameObject* o) { o->GetComponent<Image>()->SetRaycastTarget(false); }, "Under"},
        HitCase{"InactiveObject", [](GameObject*, GameObject* o) { o->SetActive(false); }, "Under"},
        HitCase{"DisabledGraphic", [](GameObject*, GameObject* o) { o->GetComponent<Image>()->SetEnabled(false); }, "Under"},
        HitCase{"TransparentStillBlocks", [](GameObject*, GameObject* o) { o->GetComponent<Image>()->SetAlpha(0); }, "Over"},
        HitCase{"GroupLetsPointersThrough", [](GameObject*, GameObject* o) { o->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Under"},
        HitCase{"MovedOnTopOfTheOrder", [](GameObject* u, GameObject*) { u->GetTransform().SetAsLastSibling(); }, "Under"},
        HitCase{"HiddenParentHidesBoth",
                [](GameObject* u, GameObject* o) {
                    // Hiding the lower object alone would leave the upper one to be hit. Making it
                    // a child first means one SetActive call takes both out.
                    o->GetTransform().SetParent(&u->GetTransform());
                    u->SetActive(false);
                },
                ""},
        HitCase{"Destroyed", [](GameObject*, GameObject* o) { DestroyNow(o); }, "Under"}),
    [](const auto& param) { return std::string(param.param.name); });

class EventTest : public UITest {};

TEST_F(EventTest, HigherSortingOrderCanvasIsOnTop) {
    Canvas* front = MakeCanvas(1080, 1920, 0, "Front");
    Canvas* back = MakeCanvas(1080, 1920, 0, "Back");
    // Raised after both canvases were made, so the order of creation cannot explain the result.
    front->SetSortingOrder(5);
    AddImage(MakeCentered("FrontImage", *front, {0, 0}, {200, 200}));
    AddImage(MakeCentered("BackImage", *back, {0, 0}, {200, 200}));
    Graphic* hit = EventSystem::Get().Raycast({540, 960});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetGameObject().GetName(), "FrontImage") << "made first but sorted last";
    std::vector<Graphic*> all;
    // The list runs from topmost to lowest, so the back image is at index 1, behind the one that
    // the single raycast returned.
    EventSystem::Get().RaycastAll({540, 960}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->GetGameObject().GetName(), "BackImage");
    // Both images cover x from 440 to 640 and y from 860 to 1060, so a point near the corner
    // misses them.
    EXPECT_EQ(EventSystem::Get().Raycast({10, 10}), nullptr);
}

// --- buttons -----------------------------------------------------------------------------------

struct ClickCase {
    const char* name;
    vec2 down, up;  // offsets from the button's centre, in screen pixels
    // Clicks expected from one press, move and release; it is 1 only where both ends lie on the
    // button.
    int clicks;
};

class ClickTest : public UITest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ClicksNeedDownAndUpOnTheButton) {
    // Half the 1080 x 1920 layout size in each direction, so layout units and screen pixels differ
    // and a mix-up between them would show. The button reaches 75 pixels sideways and 30 up or
    // down from its centre.
    Canvas* canvas = MakeCanvas(540, 960);
    GameObject* go = MakeCentered("Button", *canvas, {0, 0}, {300, 120});  // 150 x 60 pixels
    AddImage(go);
    auto* button = go->AddComponent<ReleaseCountingButton>();
    int clicks = 0;
    button->GetOnClick().AddListener([&] { ++clicks; });
    Step();
    const vec2 c = ScreenCenter(go);
    // Press, move and release fall in three separate frames, and the four steps below cover them
    // with one to spare. With an offset of (0, 200) the release lands well past the 30 pixel half
    // height, so no click follows.
    Input::Script().Down(0, c + GetParam().down).Wait().Move(0, c + GetParam().up).Wait().Up(0, c + GetParam().up);
    Step(4);
    EXPECT_EQ(clicks, GetParam().clicks);
    // The case that presses at (500, 0) never touches the button, so it gets no release either,
    // even though the finger comes up on its centre.
    EXPECT_EQ(button->releases, GetParam().down == vec2(500, 0) ? 0 : 1) << "the release hook follows the press, wherever it ends";
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickTest,
                         ::testing::Values(ClickCase{"Tap", {0, 0}, {0, 0}, 1}, ClickCase{"SmallWobble", {-20, 5}, {20, -5}, 1},
                                           ClickCase{"ReleasedOutside", {0, 0}, {0, 200}, 0},
                                           ClickCase{"PressedOutside", {500, 0}, {0, 0}, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EventTest, DisabledButtonTakesTheDisabledColourOnAllChildGraphicsAndDoesNotClick) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeCentered("Button", *canvas, {0, 0}, {400, 160});
    AddImage(go, Color(0.2f, 0.8f, 0.3f, 1));
    GameObject* icon = MakeCentered("Icon", RectOf(go), {-150, 0}, {60, 60});
    AddImage(icon, Color(1, 0.9f, 0.2f, 1));
    GameObject* label = MakeCentered("Label", RectOf(go), {40, 0}, {240, 100});
    auto* text = label->AddComponent<Text>();
    text->SetText("PLAY");
    GameObject* hiddenBadge = MakeCentered("Badge", RectOf(go), {180, 60}, {40, 40});
    AddImage(hiddenBadge);
    // Hidden before the button is disabled, so the tint pass meets an inactive child.
    hiddenBadge->SetActive(false);

    auto* button = go->AddComponent<Button>();
    // Spreads the state colour to the icon and the label as well as the button's own image.
    button->m_TintChildGraphics = true;
    ColorBlock colors;
    colors.m_DisabledColor = Color(0.5f, 0.5f, 0.6f, 0.7f);
    colors.m_FadeDuration = 0.25f;  // state tints of child graphics snap regardless
    button->SetColors(colors);
    int clicks = 0;
    button->GetOnClick().AddListener([&] { ++clicks; });

    button->SetInteractable(false);
    EXPECT_EQ(button->GetCurrentState(), SelectionState::Disabled);
    // Checked without stepping a frame, so the tint has to be in place as soon as SetInteractable
    // returns.
    for (GameObject* g : {go, icon, label}) ExpectColor(g->GetComponent<Graphic>()->GetTint(), colors.m_DisabledColor, g->GetName());
    // Worked out per channel: 1 x 0.5 = 0.5 red, 0.9 x 0.5 = 0.45 green, 0.2 x 0.6 = 0.12 blue and
    // 1 x 0.7 = 0.7 alpha. The tint is kept apart from the graphic's own colour, so enabling the
    // button again can restore the look.
    ExpectColor(icon->GetComponent<Graphic>()->GetDisplayedColor(),
                MultiplyColors(Color(1, 0.9f, 0.2f, 1), colors.m_DisabledColor), "the tint multiplies the icon's own colour");
    ExpectColor(hiddenBadge->GetComponent<Graphic>()->GetTint(), Color::White(), "inactive graphics are left alone");

    Input::Script().Tap(ScreenCenter(go));
    Step(3);
    EXPECT_EQ(clicks, 0);
    button->Press();
    EXPECT_EQ(clicks, 0) << "not from code either";

    button->SetInteractable(true);
    for (GameObject* g : {go, icon, label}) ExpectColor(g->GetComponent<Graphic>()->GetTint(), colors.m_NormalColor, g->GetName());
    // The same tap as before now counts, which shows that the earlier silence came from the
    // disabled state and not from a missed position.
    Input::Script().Tap(ScreenCenter(go));
    Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, AButtonUnderANonInteractableGroupIsDisabled) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeCentered("Panel", *canvas, {0, 0}, {600, 600});
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* go = MakeCentered("Button", RectOf(panel), {0, 0}, {200, 100});
    AddImage(go);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->GetOnClick().AddListener([&] { ++clicks; });
    // Only the group is changed. The button's own interactable setting is left alone, so the
    // disabled state has to come from its parent.
    group->SetInteractable(false);
    // The button picks up the group's change while a frame runs, so the state is read after a
    // step.
    Step();
    EXPECT_EQ(button->GetCurrentState(), SelectionState::Disabled) << "noticed within a frame";
    Input::Script().Tap(ScreenCenter(go));
    Step(3);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventTest, StateColoursFollowThePointer) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeCentered("Button", *canvas, {0, 0}, {400, 160});
    Image* image = AddImage(go);
    auto* button = go->AddComponent<Button>();
    ColorBlock colors;
    // Default frames last 0.02 s, so this fade needs about five of them. The step counts below
    // depend on that.
    colors.m_FadeDuration = 0.1f;
    button->SetColors(colors);

    Input::Script().Down(0, ScreenCenter(go));
    // The first frame delivers the press and changes the state; the colour is checked one frame
    // later, partway through the fade.
    Step();
    EXPECT_EQ(button->GetCurrentState(), SelectionState::Pressed);
    Step();
    const Color midway = image->GetTint();
    EXPECT_GT(midway.r, colors.m_PressedColor.r) << "fading, not there yet after 0.02 s";
    EXPECT_LT(midway.r, 1.f);
    // Five more frames bring the time since the press past 0.1 s, so the fade has ended.
    Step(5);
    ExpectColor(image->GetTint(), colors.m_PressedColor, "pressed");

    Input::Script().Up(0);
    // Eight frames, 0.16 s, cover both the release and the whole fade to the selected colour.
    Step(8);
    EXPECT_EQ(button->GetCurrentState(), SelectionState::Selected) << "a pressed selectable becomes the selection";
    ExpectColor(image->GetTint(), colors.m_SelectedColor, "selected");

    // This point lies outside the 400 x 160 button in the middle of the canvas, so the press finds
    // no selectable there.
    Input::Script().Tap({5, 5});  // pressing elsewhere clears the selection
    Step(8);
    EXPECT_EQ(EventSystem::Get().GetSelected(), nullptr);
    EXPECT_EQ(button->GetCurrentState(), SelectionState::Normal);
    ExpectColor(image->GetTint(), colors.m_NormalColor, "normal");
}

struct FadeCase {
    // When true, the fade advances by real frame time and a time scale of 0 does not hold it up.
    bool ignoreTimeScale;
    float timeScale;
    bool finishes;  // within 0.2 s of frames
};

class CrossFadeTest : public UITest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(CrossFadeTest, CrossFadesRunInTheirClock) {
    Canvas* canvas = MakeCanvas();
    Image* image = AddImage(MakeCentered("Image", *canvas, {0, 0}, {10, 10}));
    // Set before the fade starts. With a scale of 0, only a fade that ignores the scale can move.
    Time::SetTimeScale(GetParam().timeScale);
    const Color target(0, 0.5f, 1, 0.5f);
    // The last argument includes alpha in the fade, so a finished one also brings alpha to 0.5.
    image->CrossFadeColor(target, 0.1f, GetParam().ignoreTimeScale, true);
    EXPECT_EQ(image->GetTint(), Color::White()) << "starts where it was";
    // Ten frames of 0.02 s make 0.2 s, twice the fade's length. A fade on a stopped clock is still
    // white after them.
    Step(10);
    if (GetParam().finishes) ExpectColor(image->GetTint(), target, "done");
    else EXPECT_EQ(image->GetTint(), Color::White());
    // Now alpha is left out, so the 0.1 in this colour must not appear. Alpha stays at 0.5 after a
    // finished fade, or at 1 where the clock stood still.
    image->CrossFadeColor(Color(1, 0, 0, 0.1f), 0, GetParam().ignoreTimeScale, false);
    EXPECT_EQ(image->GetTint().r, 1.f) << "duration 0 is at once";
    EXPECT_EQ(image->GetTint().a, GetParam().finishes ? 0.5f : 1.f) << "alpha kept when not used";
}

INSTANTIATE_TEST_SUITE_P(Clocks, CrossFadeTest,
                         ::testing::Values(FadeCase{true, 1, true}, FadeCase{false, 1, true}, FadeCase{true, 0, true}, FadeCase{false, 0, false}));

// --- sliders -----------------------------------------------------------------------------------

class SliderTest : public UITest {
protected:
    // Builds the slider by hand from a track, a fill inside its area and a handle inside its own
    // area. The fill and handle are placed by anchors, which the slider moves as its value
    // changes, so each needs a parent spanning the full width.
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = MakeCanvas();
        root = MakeCentered("Slider", *canvas, {0, 0}, {800, 60});  // x from 140 to 940
        AddImage(MakeRect("Track", RectOf(root), {0, 0}, {1, 1}, {0, 0}, {0, 0}));
        GameObject* fillArea = MakeRect("FillArea", RectOf(root), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill = MakeRect("Fill", RectOf(fillArea), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        AddImage(fill);
        GameObject* handleArea = MakeRect("HandleArea", RectOf(root), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // Both anchors sit at the left edge to begin with, matching a value of 0. The handle is 60
        // wide and stretches to its parent's height.
        handle = MakeRect("Handle", RectOf(handleArea), {0, 0}, {0, 1}, {0, 0}, {60, 0});
        AddImage(handle);
        slider = root->AddComponent<Slider>();
        // The slider is told which rects to drive; before this it has no link to the fill or the
        // handle.
        slider->m_FillRect = &RectOf(fill);
        slider->m_HandleRect = &RectOf(handle);
        slider->SetRange(0, 100);
        // Attached after the range is set, so the list holds only what the tests themselves cause.
        slider->OnValueChanged().Add([this](float v) { changes.push_back(v); });
        Step();
    }
    GameObject *root = nullptr, *fill = nullptr, *handle = nullptr;
    Slider* slider = nullptr;
    // Values in the order they were announced. Its size tells how many notifications were sent.
    std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragSetTheValueAndMoveFillAndHandle) {
    // Each Wait ends a frame, so the steps below see one position at a time. The value comes from
    // x alone: (340 - 140) / 800 = 0.25 of the range gives 25, and (640 - 140) / 800 = 0.625 gives
    // 62.5.
    Input::Script().Down(0, {340, 960}).Wait().Move(0, {640, 970}).Wait().Move(0, {2000, 960}).Wait().Up(0);
    Step();
    EXPECT_NEAR(slider->GetValue(), 25, 1e-3f);
    EXPECT_NEAR(RectOf(fill).GetAnchorMax().x, 0.25f, 1e-5f);
    EXPECT_NEAR(RectOf(handle).GetAnchorMin().x, 0.25f, 1e-5f);
    Step();
    EXPECT_NEAR(slider->GetValue(), 62.5f, 1e-3f);
    Step();
    // At x = 2000 the finger is far past the right end at 940, and the drag continues although it
    // has left the slider.
    EXPECT_EQ(slider->GetValue(), 100) << "clamped to the range";
    Step(2);
    // One notification for the press and one for each of the two moves. The release changes no
    // value, so it adds none.
    EXPECT_EQ(changes.size(), 3u);
    vec3 corners[4];
    RectOf(fill).GetWorldCorners(corners);
    // Corner 2 is on the right side of the rect, and 140 + 800 = 940 is the slider's right end.
    EXPECT_NEAR(corners[2].x, 940, 1e-2f) << "the fill reaches the end";
}

TEST_F(SliderTest, WholeNumbersRoundAndUnchangedValuesStayQuiet) {
    slider->m_WholeNumbers = true;
    slider->SetValue(41.6f);
    EXPECT_EQ(slider->GetValue(), 42);
    slider->SetValue(42.2f);
    // The first call stored 42 and announced it. The second rounds to 42 too, so the list still
    // has one entry.
    EXPECT_EQ(changes, std::vector<float>{42}) << "42.2 rounds to the same value";
    // Skips the listeners but still updates the visuals: 10 of 100 puts the fill's right anchor at
    // 0.1.
    slider->SetValueWithoutNotify(10);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_NEAR(RectOf(fill).GetAnchorMax().x, 0.1f, 1e-5f);
}

TEST_F(SliderTest, NonInteractableSlidersIgnorePointers) {
    slider->SetInteractable(false);
    // On an interactive slider the press alone would set 25, so a value of 0 shows that neither
    // the press nor the drag got through.
    Input::Script().Down(0, {340, 960}).Wait().Move(0, {900, 960}).Wait().Up(0);
    Step(4);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, FilledImagesShowTheValueAsTheirFillAmount) {
    Image* image = fill->GetComponent<Image>();
    // With a filled image the slider shows 30 of 100 as a fill amount of 0.3. Moving the anchor as
    // well would shrink the picture twice, so it stays at 1.
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Horizontal);
    slider->SetValue(30);
    EXPECT_NEAR(image->GetFillAmount(), 0.3f, 1e-5f);
    EXPECT_EQ(RectOf(fill).GetAnchorMax().x, 1.f) << "the rect stays whole";
}

TEST_F(EventTest, PointerEventsFollowTheFingersNotTheMouseHover) {
    Canvas* canvas = MakeCanvas();
    // The buttons span x from 240 to 440 and from 640 to 840, so they do not overlap and each
    // finger can reach only one.
    GameObject* a = MakeCentered("A", *canvas, {-200, 0}, {200, 200});
    GameObject* b = MakeCentered("B", *canvas, {200, 0}, {200, 200});
    AddImage(a);
    AddImage(b);
    auto* buttonA = a->AddComponent<Button>();
    auto* buttonB = b->AddComponent<Button>();
    int clicksA = 0, clicksB = 0;
    buttonA->GetOnClick().AddListener([&] { ++clicksA; });
    buttonB->GetOnClick().AddListener([&] { ++clicksB; });
    // Two fingers at once, each tapping its own button.
    Input::Script().Down(0, ScreenCenter(a)).Down(1, ScreenCenter(b)).Wait().Up(1).Wait().Up(0);
    // Runs just the frame with both presses, so the two buttons must be held at the same time,
    // each by its own finger.
    Step();
    EXPECT_TRUE(buttonA->IsPointerDown());
    EXPECT_TRUE(buttonB->IsPointerDown());
    // The fingers lift in the opposite order to their numbers, a frame apart. Each button must
    // still get the click of the finger that pressed it.
    Step(3);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(EventTest, FingersKnowWhetherTheyStartedOverTheUI) {
    Canvas* canvas = MakeCanvas();
    AddImage(MakeCentered("Panel", *canvas, {0, 0}, {200, 200}));
    EventSystem::Get();
    // Finger 0 lands in the middle of the panel, which covers x from 440 to 640, and finger 1
    // lands far outside it.
    Input::Script().Down(0, {540, 960}).Down(1, {50, 50});
    Step();
    // Stops the test on a wrong count, because the lines below index the list directly.
    ASSERT_EQ(Input::GetFingerCount(), 2);
    EXPECT_TRUE(Input::GetFingers()[0]->StartedOverUI());
    EXPECT_FALSE(Input::GetFingers()[1]->StartedOverUI());
}

TEST_F(EventTest, AHandlerDestroyingItsButtonIsSafe) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeCentered("Button", *canvas, {0, 0}, {200, 200});
    AddImage(go);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    // The button is destroyed while its own click is still being delivered, so the code that
    // called this listener must cope with the object being gone on return.
    button->GetOnClick().AddListener([&] {
        ++clicks;
        DestroyNow(go);
    });
    // Both taps aim at the canvas centre. The first destroys the button and the second finds
    // nothing there, so the count stays at 1.
    Input::Script().Tap(ScreenCenter(go)).Tap({540, 960});
    Step(6);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_Log.Errors().empty()) << testing::PrintToString(m_Log.Errors());
}

}  // namespace
