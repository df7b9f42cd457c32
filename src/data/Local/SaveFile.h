#pragma once
#include <string>

#include "data/Local/GameData.h"

namespace Vorlek::Data::Local {

/// The player's save file and the rules that keep what the player earned:
/// - a save goes through a temporary file that is flushed and renamed over the old one, and
///   the old file, when it still reads as a record, is kept beside it as "<file>.bak" first;
/// - a file that cannot be read (empty, truncated, not JSON, wrong shape or a field of the
///   wrong type) is never deleted: it is moved aside to "<file>.damaged-<time>" and the backup
///   is used when it reads, otherwise a fresh record, with one warning naming both paths.
/// On reading, keys match by name, missing keys keep their defaults and unknown keys are ignored.
class SaveFile {
public:
    enum class Source {
        File,     // the save file read cleanly
        Backup,   // the save file was missing or damaged; the backup read cleanly
        Fresh,    // the save file was damaged and there was no usable backup
        Missing,  // there was no save file (and no backup): a first start
    };
    struct LoadResult {
        GameData data;
        Source source = Source::Missing;
        std::string loadedPath;  // the file the record came from (File, Backup)
        std::string movedTo;     // where a damaged save file went (empty if none)
    };

    explicit SaveFile(std::string path) : m_Path(std::move(path)) {}
    const std::string& GetPath() const { return m_Path; }
    std::string GetBackupPath() const { return m_Path + ".bak"; }

    LoadResult Load() const;
    /// Writes the record; false (and the old file left as it was) when the write fails.
    bool Save(const GameData& data) const;

    /// Reads a save-file text into `out` (a fresh record first); false with a reason when the
    /// text is empty, not JSON, not an object or has a field of the wrong type.
    static bool Parse(const std::string& text, GameData& out, std::string& reason);

private:
    /// A path beside the save file that does not exist yet, for a damaged copy.
    std::string MakeAsidePath() const;
    /// Moves a damaged file out of the way (copying when the move fails); the path it went to.
    std::string MoveAside(const std::string& path) const;
    bool ReadBackup(GameData& out) const;

    std::string m_Path;
};

}  // namespace Vorlek::Data::Local
