/*
 * Runs a program as a child process for the tests and collects what it printed, how it ended and
 * how long it took. The child's output goes to temporary files rather than pipes, so it cannot
 * stall on a full pipe and can be read while it runs. Run polls for the exit, a time limit and an
 * optional callback, then reads and deletes those files. The remaining helpers find the program
 * under test and manage the folders and files that tests hand to it.
 */
#include "Program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <functional>
#include <thread>

extern char** environ;

namespace apptest {

// An unset variable and an empty one both give an empty path, which the tests take as the sign to
// skip.
std::string ProgramPath() {
    const char* bin = std::getenv("RUNSHOT_BIN");
    return bin && *bin ? bin : "";
}

std::string FolderFor(const std::string& name) {
    // Keyed on the program under test too: two checkouts testing at once on one machine must not
    // share (and wipe) each other's folders.
    const std::size_t program = std::hash<std::string>{}(ProgramPath());
    // Room for the eight hex digits of the hash's low 32 bits and the terminator.
    char key[20];
    std::snprintf(key, sizeof key, "%08zx", program & 0xffffffffu);
    return (std::filesystem::path(::testing::TempDir()) / ("runshot_app_" + std::string(key) + "_" + name)).string();
}

// Deletes whatever an earlier call with the same name left. A test that starts the program twice
// on the same data must call this once and keep the path.
std::string FreshFolder(const std::string& name) {
    const std::filesystem::path dir = FolderFor(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A file that is missing or cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

// A change "NAME=value" sets a variable and a bare "NAME" removes it. The old entry goes first in
// both cases, so no name appears twice.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // The comparison includes the equals sign, so changing HOME leaves HOMEPAGE alone.
        std::erase_if(env, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

// The pointers lead into the strings themselves, so the vector must outlive their use and stay
// unchanged. The closing null is the end mark posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

Outcome Program::Run(std::chrono::seconds limit, const std::function<bool(const std::string&, int)>& whileRunning) const {
    Outcome result;
    static int runs = 0;
    // The process id separates test processes running side by side, and the counter separates runs
    // within one.
    const std::string base = ::testing::TempDir() + "/runshot_run_" + std::to_string(::getpid()) + "_" + std::to_string(++runs);
    const std::string outPath = base + ".out", errPath = base + ".err";

    std::vector<std::string> args = m_Args;
    std::vector<std::string> env = ChildEnvironment(m_Env);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added, so descriptor 1 is already the output file when 2 is made a
    // copy of it. Sharing one file offset keeps both streams in the order written.
    if (m_MergeErr) posix_spawn_file_actions_adddup2(&files, 1, 2);
    else posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself rather than setting errno. The result then goes
    // back with only err filled in here.
    if (spawned != 0) {
        result.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    const auto deadline = start + limit;
    bool watching = static_cast<bool>(whileRunning);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() > deadline) {
            // The blocking waitpid after the kill reaps the child, so no zombie is left.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        // The callback gets all the output so far, and is not called again once it returns true.
        // The clock then restarts: true at 2 s and an exit at 5 s give about 3 seconds. The
        // deadline stays where it was.
        if (watching && whileRunning(ReadFile(outPath), pid)) {
            watching = false;
            start = Clock::now();
        }
        std::this_thread::sleep_for(m_Poll);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A child ended by a signal has not exited in this sense, so its code is -1.
    result.exited = !result.timedOut && WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
    // With the streams merged this file was never created, so err is empty.
    result.err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

}  // namespace apptest
