// The one JSON parser and the excerpts in messages: whatever a text holds, parsing gives a tree
// or a one-line problem, and no message carries a whole value.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "TestWorld.h"
#include "engine/core/Register.h"
#include "engine/serialize/Json.h"
#include "engine/serialize/JsonText.h"

using namespace engine;

namespace {

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The text comes from a function, so a huge one is built only when its case runs. The problem is a
// part that the message must contain, not the whole message.
struct ParseCase {
    const char* name;
    std::function<std::string()> text;
    const char* problem;  // null: the text parses
};

// With 256 levels allowed, the 257th bracket is the first one refused, hence column 257. The
// deepest allowed text pins the other side of that limit, and the string case shows that brackets
// and digits inside quotes count for nothing. The NUL case gives its length, 8, because a string
// made from the bare literal would end at the NUL and lose the closing brace.
const ParseCase kParseCases[] = {
    {"number_beyond_double", [] { return std::string(R"({"a": 1e400})"); }, "the number 1e400 is out of range (at line 1, column 7)"},
    {"negative_number_beyond_double", [] { return std::string("[\n -1.5E+999]"); }, "the number -1.5E+999 is out of range (at line 2, column 2)"},
    {"integer_of_400_digits", [] { return "[" + std::string(400, '9') + "]"; }, "the number 999999999999999999999999... is out of range"},
    {"number_below_double_is_zero", [] { return std::string("[1e-400]"); }, nullptr},
    {"arrays_100000_deep", [] { return Repeat("[", 100000) + Repeat("]", 100000); }, "nest deeper than 256 levels (at line 1, column 257)"},
    {"objects_100000_deep", [] { return Repeat(R"({"a":)", 100000) + "1" + Repeat("}", 100000); }, "nest deeper than 256 levels"},
    {"deepest_allowed", [] { return Repeat("[", kMaxJsonDepth) + Repeat("]", kMaxJsonDepth); }, nullptr},
    {"brackets_and_digits_inside_strings", [] { return "[\"" + Repeat("[{", 5000) + "1e999\\\"[[\"]"; }, nullptr},
    {"unterminated_long_string", [] { return "[\"" + std::string(100000, 'a'); }, "not valid JSON: parse error"},
    {"nul_byte", [] { return std::string("{\"a\": \0}", 8); }, "not valid JSON"},
    {"not_json", [] { return std::string("level=4"); }, "not valid JSON: parse error at line 1, column 1"},
};

class ParseJsonTextTest : public ::testing::TestWithParam<ParseCase> {};

}  // namespace

TEST_P(ParseJsonTextTest, GivesATreeOrAOneLineProblem) {
    const ParseCase& c = GetParam();
    Json json;
    std::string problem;
    const bool parsed = ParseJsonText(c.text(), json, problem);
    // A null problem means the text must parse; there is then no message to check, and the problem
    // is printed only if parsing failed after all.
    if (!c.problem) {
        EXPECT_TRUE(parsed) << problem;
        return;
    }
    EXPECT_FALSE(parsed);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // The bound applies to every failing case, so neither the 400 digits nor the 100000 letters
    // can have been copied whole into the message.
    EXPECT_LT(problem.size(), 300u) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

// The case's name becomes part of the test's name, so a new one must be unique and keep to
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Texts, ParseJsonTextTest, ::testing::ValuesIn(kParseCases), [](const auto& p) { return std::string(p.param.name); });

TEST(JsonExcerptTest, ValuesAndNamesAreShownShortAndEscaped) {
    // A huge list, a value nested far deeper than any text may be (built in code), a long string.
    Json big = Json::array();
    for (int i = 0; i < 100000; ++i) big.push_back(i);
    Json deep = Json::array();
    Json* innermost = &deep;
    // Each step goes down into the array it has just added, which nests 50000 levels without
    // recursion. An array gets one element and no more, so the pointer is not left dangling by a
    // later growth.
    for (int i = 0; i < 50000; ++i) innermost = &innermost->emplace_back(Json::array());
    for (const Json* value : {&big, &deep}) {
        const std::string shown = Excerpt(*value);
        // The failure message is cut to 300 characters, or an excerpt that came out too long would
        // flood the test's output.
        EXPECT_LT(shown.size(), 200u) << shown.substr(0, 300);
        EXPECT_NE(shown.find("..."), std::string::npos) << shown.substr(0, 300);
    }
    EXPECT_EQ(Excerpt(Json::parse(R"({"a": [1, 2], "b": "x"})")), R"({"a":[1,2],"b":"x"})");
    // Two quotes, 60 letters kept of the 1000, and the three dots that mark the cut: 65 in all.
    EXPECT_EQ(Excerpt(Json(std::string(1000, 'z'))).size(), 2 + 60 + 3u);

    // A NUL is written out, not cut at; a cut never splits a character.
    EXPECT_EQ(Quote(std::string("Un\0tagged", 9)), R"("Un\u0000tagged")");
    // The text is 30 letters and two characters of two bytes each, 34 bytes in all. A limit of 31
    // falls in the middle of the first of those, so the cut goes back to 30.
    EXPECT_EQ(Quote(std::string(30, 'e') + "\xC3\xA9\xC3\xA9", 31), "\"" + std::string(30, 'e') + "...\"");
    // A plain name is shown bare; one with a line break is quoted and escaped, which keeps the
    // message on one line.
    EXPECT_EQ(NameForMessage("m_Speed"), "m_Speed");
    EXPECT_EQ(NameForMessage(std::string("a\nb")), R"("a\nb")");
}

namespace {

// The fields start at zero, so that a refused value can be seen not to have been written.
struct Numbers {
    RS_RECORD(Numbers)
public:
    std::int8_t m_I8 = 0;
    std::uint8_t m_U8 = 0;
    std::int32_t m_I32 = 0;
    std::uint32_t m_U32 = 0;
    std::int64_t m_I64 = 0;
    std::uint64_t m_U64 = 0;
    float m_F = 0;
};

// The error text shows the number as parsed, not as written. 9.223372036854775807e18 has no exact
// double and becomes 2^63, one more than an int64 holds, so it is refused although its digits
// would fit.
struct NumberCase {
    const char* text;
    const char* error;  // null: reads
};

// Whole numbers outside the field's type (also written as floats, where converting them was
// undefined: 2^63 into an int64), and floats beyond float range, are errors of the text.
const NumberCase kNumberCases[] = {
    {R"({"m_I8": 127, "m_U8": 255, "m_I32": -2147483648, "m_U32": 4294967295})", nullptr},
    {R"({"m_I64": -9223372036854775808, "m_U64": 18446744073709551615, "m_F": 3.4e38})", nullptr},
    {R"({"m_I64": -9.223372036854775808e18, "m_I32": 2.0e9, "m_U8": 1e2})", nullptr},
    {R"({"m_I8": 128})", "m_I8: 128 is outside the range of a 8-bit integer"},
    {R"({"m_U8": -1})", "m_U8: -1 is outside the range of a 8-bit unsigned integer"},
    {R"({"m_I32": 4294967299})", "m_I32: 4294967299 is outside the range of a 32-bit integer"},
    {R"({"m_I32": 3e9})", "m_I32: 3000000000.0 is outside the range of a 32-bit integer"},
    {R"({"m_I64": 9223372036854775808})", "m_I64: 9223372036854775808 is outside the range of a 64-bit integer"},
    {R"({"m_I64": 9.223372036854775807e18})", "m_I64: 9.223372036854776e+18 is outside the range of a 64-bit integer"},
    {R"({"m_U64": 1.8446744073709551615e19})", "m_U64: 1.8446744073709552e+19 is outside the range of a 64-bit unsigned integer"},
    {R"({"m_U64": 123456789012345678901234567890})", "m_U64: 1.2345678901234568e+29 is outside the range of a 64-bit unsigned integer"},
    {R"({"m_I32": 1.5})", "m_I32: expected a whole number, got 1.5"},
    {R"({"m_F": 1e39})", "m_F: the number 1e+39 is out of range for a float"},
    {R"({"m_F": -1e300})", "m_F: the number -1e+300 is out of range for a float"},
};

class NumberRangeTest : public ::testing::TestWithParam<NumberCase> {};

}  // namespace

// The names must match those in the texts above, since a name the record does not have is reported
// as an unknown field.
RS_REGISTER(Numbers, "JsonTextTest.Numbers") {
    b.Field<&Numbers::m_I8>("m_I8");
    b.Field<&Numbers::m_U8>("m_U8");
    b.Field<&Numbers::m_I32>("m_I32");
    b.Field<&Numbers::m_U32>("m_U32");
    b.Field<&Numbers::m_I64>("m_I64");
    b.Field<&Numbers::m_U64>("m_U64");
    b.Field<&Numbers::m_F>("m_F");
}

TEST_P(NumberRangeTest, FieldsTakeOnlyWhatTheirTypeHolds) {
    const NumberCase& c = GetParam();
    Numbers n;
    ContentReport report;
    const bool read = FromJsonText(c.text, n, report, "numbers.json", true);
    if (!c.error) {
        EXPECT_TRUE(read) << report.Summary();
        return;
    }
    EXPECT_FALSE(read);
    // A failing text holds a single bad value, and that value must give one error, not a second
    // one that follows from the first.
    ASSERT_EQ(report.GetErrors().size(), 1u) << report.Summary();
    EXPECT_NE(report.Summary().find(c.error), std::string::npos) << report.Summary();
    // This tells something for the two cases that refuse an m_I64; in the other failing texts the
    // field is not named at all.
    EXPECT_EQ(n.m_I64, 0);  // a refused value is not written
}

INSTANTIATE_TEST_SUITE_P(Values, NumberRangeTest, ::testing::ValuesIn(kNumberCases));

TEST(JsonReadTest, ExtremesThatFitReadExactly) {
    Numbers n;
    ContentReport report;
    // -2^63 is a power of two, so it is exact as a double and survives being written as a float.
    // 2^64 - 1 is not, so it reads exactly only if it is kept as an integer all the way.
    ASSERT_TRUE(FromJsonText(R"({"m_I64": -9.223372036854775808e18, "m_U64": 18446744073709551615, "m_I32": 2.0e9})", n, report, "n", true));
    EXPECT_EQ(n.m_I64, std::numeric_limits<std::int64_t>::lowest());
    EXPECT_EQ(n.m_U64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(n.m_I32, 2000000000);
}

TEST(JsonReadTest, AReportKeepsTheFirstHundredErrorsAndCountsTheRest) {
    std::string text = "{";
    // Builds {"k0": 1,"k1": 1, ...}: 5000 names the record does not have, and so 5000 errors.
    for (int i = 0; i < 5000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 1";
    text += "}";
    Numbers n;
    ContentReport report;
    EXPECT_FALSE(FromJsonText(text, n, report, "many.json", true));
    EXPECT_EQ(report.GetErrors().size(), ContentReport::kMaxKept);
    EXPECT_EQ(report.GetDroppedCount(), 4900u);
    EXPECT_NE(report.Summary().find("many.json: and 4900 more errors not shown"), std::string::npos);
    // Set before anything is logged: the 100 errors kept, and one line that stands for the other
    // 4900.
    testkit::ExpectError("unknown field", 100);
    testkit::ExpectError("and 4900 more errors not shown", 1);
    report.LogAll();
    report.LogAll();  // logged once
}
