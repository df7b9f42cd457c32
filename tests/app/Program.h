#pragma once
// Runs the runshot program as a player or a tester would (no shell), with its output in files.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

/// The runshot program (RUNSHOT_BIN), or empty when the suite runs without it.
std::string ProgramPath();
/// Where the folder `name` of this program's tests lives, under the test's temporary folder.
std::string FolderFor(const std::string& name);
/// A fresh, empty folder under the test's temporary folder.
std::string FreshFolder(const std::string& name);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

struct Outcome {
    bool exited = false;  // false: killed by a signal, or still running at the deadline
    int code = -1;        // exit code when exited
    bool timedOut = false;
    double seconds = 0;   // from start (or from `whileRunning` returning) to the end
    std::string out, err;
};

class Program {
public:
    explicit Program(std::vector<std::string> args) : m_Args(std::move(args)) {}
    /// Environment changes for the child: "NAME=value" sets, "NAME" alone removes.
    Program& Env(std::string change) {
        m_Env.push_back(std::move(change));
        return *this;
    }
    /// The child's stderr goes into its stdout (Outcome::out, in the order written; err stays empty).
    Program& MergeErrIntoOut() {
        m_MergeErr = true;
        return *this;
    }
    /// How often Run looks at a running child (default every 10 ms).
    Program& PollEvery(std::chrono::microseconds interval) {
        m_Poll = interval;
        return *this;
    }
    /// Runs to the end; a run still going after `limit` is killed and reported as timed out.
    /// `whileRunning` (optional) is called at every look (PollEvery) with the output so far and
    /// the child's process id until it returns true; the time to the end is then measured
    /// from that moment.
    Outcome Run(std::chrono::seconds limit = std::chrono::seconds(60),
                const std::function<bool(const std::string& out, int pid)>& whileRunning = nullptr) const;

private:
    std::vector<std::string> m_Args;
    std::vector<std::string> m_Env;
    std::chrono::microseconds m_Poll{10000};
    bool m_MergeErr = false;
};

}  // namespace apptest
