/*
 * Follows label text from markup to vertices. ParseRichText turns a source string into plain text
 * and coloured runs, TextLayout breaks that into lines using the widths UIFont measures, and a
 * Text component on a canvas draws the result. The first suites call these stages directly; the
 * later ones build a label, step a frame so that it is laid out, and then read the draw data.
 * Expected sizes are mostly computed with UIFont itself, so they follow the font rather than fixed
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UITestKit.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFont.h"

using namespace engine;
using uitest::UITest;

namespace {

struct RunSpec {
    std::string text;
    // Otherwise eight upper-case hex digits, RRGGBBAA, as ToHexRGBA writes them.
    std::string color;  // "" for the label's own colour
};

struct MarkupCase {
    const char* name;
    std::string source;
    std::string plain;
    std::vector<RunSpec> runs;
    // When false, the source must come through unchanged as one untagged run.
    bool markup = true;
};

class MarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTest, ParsesColourMarkup) {
    const MarkupCase& c = GetParam();
    RichText out;
    ParseRichText(c.source, Color::White(), c.markup, out);
    EXPECT_EQ(out.text, c.plain);
    // Fatal, because the loop below indexes out.runs by the expected count.
    ASSERT_EQ(out.runs.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const TextRun& r = out.runs[i];
        // A run is a half-open range [begin, end) into the plain text, with the tags already
        // removed. In "abc" from the OneColour case, the run "b" is 1 to 2.
        EXPECT_EQ(out.text.substr(r.begin, r.end - r.begin), c.runs[i].text) << "run " << i;
        if (c.runs[i].color.empty()) {
            EXPECT_FALSE(r.tagged) << "run " << i;
        } else {
            EXPECT_TRUE(r.tagged) << "run " << i;
            EXPECT_EQ(r.color.ToHexRGBA(), c.runs[i].color) << "run " << i;
        }
    }
}

// Short colours double each digit, so #0F08 becomes 00FF0088, and six digits get an alpha of FF.
// Closing a nested colour returns to the outer one, which is why Nested yields four runs. Tags
// that cannot be understood stay in the text, while style tags are dropped without splitting the
// run around them. An empty source gives no run at all, not one empty run.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTest,
    ::testing::Values(
        MarkupCase{"Plain", "just text", "just text", {{"just text", ""}}},
        MarkupCase{"OneColour", "a<color=#FF000080>b</color>c", "abc", {{"a", ""}, {"b", "FF000080"}, {"c", ""}}},
        MarkupCase{"SixDigits", "<color=#00FF00>go</color>", "go", {{"go", "00FF00FF"}}},
        MarkupCase{"ShortAndQuoted", "<color=\"#F00\">x</color><color='#0F08'>y</color>", "xy", {{"x", "FF0000FF"}, {"y", "00FF0088"}}},
        MarkupCase{"Named", "<color=orange>o</color>", "o", {{"o", "FFA500FF"}}},
        MarkupCase{"Nested", "<color=#FF0000FF>r<color=#0000FFFF>b</color>r</color>.", "rbr.",
                   {{"r", "FF0000FF"}, {"b", "0000FFFF"}, {"r", "FF0000FF"}, {".", ""}}},
        MarkupCase{"UnclosedRunsToTheEnd", "x<color=#FFFFFF00>y z", "xy z", {{"x", ""}, {"y z", "FFFFFF00"}}},
        MarkupCase{"StrayCloseStays", "a</color>b", "a</color>b", {{"a</color>b", ""}}},
        MarkupCase{"BadColourStays", "<color=#GG0000>x</color>", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", ""}}},
        MarkupCase{"UnknownTagStays", "<blink>hi</blink>", "<blink>hi</blink>", {{"<blink>hi</blink>", ""}}},
        MarkupCase{"StyleTagsIgnored", "<b>bold</b> <size=40>big</size>", "bold big", {{"bold big", ""}}},
        MarkupCase{"ComparisonsAreText", "a < b > c", "a < b > c", {{"a < b > c", ""}}},
        MarkupCase{"MarkupOff", "<color=red>x</color>", "<color=red>x</color>", {{"<color=red>x</color>", ""}}, false},
        MarkupCase{"Empty", "", "", {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(UIFontTest, MetricsScaleWithTheFontSize) {
    ASSERT_TRUE(UIFont::Load()) << "DejaVu Sans is in assets/fonts";
    const float w40 = UIFont::MeasureWidth("Hello, coins!", 40);
    EXPECT_GT(w40, 100.f);
    EXPECT_NEAR(UIFont::MeasureWidth("Hello, coins!", 80), 2 * w40, 1e-3f);
    EXPECT_NEAR(UIFont::LineHeight(100), 116.4f, 0.5f) << "DejaVu Sans lines are 1.164 em";
    EXPECT_GT(UIFont::MeasureWidth("W", 40), UIFont::MeasureWidth("i", 40));
    // Each \xC3\xA9 is the two-byte form of an accented e. Read byte by byte, the string would
    // measure as five characters instead of three; the slack of 2 allows for a small difference
    // between the accented and plain letter.
    EXPECT_NEAR(UIFont::MeasureWidth("\xC3\xA9t\xC3\xA9", 40), UIFont::MeasureWidth("e", 40) * 2 + UIFont::MeasureWidth("t", 40), 2.f)
        << "UTF-8 decodes to one glyph per character";
}

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksOverlongWords) {
    RichText rich;
    ParseRichText("one two three four five six seven", Color::White(), true, rich);
    TextLayout layout;
    // The extra unit keeps rounding from pushing "three" onto the next line; the width check below
    // takes it off again.
    const float width = UIFont::MeasureWidth("one two three", 40) + 1;
    layout.Build(rich, 40, width, 1);
    ASSERT_GE(layout.GetLines().size(), 3u);
    for (const auto& line : layout.GetLines()) EXPECT_LE(line.width, width);
    const auto& first = layout.GetLines()[0];
    // 3 + 1 + 3 + 1 + 5 + 1 = 14 characters, though the last space adds nothing to the line's
    // width.
    EXPECT_EQ(first.count, 14u) << "\"one two three \": the space that wrapped stays on the first line";
    EXPECT_NEAR(first.width, width - 1, 1e-3f) << "trailing spaces do not count";

    ParseRichText("unbreakablewordthatisverylong", Color::White(), true, rich);
    // A word of 29 letters with room for about 11 has no space to wrap at, so it must be cut
    // inside, into at least three lines.
    layout.Build(rich, 40, UIFont::MeasureWidth("unbreakable", 40), 1);
    EXPECT_GE(layout.GetLines().size(), 3u);
    // A break that took no character would leave an empty line and make no progress through the
    // word.
    for (const auto& line : layout.GetLines()) EXPECT_GT(line.count, 0u);

    ParseRichText("line one\nline two\n\nline four", Color::White(), true, rich);
    // A width of 0 turns wrapping off, so the line breaks alone decide: three of them make four
    // lines, the third one empty but still counted in the height.
    layout.Build(rich, 40, 0, 1.5f);
    EXPECT_EQ(layout.GetLines().size(), 4u);
    EXPECT_EQ(layout.GetLines()[2].count, 0u);
    EXPECT_NEAR(layout.GetHeight(), 4 * 1.5f * UIFont::LineHeight(40), 1e-3f);
}

class TextDrawTest : public UITest {
protected:
    /// Screen x range of the vertices the label adds to the draw list.
    std::pair<float, float> DrawnXRange() {
        EXPECT_TRUE(CanvasSystem::Get().BuildDrawData());
        vec2 lo(0), hi(0);
        EXPECT_TRUE(CanvasSystem::Get().GetLastDrawBounds(lo, hi));
        return {lo.x, hi.x};
    }
};

struct AlignCase {
    TextAnchor anchor;
    // Index into expectedCentre in the test below.
    int column;  // 0 left, 1 centre, 2 right
};

class TextAlignTest : public TextDrawTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, AlignsLinesInTheRect) {
    Canvas* canvas = MakeCanvas();
    // The default canvas matches the scaler's 1080 x 1920, so canvas units equal pixels here: 540
    // - 400 = 140 and 540 + 400 = 940.
    GameObject* go = MakeCentered("Label", *canvas, {0, 0}, {800, 200});  // x from 140 to 940
    auto* text = go->AddComponent<Text>();
    text->SetText("Coins");
    text->SetFontSize(60);
    text->SetAlignment(GetParam().anchor);
    Step();
    const auto [lo, hi] = DrawnXRange();
    const float width = UIFont::MeasureWidth("Coins", 60);
    const float slack = 8;  // glyph bearings
    const float expectedCentre[] = {140 + width / 2, 540, 940 - width / 2};
    EXPECT_NEAR((lo + hi) * 0.5f, expectedCentre[GetParam().column], slack);
    // Both ends may be off by a glyph bearing, hence twice the slack.
    EXPECT_NEAR(hi - lo, width, 2 * slack);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignTest,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0}, AlignCase{TextAnchor::MiddleCenter, 1},
                                           AlignCase{TextAnchor::LowerRight, 2}));

TEST_F(TextDrawTest, BestFitShrinksUntilTheTextFits) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeCentered("Label", *canvas, {0, 0}, {300, 60});
    auto* text = go->AddComponent<Text>();
    text->SetText("A rather long label for a small button");
    text->SetFontSize(80);
    // Without wrapping the label stays on one line, so its width is what limits the size; the
    // height of 60 alone would allow about 60 / 1.164 = 51.
    text->m_HorizontalOverflow = HorizontalWrapMode::Overflow;
    text->m_BestFit = true;
    text->m_MinSize = 12;
    Step();
    const float size = text->GetResolvedFontSize();
    EXPECT_LT(size, 80.f);
    EXPECT_GE(size, 12.f);
    EXPECT_LE(text->GetLayout().GetWidth(), 300.f);
    // One unit larger must already be too wide, which rules out a search that stops too early.
    EXPECT_GT(UIFont::MeasureWidth(text->GetText(), size + 1), 300.f) << "the largest size that fits";
}

TEST_F(TextDrawTest, TruncatedTextDrawsOnlyWholeLines) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeCentered("Label", *canvas, {0, 0}, {1000, 100});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(40);  // lines of about 46.6: two fit
    text->SetText("one\ntwo\nthree\nfour");
    text->m_VerticalOverflow = VerticalWrapMode::Truncate;
    Step();
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int truncated = CanvasSystem::Get().GetVertexCount();
    // No step is needed in between: building the draw data again picks up the changed mode.
    text->m_VerticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(CanvasSystem::Get().BuildDrawData());
    const int all = CanvasSystem::Get().GetVertexCount();
    // A glyph is a quad of four vertices, so the two lines that fit give 24 and all four lines
    // give 60. Line breaks add no vertices.
    EXPECT_EQ(truncated, (3 + 3) * 4) << "\"one\" and \"two\": six glyphs";
    EXPECT_EQ(all, (3 + 3 + 5 + 4) * 4);
}

}  // namespace
