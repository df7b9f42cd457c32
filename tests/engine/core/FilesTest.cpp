#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "TestWorld.h"
#include "engine/core/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("runshot-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    testkit::LogCapture log;
};

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first version, rather long"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "second"));
    EXPECT_EQ(Files::ReadAllText(path), "second");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(FilesTest, AStaleTemporaryIsClearedOrBypassedAndALinkInItsPlaceIsNotFollowed) {
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "good"));
    // A directory stands where the temporary would go: another name is used.
    fs::create_directory(path + ".tmp");
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "new"));
    EXPECT_EQ(Files::ReadAllText(path), "new");
    fs::remove(path + ".tmp");
    // A link stands there, to a file outside: it is removed, never written through.
    const std::string outside = (dir / "outside.txt").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(outside, "keep me"));
    fs::create_symlink(outside, path + ".tmp");
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "newer"));
    EXPECT_EQ(Files::ReadAllText(outside), "keep me");
    EXPECT_EQ(Files::ReadAllText(path), "newer");
    EXPECT_TRUE(log.Errors().empty());
    for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FilesTest, ALinkedDestinationIsWrittenThroughAndStaysALink) {
    const std::string target = (dir / "real.json").string();
    const std::string link = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "old"));
    fs::create_symlink("real.json", link);  // relative, as links often are
    ASSERT_TRUE(Files::WriteAllTextAtomic(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Files::ReadAllText(target), "new");
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileIntact) {
    testkit::ExpectError("could not replace", 1);
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "good"));
    // The rename cannot replace the target: a directory stands there.
    const std::string blocked = (dir / "blocked").string();
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_FALSE(Files::WriteAllTextAtomic(blocked, "x"));
    EXPECT_FALSE(fs::exists(blocked + ".tmp"));
    EXPECT_EQ(log.Errors().size(), 1u);
    std::string error;
    EXPECT_FALSE(Files::TryWriteAllTextAtomic(blocked, "x", error));
    EXPECT_NE(error.find("could not replace " + blocked), std::string::npos) << error;
    EXPECT_EQ(log.Errors().size(), 1u) << "the Try form logs nothing";
    EXPECT_EQ(Files::ReadAllText(path), "good");
}

TEST_F(FilesTest, ReadingAMissingFileGivesNothing) {
    EXPECT_FALSE(Files::ReadAllText((dir / "absent").string()));
    EXPECT_TRUE(Files::WriteAllTextAtomic((dir / "nested" / "deeper" / "f.txt").string(), "made"));
}

}  // namespace
