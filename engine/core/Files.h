#pragma once
#include <optional>
#include <string>

namespace engine {

/// Whole-file text IO and the persistent data folder.
class Files {
public:
    static std::optional<std::string> ReadAllText(const std::string& path);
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
