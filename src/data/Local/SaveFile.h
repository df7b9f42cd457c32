#pragma once
#include <string>
#include <vector>

#include "data/Local/GameData.h"
#include "data/RecordReader.h"
#include "engine/core/Log.h"

namespace Vorlek::Data::Local {

/// The player's save file and the rules that keep what the player earned:
/// - a save goes through a new temporary file that is flushed and renamed over the old one; a
///   linked save file is written through the link (a link to no file that cannot be written
///   through, its target's folder being gone, is kept aside and a plain file saved instead);
/// - the backup "<file>.bak" only ever receives a file that read as a complete, good record
///   (every field present and readable), so a partial file never pushes the last complete save
///   out;
/// - a file that cannot be read at all (empty, truncated, not JSON, not an object, none of the
///   record's fields, a directory) is moved aside to "<file>.damaged-<time>", the backup the
///   same way; a file with some fields that cannot be read loads the rest (each lost field takes
///   the backup's value when the backup reads, else its default) and a copy of it is kept aside.
///   Damaged copies are never deleted, never written over, and an identical one is not made twice.
/// On reading, keys match by name, missing keys keep their defaults and unknown keys are ignored.
/// A saved level index or level loop count below 0 reads as 0.
class SaveFile {
public:
    enum class Source {
        File,     // the save file read (perhaps with some fields taken from the backup)
        Backup,   // the save file was missing or damaged; the backup read
        Fresh,    // the save file was damaged and there was no usable backup
        Missing,  // there was no save file and no backup: a first start
    };
    struct LoadResult {
        GameData data;
        Source source = Source::Missing;
        std::string loadedPath;                 // the file the record came from (File, Backup)
        std::string movedTo;                    // where a damaged save file went (empty if none)
        std::string backupMovedTo;              // where a damaged backup went (empty if none)
        std::vector<FieldProblem> problems;     // fields of the loaded file that could not be read
    };
    /// A line for the log. Writes may run on a worker thread, which must not log: the caller
    /// logs these on the main thread.
    struct Note {
        engine::LogKind kind;
        std::string text;
    };
    struct WriteResult {
        bool ok = false;
        std::vector<Note> notes;
    };

    explicit SaveFile(std::string path) : m_Path(std::move(path)) {}
    const std::string& GetPath() const { return m_Path; }
    std::string GetBackupPath() const { return m_Path + ".bak"; }

    /// Reads the record (see the rules above); logs one warning per problem found.
    LoadResult Load() const;
    /// Writes a record's save text, keeping the old file as the backup when it is a complete good
    /// record. Touches only files and logs nothing, so it may run on a worker thread. Fails
    /// (the old file left as it was) when the text cannot be written, or when a damaged file in
    /// the way cannot be kept aside.
    WriteResult Write(const std::string& text) const;
    /// Write() of the record's text, with its notes logged; false when the write failed.
    bool Save(const GameData& data) const;

    /// Logs the notes of a write through the game logger (tag "PlayerData").
    static void LogNotes(const std::vector<Note>& notes);

private:
    struct FileRead;
    struct Kept;
    enum class KeepMode { Move, Copy };

    /// Reads one of the files; `fallback` stands in for fields that cannot be read.
    static FileRead ReadFile(const std::string& path, const engine::Json* fallback);
    /// Keeps what `path` holds now in a damaged copy beside the save file.
    Kept KeepAside(const std::string& path, KeepMode mode) const;
    std::string MakeAsidePath(const std::string& path) const;
    /// An existing damaged copy with exactly this content, or "".
    std::string FindIdenticalCopy(const std::string& text) const;
    /// Copies a complete good save text into the backup, keeping a damaged backup aside first.
    void RotateIntoBackup(const std::string& text, std::vector<Note>& notes) const;

    std::string m_Path;
};

}  // namespace Vorlek::Data::Local
