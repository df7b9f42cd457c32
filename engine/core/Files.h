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
    static bool WriteAllTextAtomic(const std::string& path, const std::string& text);
    static bool Exists(const std::string& path);
    /// Renames; false (and logs) on failure.
    static bool Move(const std::string& from, const std::string& to);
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
