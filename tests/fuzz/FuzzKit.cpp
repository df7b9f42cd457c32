/*
 * Shared support for the fuzz targets: it turns engine failures into aborts that a fuzzer notices,
 * provides a scratch folder for the process, and splits one input into named parts. A target calls
 * Init first, so that the check handler and log listener are in place before engine code runs.
 */
#include "FuzzKit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Check.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace fuzzkit {

namespace {

// Flushes before aborting, so the message is out before the process dies.
[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void AbortOnCheck(const engine::CheckFailure& failure) {
    // Soft failures are left to the engine and the run goes on.
    if (failure.soft) return;
    Finding(failure.ToString());
}

}  // namespace

void Init() {
    static bool done = false;
    if (done) return;
    // A fuzzer calls its target many times in one process; a second pass would add another log
    // listener.
    done = true;
    const char* show = std::getenv("RUNSHOT_FUZZ_LOG");
    engine::Log::SetConsoleEnabled(show && *show == '1');
    engine::SetCheckHandler(&AbortOnCheck);
    engine::Log::AddListener([](const std::string& message, const std::string& trace, engine::LogKind kind) {
        if (kind == engine::LogKind::Exception) Finding("exception line: " + message + "\n" + trace);
    });
}

const std::string& ScratchFolder() {
    // Made on first use and removed when the process ends normally.
    struct Folder {
        std::string path;
        Folder() {
            // The process id keeps fuzzers running side by side out of each other's files.
            const fs::path dir = fs::temp_directory_path() / ("runshot-fuzz-" + std::to_string(::getpid()));
            // An abort skips the destructor below, so an earlier process with the same id may have
            // left its folder.
            fs::remove_all(dir);
            fs::create_directories(dir);
            path = dir.string();
        }
        ~Folder() {
            // The error code form does not throw on a file system error, which in a destructor
            // would end the process.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

void ClearFolder(const std::string& folder) {
    // A missing folder sets the code and gives an empty loop. The folder itself stays.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

void WriteFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<Part> SplitParts(std::string_view data, const std::vector<std::string_view>& kinds) {
    std::vector<Part> parts;
    Part current;
    std::size_t start = 0;  // of the current part's text
    std::size_t pos = 0;
    // Drops a part only if it has neither kind nor text, such as the empty stretch before a header
    // on the first line.
    auto close = [&](std::size_t end) {
        current.text = data.substr(start, end - start);
        if (!current.kind.empty() || !current.text.empty()) parts.push_back(current);
    };
    // With the kind "scene", "x\n#scene\ny" gives a part without a kind holding "x\n" and a scene
    // part holding "y". A line starting with # whose word is not in kinds stays ordinary text.
    while (pos <= data.size()) {
        const std::size_t eol = std::min(data.find('\n', pos), data.size());
        const std::string_view line = data.substr(pos, eol - pos);
        if (line.size() > 1 && line[0] == '#') {
            const std::string_view header = line.substr(1);
            const std::size_t space = header.find(' ');
            const std::string_view kind = header.substr(0, space);
            for (std::string_view k : kinds)
                if (k == kind) {
                    close(pos);
                    current = Part{std::string(kind), space == std::string_view::npos ? "" : std::string(header.substr(space + 1)), {}};
                    // A header ending the data without a line break puts eol + 1 one past the
                    // size, where substr would throw.
                    start = std::min(eol + 1, data.size());
                    break;
                }
        }
        pos = eol + 1;
    }
    close(data.size());
    return parts;
}

}  // namespace fuzzkit
