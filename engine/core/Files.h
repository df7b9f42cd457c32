#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Whole-file text IO and the persistent data folder.
class Files {
public:
    /// Largest file read whole (content documents, saves, remote texts, sounds). The game's own
    /// files are a small fraction of it; the bound keeps a wrong or hostile file from eating the
    /// memory of the device.
    static constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;

    /// The whole file when it is a regular file of at most `maxBytes`; otherwise nothing, and
    /// `error` (when given) says why ("not a regular file", "larger than 16 MiB", "No such file
    /// or directory"). Devices, FIFOs and folders are refused before anything is read (a FIFO
    /// is opened without waiting for a writer), so reading never blocks or runs without end.
    static std::optional<std::string> ReadAllText(const std::string& path, std::string* error = nullptr,
                                                  std::size_t maxBytes = kMaxReadBytes);
    /// Whether ReadAllText would take the file (a regular file of at most `maxBytes`), told
    /// without opening it; for readers that open files themselves (images, fonts).
    static bool IsReadableFile(const std::string& path, std::string* error = nullptr, std::size_t maxBytes = kMaxReadBytes);
    /// Whether `name` is a relative path that stays inside the folder it is read from: not
    /// empty, not absolute, no "..", "." or empty parts, no backslash and no NUL character.
    /// Names that come from content (sprites, sound files) are checked with it.
    static bool IsSafeRelativePath(std::string_view name);
    /// The regular files under `root` (recursively, sorted) whose file name ends with `suffix`. An entry that cannot be examined (a symbolic link loop, a dangling link, a
    /// folder that cannot be read) is logged as an error naming it, and the walk goes on.
    static std::vector<std::string> FindFiles(const std::string& root, std::string_view suffix);
    /// Writes through a temporary file beside `path`, flushed to disk and renamed over `path`,
    /// so a crash or a failed write never leaves half a file. Returns false (and logs) on failure;
    /// the old file is then untouched.
    ///
    /// The temporary file is always created new: it is never opened through a symbolic link or
    /// over an existing file (a stale one left by a crash is removed, and when something that
    /// cannot be removed stands in its place, such as a directory, a fresh name is used). A
    /// destination that is a symbolic link is written through: the file it points to is
    /// replaced and the link stays.
    static bool WriteAllTextAtomic(const std::string& path, const std::string& text);
    /// As WriteAllTextAtomic, but logs nothing: on failure `error` says why. Safe to call from
    /// a worker thread.
    static bool TryWriteAllTextAtomic(const std::string& path, const std::string& text, std::string& error);
    static bool Exists(const std::string& path);
    /// Renames; false (and logs) on failure.
    static bool Move(const std::string& from, const std::string& to);
    /// As Move, logging nothing: on failure `error` says why.
    static bool TryMove(const std::string& from, const std::string& to, std::string& error);
    /// Copies through WriteAllTextAtomic.
    static bool Copy(const std::string& from, const std::string& to);
    static bool CreateDirectories(const std::string& path);

    /// `--data-dir`, else $XDG_DATA_HOME/runshot, else ~/.local/share/runshot. Created on first use.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    /// Root of the shipped content (assets/): `--assets`, else $RUNSHOT_ASSETS, else the source tree.
    static const std::string& AssetsPath();
    static void SetAssetsPath(const std::string& path);
};

}  // namespace engine
