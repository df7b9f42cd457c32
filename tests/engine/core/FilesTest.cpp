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

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileIntact) {
    testkit::ExpectError("could not write");
    testkit::ExpectError("could not replace");
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "good"));
    // The temporary cannot be created: a directory stands where it would go.
    fs::create_directory(path + ".tmp");
    EXPECT_FALSE(Files::WriteAllTextAtomic(path, "new"));
    EXPECT_EQ(Files::ReadAllText(path), "good");
    EXPECT_FALSE(log.Errors().empty());
    fs::remove(path + ".tmp");
    // The rename cannot replace the target: a directory stands there.
    const std::string blocked = (dir / "blocked").string();
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_FALSE(Files::WriteAllTextAtomic(blocked, "x"));
    EXPECT_FALSE(fs::exists(blocked + ".tmp"));
}

TEST_F(FilesTest, ReadingAMissingFileGivesNothing) {
    EXPECT_FALSE(Files::ReadAllText((dir / "absent").string()));
    EXPECT_TRUE(Files::WriteAllTextAtomic((dir / "nested" / "deeper" / "f.txt").string(), "made"));
}

}  // namespace
