#include "engine/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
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

std::string SizeText(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

/// Why a file of this kind and size is not read whole, or "" when it is.
std::string RefusalOf(const struct stat& info, std::size_t maxBytes) {
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "not a regular file";  // devices (/dev/zero), FIFOs, sockets
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return "larger than " + SizeText(maxBytes);
    return {};
}

/// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};


constexpr int kMaxLinkHops = 40;

/// The file a write of `path` replaces: `path` itself, or the file its chain of symbolic links
/// ends at (so a linked save is written through instead of the link being replaced).
bool ResolveWriteTarget(const std::string& path, std::string& target, std::string& error) {
    fs::path p = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (fs::symlink_status(p, ec).type() != fs::file_type::symlink) {
            target = p.string();
            return true;
        }
        const fs::path link = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot read the link " + p.string() + ": " + ec.message();
            return false;
        }
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    error = "more than " + std::to_string(kMaxLinkHops) + " symbolic links in a row";
    return false;
}

/// Opens a new temporary file beside `target`. It is created, never reused: O_EXCL and
/// O_NOFOLLOW make sure a link placed there is not followed out of the folder. A stale file or
/// link from a crash is removed first; when something else blocks the name (a directory), a
/// unique name is used instead, so one stale entry cannot fail every later write.
int CreateTemporary(const std::string& target, std::string& tmpPath, std::string& error) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    tmpPath = target + ".tmp";
    int fd = ::open(tmpPath.c_str(), kFlags, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::lstat(tmpPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(tmpPath.c_str()) == 0) {
        fd = ::open(tmpPath.c_str(), kFlags, 0644);
        if (fd >= 0) return fd;
    }
    std::string pattern = target + ".tmp-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    ::fchmod(fd, 0644);
    tmpPath = pattern;
    return fd;
}
}  // namespace

std::optional<std::string> Files::ReadAllText(const std::string& path, std::string* error, std::size_t maxBytes) {
    auto fail = [error](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (path.find('\0') != std::string::npos) return fail("the path holds a NUL character");
    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer (forever, at start-up).
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return fail(std::strerror(errno));
    if (std::string refusal = RefusalOf(info, maxBytes); !refusal.empty()) return fail(std::move(refusal));
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        // The file may grow while it is read: the bound holds for what is read, not what stat said.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) return fail("larger than " + SizeText(maxBytes));
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool Files::IsReadableFile(const std::string& path, std::string* error, std::size_t maxBytes) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (path.find('\0') != std::string::npos) return fail("the path holds a NUL character");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
    if (std::string refusal = RefusalOf(info, maxBytes); !refusal.empty()) return fail(std::move(refusal));
    return true;
}

bool Files::IsSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> Files::FindFiles(const std::string& root, std::string_view suffix) {
    std::vector<std::string> found;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return found;
    fs::recursive_directory_iterator it(root, ec);
    if (ec) {
        Log::Error(root + ": cannot be read (" + ec.message() + ")");
        return found;
    }
    for (const fs::recursive_directory_iterator end; it != end;) {
        std::error_code entry;
        const bool regular = it->is_regular_file(entry);  // follows links: a loop or a dangling link fails here
        const std::string file = it->path().filename().string();
        if (entry) Log::Error(it->path().string() + ": cannot be read (" + entry.message() + ")");
        else if (regular && file.size() > suffix.size() && file.ends_with(suffix)) found.push_back(it->path().string());
        it.increment(ec);
        if (ec) {
            // The walk cannot go on past a folder it failed to enter.
            Log::Error(root + ": cannot be read completely (" + ec.message() + ")");
            break;
        }
    }
    std::sort(found.begin(), found.end());  // the same order on every machine (duplicate names report alike)
    return found;
}

bool Files::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    std::string error;
    if (TryWriteAllTextAtomic(path, text, error)) return true;
    Log::Error(error);
    return false;
}

bool Files::TryWriteAllTextAtomic(const std::string& path, const std::string& text, std::string& error) {
    std::string target;
    if (!ResolveWriteTarget(path, target, error)) {
        error = "could not write " + path + ": " + error;
        return false;
    }
    const fs::path parent = fs::path(target).parent_path();
    if (target == path && !parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
    }
    std::string tmp;
    const int fd = CreateTemporary(target, tmp, error);
    if (fd < 0) {
        error = "could not write " + path + ": " + error;
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(tmp.c_str());
        error = "could not write " + path + ": " + std::strerror(written ? errno : writeErr);
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(tmp.c_str());
        error = "could not replace " + path + ": " + std::strerror(renameErr);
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
    std::string error;
    if (TryMove(from, to, error)) return true;
    Log::Error(error);
    return false;
}

bool Files::TryMove(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = "could not move " + from + " to " + to + ": " + std::strerror(errno);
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
