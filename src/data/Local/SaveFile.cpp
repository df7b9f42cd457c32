#include "data/Local/SaveFile.h"

#include <ctime>

#include "core/Logger.h"
#include "engine/core/Files.h"
#include "engine/serialize/Json.h"

namespace Vorlek::Data::Local {

namespace {
constexpr const char* kTag = "PlayerData";

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

bool SaveFile::Parse(const std::string& text, GameData& out, std::string& reason) {
    out = GameData();
    if (IsBlank(text)) {
        reason = "the file is empty";
        return false;
    }
    engine::ContentReport report;
    GameData read;
    if (!engine::FromJsonText(text, read, report, "save file", false)) {
        if (report.IsClean()) {
            reason = "it is not a save record";
        } else {
            const engine::ContentError& first = report.GetErrors().front();
            reason = first.field.empty() ? first.message : first.field + ": " + first.message;
            if (report.GetErrors().size() > 1) reason += " (and " + std::to_string(report.GetErrors().size() - 1) + " more)";
        }
        return false;
    }
    out = std::move(read);
    return true;
}

std::string SaveFile::MakeAsidePath() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = m_Path + ".damaged-" + stamp;
    std::string candidate = base;
    for (int n = 2; engine::Files::Exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

std::string SaveFile::MoveAside(const std::string& path) const {
    const std::string aside = MakeAsidePath();
    if (engine::Files::Move(path, aside)) return aside;
    if (engine::Files::Copy(path, aside)) return aside;
    return {};
}

bool SaveFile::ReadBackup(GameData& out) const {
    const std::string backup = GetBackupPath();
    if (!engine::Files::Exists(backup)) return false;
    const auto text = engine::Files::ReadAllText(backup);
    std::string reason;
    return text && Parse(*text, out, reason);
}

SaveFile::LoadResult SaveFile::Load() const {
    LoadResult result;
    if (!engine::Files::Exists(m_Path)) {
        if (ReadBackup(result.data)) {
            result.source = Source::Backup;
            result.loadedPath = GetBackupPath();
            Core::Logger::LogWarning(kTag, "the save file " + m_Path + " is missing; loaded its backup " + GetBackupPath());
        }
        return result;
    }
    std::string why;
    const auto text = engine::Files::ReadAllText(m_Path, &why);
    std::string reason = "it cannot be read: " + why;
    if (text && Parse(*text, result.data, reason)) {
        result.source = Source::File;
        result.loadedPath = m_Path;
        return result;
    }
    result.movedTo = MoveAside(m_Path);
    const std::string kept = result.movedTo.empty() ? "it could not be moved aside and stays in place" : "it was moved to " + result.movedTo;
    if (ReadBackup(result.data)) {
        result.source = Source::Backup;
        result.loadedPath = GetBackupPath();
        Core::Logger::LogWarning(kTag, "the save file " + m_Path + " is damaged (" + reason + "); " + kept + "; loaded the backup " + GetBackupPath());
    } else {
        result.data = GameData();
        result.source = Source::Fresh;
        Core::Logger::LogWarning(kTag, "the save file " + m_Path + " is damaged (" + reason + "); " + kept + "; no usable backup, starting a fresh record");
    }
    return result;
}

bool SaveFile::Save(const GameData& data) const {
    if (engine::Files::Exists(m_Path)) {
        const auto old = engine::Files::ReadAllText(m_Path);
        GameData previous;
        std::string reason;
        if (old && Parse(*old, previous, reason)) {
            engine::Files::WriteAllTextAtomic(GetBackupPath(), *old);
        } else {
            // Damaged since it was read: keep it rather than write over it.
            const std::string aside = MoveAside(m_Path);
            Core::Logger::LogWarning(kTag, "the save file " + m_Path + " was damaged before a save (" + reason + "); it was moved to " +
                                               (aside.empty() ? std::string("nowhere (the move failed)") : aside));
        }
    }
    return engine::Files::WriteAllTextAtomic(m_Path, data.ToJson());
}

}  // namespace Vorlek::Data::Local
