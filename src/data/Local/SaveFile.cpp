/*
 * Reads and writes a JSON save record together with its backup, and decides what happens to
 * content that cannot be used. Load reads the backup first, so that its values can stand in for
 * unreadable fields of the main file, and takes the whole backup when the main file is missing or
 * damaged. Write reads the file on disk again before replacing it: a complete one is copied into
 * the backup, while a damaged one is kept aside or, failing that, blocks the write. Load logs
 * directly, whereas Write returns notes that Save passes to LogNotes.
 */
#include "data/Local/SaveFile.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "core/Logger.h"
#include "engine/core/Files.h"
#include "engine/serialize/Json.h"

namespace fs = std::filesystem;

namespace Vorlek::Data::Local {

namespace {

constexpr const char* kTag = "PlayerData";
constexpr const char* kDamagedInfix = ".damaged-";

// Empty text counts as blank too, since the search then finds nothing.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

/// The whole file, or false with the reason it cannot be read (Files bounds its size and never
/// blocks on a special file).
bool ReadText(const std::string& path, std::string& text, std::string& reason) {
    std::string why;
    std::optional<std::string> read = engine::Files::ReadAllText(path, &why);
    if (!read) {
        reason = "it cannot be read (" + why + ")";
        return false;
    }
    text = std::move(*read);
    return true;
}

// symlink_status looks at the link itself, so a link whose target is gone still counts as a link.
// An error gives false.
bool IsSymlink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// A link to nothing also counts as an existing entry, so its name is not reused for a copy. An
// error counts as a free name, which lets the loop in MakeAsidePath end.
bool EntryExists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// An empty `copy` means that KeepAside failed, because it clears the path on failure.
std::string FieldWarning(const std::string& file, const FieldProblem& p, const std::string& copy) {
    return "the save file " + file + " has a field that cannot be read: " + Describe(p) + "; " +
           (p.fromFallback ? "using the backup's value" : "using its default") +
           (copy.empty() ? std::string("; no copy of the file could be kept") : "; the file was kept as " + copy);
}

/// Values that no real save holds and that would index lists out of range.
void Sanitize(GameData& data, const std::string& path) {
    // The value is logged before it is overwritten: -3 is reported as -3 and then becomes 0.
    auto atLeastZero = [&](std::int32_t& field, const char* name) {
        if (field >= 0) return;
        Core::Logger::LogWarning(kTag, std::string("the save file ") + path + " holds " + name + " " + std::to_string(field) + "; using 0");
        field = 0;
    };
    atLeastZero(data.m_CurrentLevelIndex, "m_CurrentLevelIndex");
    atLeastZero(data.m_LevelLoopCount, "m_LevelLoopCount");
}

}  // namespace

// What ReadFile found. `text` is the content as read, which Write compares with the new text and
// passes on to the backup. `data` is meant for use only when the state is Readable, and even then
// `read.problems` may name fields that took a substitute value.
struct SaveFile::FileRead {
    enum class State { Missing, Damaged, Readable } state = State::Missing;
    std::string text;
    std::string reason;  // Damaged: why
    GameData data;
    RecordReadResult read;
};

// When `ok` is false, `path` is empty and `error` says why. A caller about to overwrite the
// content must then leave it alone.
struct SaveFile::Kept {
    bool ok = false;
    bool made = false;  // a new copy was made (false when an identical one already existed)
    std::string path;   // where the content is kept
    std::string error;
};

SaveFile::FileRead SaveFile::ReadFile(const std::string& path, const engine::Json* fallback) {
    FileRead f;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);  // through links
    // The type is tested before `ec`, so a file that is not there counts as Missing whether or not
    // the library also sets an error for it.
    if (status.type() == fs::file_type::not_found) return f;  // also a link to nothing
    // Damaged is set up front, so each early return below reports it. Only a file that passes
    // every check gets to Readable.
    f.state = FileRead::State::Damaged;
    if (ec) {
        f.reason = "it cannot be read (" + ec.message() + ")";  // a loop of links, say
        return f;
    }
    if (fs::is_directory(status)) {
        f.reason = "it is a directory, not a file";
        return f;
    }
    if (!fs::is_regular_file(status)) {
        f.reason = "it is not a regular file";
        return f;
    }
    if (!ReadText(path, f.text, f.reason)) return f;
    if (IsBlank(f.text)) {
        f.reason = "the file is empty";
        return f;
    }
    f.read = ReadRecord(f.text, f.data, fallback);
    if (!f.read.parsed) {
        f.reason = f.read.reason;
        return f;
    }
    // Valid JSON with only foreign keys would otherwise load as a record of pure defaults and pass
    // for a real save.
    if (f.read.knownKeys == 0) {
        f.reason = "it holds none of the save record's fields";
        return f;
    }
    f.state = FileRead::State::Readable;
    return f;
}

// The stamp is UTC, to the second. Copies made within one second still get different names: the
// first ends in the stamp, the next adds "-2", then "-3".
std::string SaveFile::MakeAsidePath(const std::string& path) const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + kDamagedInfix + stamp;
    std::string candidate = base;
    for (int n = 2; EntryExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Backup names start with the save file's name too, so for data.json this searches both
// data.json.damaged-* and data.json.bak.damaged-*. A folder that cannot be opened yields no
// entries and hence no match.
std::string SaveFile::FindIdenticalCopy(const std::string& text) const {
    const fs::path file(m_Path);
    const std::string prefix = file.filename().string();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.find(kDamagedInfix) == std::string::npos || !entry.is_regular_file(ec)) continue;
        std::string copy, reason;
        if (ReadText(entry.path().string(), copy, reason) && copy == text) return entry.path().string();
    }
    return "";
}

// Tries up to three ways in turn: reuse an identical copy, move the entry itself, or write its
// text to a new file. A failed move falls through to the write, and the file at `path` then stays
// where it was.
SaveFile::Kept SaveFile::KeepAside(const std::string& path, KeepMode mode) const {
    Kept kept;
    // `reason` is preset because ReadText, which would fill it, is skipped for anything but a
    // regular file.
    std::string text, reason = "it is not a regular file";
    std::error_code ec;
    const bool readable = fs::is_regular_file(fs::status(path, ec)) && ReadText(path, text, reason);
    // A linked file is copied, not moved: the link stays and later saves write through it.
    const bool copies = mode == KeepMode::Copy || IsSymlink(path);
    // A file that stays in place can be met again on the next load or save, and each time would
    // add another copy of the same content.
    if (copies && readable) {
        kept.path = FindIdenticalCopy(text);
        if (!kept.path.empty()) {
            kept.ok = true;
            return kept;
        }
    }
    kept.path = MakeAsidePath(path);
    // A link that leads to nothing readable holds no data of its own: it is moved aside itself.
    const bool moves = !copies || (!readable && IsSymlink(path));
    if (moves && engine::Files::TryMove(path, kept.path, kept.error)) {
        kept.ok = kept.made = true;
        return kept;
    }
    if (readable && engine::Files::TryWriteAllTextAtomic(kept.path, text, kept.error)) {
        kept.ok = kept.made = true;
        return kept;
    }
    // Without readable text there is nothing to write, so if no move left an error, the reason for
    // the failed read is reported.
    if (!readable && kept.error.empty()) kept.error = reason;
    kept.path.clear();
    return kept;
}

SaveFile::LoadResult SaveFile::Load() const {
    LoadResult result;
    const std::string backupPath = GetBackupPath();

    // Must come before the main file is read, which needs the result. With no fallback, the
    // backup's own unreadable fields take their defaults.
    FileRead backup = ReadFile(backupPath, nullptr);
    if (backup.state == FileRead::State::Damaged) {
        const Kept kept = KeepAside(backupPath, KeepMode::Move);
        result.backupMovedTo = kept.path;
        Core::Logger::LogWarning(kTag, "the backup " + backupPath + " is damaged (" + backup.reason + "); " +
                                           (kept.ok ? "it was moved to " + kept.path : "it could not be moved aside (" + kept.error + ") and stays in place"));
    }
    const bool backupReads = backup.state == FileRead::State::Readable;
    const engine::Json fallback = backupReads ? FallbackJson(GameData::StaticClass(), &backup.data, backup.read) : engine::Json();

    // The backup stands in for the record; its own unreadable fields are kept in a copy.
    auto useBackup = [&](const std::string& why) {
        result.data = backup.data;
        result.source = Source::Backup;
        result.loadedPath = backupPath;
        result.problems = backup.read.problems;
        Core::Logger::LogWarning(kTag, why + "; loaded the backup " + backupPath);
        if (backup.read.problems.empty()) return;
        // Copied rather than moved, because the backup is the only readable record at this point
        // and has to stay in place.
        const Kept kept = KeepAside(backupPath, KeepMode::Copy);
        for (const FieldProblem& p : backup.read.problems) Core::Logger::LogWarning(kTag, FieldWarning(backupPath, p, kept.path));
    };

    FileRead main = ReadFile(m_Path, backupReads ? &fallback : nullptr);
    switch (main.state) {
        case FileRead::State::Readable: {
            result.data = std::move(main.data);
            result.source = Source::File;
            result.loadedPath = m_Path;
            result.problems = main.read.problems;
            if (!result.problems.empty()) {
                // The next save replaces this file, and the values that could not be read would go
                // with it. Write makes the same copy before replacing; FindIdenticalCopy keeps the
                // two from producing duplicates.
                const Kept kept = KeepAside(m_Path, KeepMode::Copy);
                for (const FieldProblem& p : result.problems) Core::Logger::LogWarning(kTag, FieldWarning(m_Path, p, kept.path));
            }
            break;
        }
        case FileRead::State::Missing:
            // Without a readable backup the source stays Missing and the data keep their defaults,
            // even if a damaged backup was just moved away.
            if (backupReads) useBackup("the save file " + m_Path + " is missing");
            break;
        case FileRead::State::Damaged: {
            // If this fails, the damaged file stays, and Write tries again to keep it aside before
            // it replaces anything.
            const Kept kept = KeepAside(m_Path, KeepMode::Move);
            result.movedTo = kept.path;
            const std::string what = "the save file " + m_Path + " is damaged (" + main.reason + "); " +
                                     (kept.ok ? "it was moved to " + kept.path : "it could not be moved aside (" + kept.error + ") and stays in place");
            if (backupReads) {
                useBackup(what);
            } else {
                // result.data has not been assigned on this path, so the record is the default
                // one.
                result.source = Source::Fresh;
                Core::Logger::LogWarning(kTag, what + "; no usable backup, starting a fresh record");
            }
            break;
        }
    }
    // Runs after the switch, so it covers data from either file. loadedPath is empty for a fresh
    // or first record, and the save path is named instead.
    Sanitize(result.data, result.loadedPath.empty() ? m_Path : result.loadedPath);
    return result;
}

void SaveFile::RotateIntoBackup(const std::string& text, std::vector<Note>& notes) const {
    const std::string backupPath = GetBackupPath();
    const FileRead backup = ReadFile(backupPath, nullptr);
    if (backup.state == FileRead::State::Readable && backup.text == text) return;  // already the backup
    if (backup.state == FileRead::State::Damaged) {
        const Kept kept = KeepAside(backupPath, KeepMode::Move);
        // Only the backup step ends here: Write ignores the outcome and still saves the new text.
        if (!kept.ok) {
            notes.push_back({engine::LogKind::Error, "the backup " + backupPath + " is damaged (" + backup.reason +
                                                         ") and cannot be moved aside (" + kept.error + "); it is not written over, so no new backup was made"});
            return;
        }
        notes.push_back({engine::LogKind::Warning, "the backup " + backupPath + " is damaged (" + backup.reason + "); it was moved to " + kept.path});
    } else if (backup.state == FileRead::State::Readable && !backup.read.problems.empty()) {
        const Kept kept = KeepAside(backupPath, KeepMode::Copy);
        if (!kept.ok) {
            notes.push_back({engine::LogKind::Error, "the backup " + backupPath + " has fields that cannot be read and cannot be copied aside (" +
                                                         kept.error + "); it is not written over, so no new backup was made"});
            return;
        }
        if (kept.made)
            notes.push_back({engine::LogKind::Warning, "the backup " + backupPath + " has a field that cannot be read: " +
                                                           Describe(backup.read.problems.front()) + "; it was kept as " + kept.path});
    }
    std::string error;
    if (!engine::Files::TryWriteAllTextAtomic(backupPath, text, error))
        notes.push_back({engine::LogKind::Error, "the backup was not written (" + error + "); the save goes on without a new backup"});
}

SaveFile::WriteResult SaveFile::Write(const std::string& text) const {
    WriteResult result;
    // No fallback is needed, as only the verdict and the text are used here, not the field values.
    const FileRead main = ReadFile(m_Path, nullptr);
    switch (main.state) {
        case FileRead::State::Missing: break;
        case FileRead::State::Damaged: {
            // Damaged since it was read: keep it rather than write over it.
            const Kept kept = KeepAside(m_Path, KeepMode::Move);
            // `ok` is still false on this return, so the caller sees a failed save.
            if (!kept.ok) {
                result.notes.push_back({engine::LogKind::Error, "the save file " + m_Path + " is damaged (" + main.reason + ") and cannot be moved aside (" +
                                                                    kept.error + "); it is not written over"});
                return result;
            }
            result.notes.push_back({engine::LogKind::Warning, "the save file " + m_Path + " was damaged before a save (" + main.reason + "); it was moved to " + kept.path});
            break;
        }
        case FileRead::State::Readable:
            if (main.read.IsComplete()) {
                // Rotation comes before the comparison, so an unchanged save still brings the
                // backup up to date. Saving A, A, B gives file A; then file A with backup A; then
                // file B with backup A.
                RotateIntoBackup(main.text, result.notes);
                if (main.text == text) {  // nothing changed since the last save
                    result.ok = true;
                    return result;
                }
            } else if (!main.read.problems.empty()) {
                const Kept kept = KeepAside(m_Path, KeepMode::Copy);
                if (!kept.ok) {
                    result.notes.push_back({engine::LogKind::Error, "the save file " + m_Path + " has fields that cannot be read and cannot be copied aside (" +
                                                                        kept.error + "); it is not written over"});
                    return result;
                }
                // An identical copy from an earlier load or save was already reported, so it adds
                // no note.
                if (kept.made)
                    result.notes.push_back({engine::LogKind::Warning, "the save file " + m_Path + " has a field that cannot be read: " +
                                                                          Describe(main.read.problems.front()) + "; it was kept as " + kept.path});
            }
            // A partial file (an older version's) is replaced without becoming the backup: the
            // record written now holds everything it held.
            break;
    }
    std::string error;
    result.ok = engine::Files::TryWriteAllTextAtomic(m_Path, text, error);
    if (!result.ok && main.state == FileRead::State::Missing && IsSymlink(m_Path)) {
        // A link that leads to no file, and into a place where none can be written (its folder
        // is gone): it holds no data, and writing through it would fail every save for good.
        // It is kept aside and the save is written in its place.
        const Kept kept = KeepAside(m_Path, KeepMode::Move);
        if (kept.ok) {
            result.notes.push_back({engine::LogKind::Warning, "the save file " + m_Path + " is a link to a file that cannot be written (" + error +
                                                                  "); the link was moved to " + kept.path + " and the save is written in its place"});
            // Cleared so that a failing second attempt reports its own reason; the first one is
            // already in the note above.
            error.clear();
            result.ok = engine::Files::TryWriteAllTextAtomic(m_Path, text, error);
        }
    }
    if (!result.ok) result.notes.push_back({engine::LogKind::Error, error});
    return result;
}

// Does the disk work on the calling thread and logs at once, so it belongs on the main thread.
bool SaveFile::Save(const GameData& data) const {
    const WriteResult result = Write(data.ToJson());
    LogNotes(result.notes);
    return result.ok;
}

void SaveFile::LogNotes(const std::vector<Note>& notes) {
    for (const Note& note : notes) {
        if (note.kind == engine::LogKind::Error || note.kind == engine::LogKind::Exception) Core::Logger::LogError(kTag, note.text);
        else if (note.kind == engine::LogKind::Warning) Core::Logger::LogWarning(kTag, note.text);
        else Core::Logger::Log(kTag, note.text);
    }
}

}  // namespace Vorlek::Data::Local
