#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string g_DataPath;
std::string g_AssetsPath;

std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/runshot";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/runshot";
    return "./runshot-data";
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

std::optional<std::string> Files::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Files::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("could not write " + path + ": " + std::strerror(errno));
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("could not write " + path + ": " + std::strerror(err));
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(tmp.c_str());
        Log::Error("could not replace " + path + ": " + std::strerror(renameErr));
        return false;
    }
    // Make the rename itself durable.
    if (!parent.empty()) {
        const int dfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error("could not move " + from + " to " + to + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool Files::Copy(const std::string& from, const std::string& to) {
    auto text = ReadAllText(from);
    if (!text) {
        Log::Error("could not read " + from);
        return false;
    }
    return WriteAllTextAtomic(to, *text);
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec;
}

const std::string& Files::PersistentDataPath() {
    if (g_DataPath.empty()) g_DataPath = DefaultDataPath();
    CreateDirectories(g_DataPath);
    return g_DataPath;
}

void Files::SetPersistentDataPath(const std::string& path) {
    g_DataPath = path;
    while (g_DataPath.size() > 1 && g_DataPath.back() == '/') g_DataPath.pop_back();
}

const std::string& Files::AssetsPath() {
    if (g_AssetsPath.empty()) {
        if (const char* env = std::getenv("RUNSHOT_ASSETS"); env && *env) g_AssetsPath = env;
        else g_AssetsPath = RUNSHOT_DEFAULT_ASSETS;
    }
    return g_AssetsPath;
}

void Files::SetAssetsPath(const std::string& path) { g_AssetsPath = path; }

}  // namespace engine
