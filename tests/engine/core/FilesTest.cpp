/*
 * Exercises the Files functions on a real file system, inside a temporary folder that is made anew
 * for each test and removed after it. Atomic writes are checked for the text they leave, for stray
 * temporaries and for links at either end, and failed writes for leaving the old file alone. A
 * table of files that must be refused drives the read checks, each row building its own case in
 * the test's folder. The rest covers searching a folder tree and judging relative paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "HostFiles.h"
#include "TestWorld.h"
#include "engine/core/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs and other tests out of this
        // folder.
        dir = fs::temp_directory_path() / ("runshot-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder under the same name, and its
        // files would disturb the checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    // Collects logged errors for the length of the test, so tests can tell a call that logs from
    // one that only returns its reason.
    testkit::LogCapture log;
};

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first version, rather long"));
    // The second text is shorter by design: 6 bytes written in place over 26 would leave the tail
    // of the first behind.
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "second"));
    EXPECT_EQ(Files::ReadAllText(path), "second");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(FilesTest, AStaleTemporaryIsClearedOrBypassedAndALinkInItsPlaceIsNotFollowed) {
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "good"));
    // A directory stands where the temporary would go: another name is used.
    fs::create_directory(path + ".tmp");
    // Succeeds although the usual temporary name, the path plus ".tmp", is taken by something a
    // file cannot replace.
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "new"));
    EXPECT_EQ(Files::ReadAllText(path), "new");
    // Frees the name so that the link below can take it.
    fs::remove(path + ".tmp");
    // A link stands there, to a file outside: it is removed, never written through.
    const std::string outside = (dir / "outside.txt").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(outside, "keep me"));
    fs::create_symlink(outside, path + ".tmp");
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "newer"));
    // Had the link been followed, this file would now hold "newer".
    EXPECT_EQ(Files::ReadAllText(outside), "keep me");
    EXPECT_EQ(Files::ReadAllText(path), "newer");
    EXPECT_TRUE(log.Errors().empty());
    // Scans the whole folder rather than one name, because the substitute temporary used in the
    // first case has a name the test does not know.
    for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FilesTest, ALinkedDestinationIsWrittenThroughAndStaysALink) {
    const std::string target = (dir / "real.json").string();
    const std::string link = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "old"));
    // A relative target counts from the folder of the link, not from the working directory, so the
    // write must resolve it there to reach real.json.
    fs::create_symlink("real.json", link);  // relative, as links often are
    ASSERT_TRUE(Files::WriteAllTextAtomic(link, "new"));
    // Renaming the temporary onto the link's own path would have put a plain file in its place and
    // left real.json old.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Files::ReadAllText(target), "new");
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileIntact) {
    // One error only: WriteAllTextAtomic logs its failure, while the Try form below hands the same
    // reason back in its string.
    testkit::ExpectError("could not replace", 1);
    const std::string path = (dir / "save.json").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "good"));
    // The rename cannot replace the target: a directory stands there.
    const std::string blocked = (dir / "blocked").string();
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_FALSE(Files::WriteAllTextAtomic(blocked, "x"));
    // The temporary is cleaned up even when the final rename fails.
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
    // Neither "nested" nor "deeper" exists, so the write has to create the missing parent folders.
    EXPECT_TRUE(Files::WriteAllTextAtomic((dir / "nested" / "deeper" / "f.txt").string(), "made"));
}

// One row of the table below. The name labels failures and picks out the row to skip; the reason
// need only be a part of the text reported.
struct Unreadable {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;  // makes the file, returns its path
    std::string reason;
};

// Each is refused at once with its reason: nothing blocks (a FIFO with no writer), nothing is
// read without end (/dev/zero) or whole when it is too large (a sparse file of 1 GiB).
const Unreadable kUnreadable[] = {
    {"fifo", [](const fs::path& d) { const auto p = (d / "fifo").string(); ::mkfifo(p.c_str(), 0600); return p; }, "not a regular file"},
    {"dev_zero", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "zero"); return (d / "zero").string(); }, "not a regular file"},
    {"folder", [](const fs::path& d) { fs::create_directory(d / "folder"); return (d / "folder").string(); }, "it is a folder"},
    {"sparse_gigabyte",
     [](const fs::path& d) {
         const auto p = (d / "big").string();
         Files::WriteAllTextAtomic(p, "{}");
         // Grows a 2 byte file to 2^30 bytes without writing them, 64 times the 16 MiB limit, so
         // the case costs next to no disk space.
         fs::resize_file(p, std::uintmax_t{1} << 30);
         return p;
     },
     "larger than 16 MiB"},
    {"symlink_loop",
     [](const fs::path& d) {
         // The first link is made while its target does not exist yet, which is allowed; the
         // second closes the circle a to b to a.
         fs::create_symlink(d / "b", d / "a");
         fs::create_symlink(d / "a", d / "b");
         return (d / "a").string();
     },
     testkit::SymlinkLoopText()},
    {"missing", [](const fs::path& d) { return (d / "absent").string(); }, "No such file or directory"},
    {"nul_in_path", [](const fs::path& d) { return (d / "save").string() + std::string("\0.json", 6); }, "the path holds a NUL character"},
};

}  // namespace

TEST_F(FilesTest, SpecialFilesAreRefusedAtOnceWithTheirReason) {
    for (const Unreadable& u : kUnreadable) {
        // On a host without FIFOs the row cannot be built, so it is passed over before make runs.
        if (!testkit::kHostHasFifos && std::string_view(u.name) == "fifo") continue;
        // Kept as a std::string with its full length: the nul_in_path row has a NUL after "save",
        // and a plain C string would end there and name another file.
        const std::string path = u.make(dir);
        std::string why;
        EXPECT_FALSE(Files::ReadAllText(path, &why)) << u.name;
        EXPECT_NE(why.find(u.reason), std::string::npos) << u.name << ": " << why;
        // Emptied so that the reason left by ReadAllText cannot satisfy the check on
        // IsReadableFile.
        why.clear();
        EXPECT_FALSE(Files::IsReadableFile(path, &why)) << u.name;
        EXPECT_NE(why.find(u.reason), std::string::npos) << u.name << ": " << why;
    }
    const std::string small = (dir / "small").string();
    ASSERT_TRUE(Files::WriteAllTextAtomic(small, "eleven char"));
    std::string why;
    // The limit is inclusive: the text is 11 bytes, so 10 refuses it and 11 reads it whole.
    EXPECT_FALSE(Files::ReadAllText(small, &why, 10));
    EXPECT_EQ(why, "larger than 10 bytes");
    EXPECT_EQ(Files::ReadAllText(small, &why, 11), "eleven char");
    EXPECT_TRUE(Files::IsReadableFile(small));
}

TEST_F(FilesTest, FindingContentFilesReportsWhatCannotBeExaminedAndGoesOn) {
    fs::create_directories(dir / "sub");
    ASSERT_TRUE(Files::WriteAllTextAtomic((dir / "b.scene.json").string(), "{}"));
    ASSERT_TRUE(Files::WriteAllTextAtomic((dir / "sub" / "a.scene.json").string(), "{}"));
    ASSERT_TRUE(Files::WriteAllTextAtomic((dir / "notes.txt").string(), ""));
    // A folder whose name carries the wanted ending must be left out of the result, and no error
    // is declared for it.
    fs::create_directory(dir / "folder.scene.json");
    // A link to itself can never be resolved, so it is the one entry that gets reported while the
    // search goes on.
    fs::create_symlink(dir / "loop.scene.json", dir / "loop.scene.json");
    testkit::ExpectError("loop.scene.json: cannot be read (" + testkit::SymlinkLoopText() + ")", 1);
    const std::vector<std::string> found = Files::FindFiles(dir.string(), ".scene.json");
    // Compared as a list, so the order counts too: b.scene.json comes before sub/a.scene.json, by
    // whole path and not by file name.
    EXPECT_EQ(found, (std::vector<std::string>{(dir / "b.scene.json").string(), (dir / "sub" / "a.scene.json").string()}));
    EXPECT_TRUE(Files::FindFiles((dir / "absent").string(), ".scene.json").empty());
}

TEST_F(FilesTest, SafeRelativePathsStayInsideTheirFolder) {
    // "..hidden" is a plain name that merely begins with two dots; only a whole part equal to ".."
    // climbs.
    for (const char* good : {"Coin.wav", "ui/Coin", "a.b/c.d", "..hidden"}) EXPECT_TRUE(Files::IsSafeRelativePath(good)) << good;
    // "a/../../b" goes down one folder and up two, so it ends outside. "a//b", "./a" and "a/"
    // would stay inside but are refused as well. The items are std::string so that the last one
    // keeps its NUL and all 3 characters.
    for (const std::string& bad : std::vector<std::string>{"", "/etc/passwd", "..", "../x", "a/../../b", "a//b", "./a", "a/", "a\\b", std::string("a\0b", 3)})
        EXPECT_FALSE(Files::IsSafeRelativePath(bad)) << bad;
}
