#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "engine/core/Files.h"
#include "engine/services/Services.h"

using namespace engine;

namespace {

class ServicesTest : public testkit::TestWorld {
protected:
    // The process id in the directory name keeps test runs going on at the same time apart. Files
    // stay there from one test to the next, so "absent.json" must not be written by any test.
    std::string TempPath(const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / ("runshot-services-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
};

TEST_F(ServicesTest, RemoteFileGivesStringsAsTheyAreAndOtherValuesAsJsonText) {
    const std::string path = TempPath("remote.json");
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, R"({"LevelOrder": "{\"m_LevelList\":[\"A\"]}", "Parameters": {"m_SavePeriod": 30}, "Flag": true})"));
    auto config = FileRemoteConfig::Load(path);
    EXPECT_EQ(config->GetString("LevelOrder", ""), R"({"m_LevelList":["A"]})");
    EXPECT_EQ(config->GetString("Parameters", ""), R"({"m_SavePeriod":30})");
    EXPECT_EQ(config->GetString("Flag", ""), "true");
    EXPECT_EQ(config->GetString("Missing", "fallback"), "fallback");
    EXPECT_TRUE(m_Log.Messages(LogKind::Warning).empty());
}

// Three ways to fail: no file, JSON cut off in the middle, and valid JSON whose root is an array
// instead of an object.
TEST_F(ServicesTest, MissingOrBrokenRemoteFilesWarnOnceAndGiveDefaults) {
    const std::string broken = TempPath("broken.json");
    ASSERT_TRUE(Files::WriteAllTextAtomic(broken, R"({"Parameters": )"));
    const std::string array = TempPath("array.json");
    ASSERT_TRUE(Files::WriteAllTextAtomic(array, R"(["Parameters"])"));
    for (const std::string& path : {TempPath("absent.json"), broken, array}) {
        m_Log.Clear();
        auto config = FileRemoteConfig::Load(path);
        EXPECT_EQ(config->GetString("Parameters", "default"), "default") << path;
        // Counted after the lookup, so loading and asking together may warn only once. It is an
        // ASSERT because the next line reads element 0.
        ASSERT_EQ(m_Log.Messages(LogKind::Warning).size(), 1u) << path;
        EXPECT_NE(m_Log.Messages(LogKind::Warning)[0].find(path), std::string::npos);
    }
}

TEST_F(ServicesTest, AnalyticsLinesParseBackWithTheirFields) {
    const std::string path = TempPath("analytics.jsonl");
    // The exact count of four lines below needs a start without leftovers; removing a file that is
    // not there is no error.
    std::filesystem::remove(path);
    {
        // The inner scope destroys the writer before the file is read back.
        JsonLinesAnalytics analytics(path);
        analytics.LevelStarted(3);
        analytics.CustomEvent("btn_taptoplay_tapped", 3);
        analytics.Transaction("coin", 3, -25, 75, "incremental_Damage_payout");
        analytics.Transaction("ingame_coin", 3, 10, 75, "");
    }
    auto text = Files::ReadAllText(path);
    ASSERT_TRUE(text);
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    while (start < text->size()) {
        // The split relies on every record, the last included, ending in a newline: end + 1 then
        // lands on text->size() and ends the loop.
        const size_t end = text->find('\n', start);
        lines.push_back(nlohmann::json::parse(text->substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) EXPECT_TRUE(l["timestamp"].is_string());
    EXPECT_EQ(lines[0]["event"], "level_started");
    EXPECT_EQ(lines[0]["level"], 3);
    EXPECT_EQ(lines[1]["name"], "btn_taptoplay_tapped");
    EXPECT_EQ(lines[2]["currency"], "coin");
    EXPECT_EQ(lines[2]["change"], -25);
    EXPECT_EQ(lines[2]["balance"], 75);
    EXPECT_EQ(lines[2]["source"], "incremental_Damage_payout");
    // An empty source is written as JSON null, not as an empty string.
    EXPECT_TRUE(lines[3]["source"].is_null());
}

TEST_F(ServicesTest, WithoutAnApplicationTheServicesAreInMemory) {
    Services::GetAnalytics().LevelCompleted(2);
    auto* recorder = dynamic_cast<RecordingAnalytics*>(&Services::GetAnalytics());
    ASSERT_NE(recorder, nullptr);
    // Comparing the whole list also shows that no other event was recorded before this one.
    EXPECT_EQ(recorder->events, (std::vector<AnalyticsEvent>{{"level_completed", 2}}));
    Services::GetHaptics().Trigger(HapticPattern::HeavyImpact);
    auto* haptics = dynamic_cast<RecordingHaptics*>(&Services::GetHaptics());
    ASSERT_NE(haptics, nullptr);
    EXPECT_EQ(haptics->triggered, (std::vector<HapticPattern>{HapticPattern::HeavyImpact}));
    EXPECT_EQ(Services::GetRemoteConfig().GetString("Parameters", "d"), "d");
}

}  // namespace
