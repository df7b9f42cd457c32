// The save-file loader: whatever bytes data.json and data.json.bak hold, loading them never
// crashes, and what loads can be saved and loads back the same; a damaged file is kept aside,
// never lost.
//
// Input: the save file's bytes, optionally followed by a line "#backup" and the backup's bytes.
// An empty part leaves that file out.
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzKit.h"
#include "data/Local/SaveFile.h"
#include "data/RecordReader.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "engine/serialize/Json.h"

using Vorlek::Data::Local::GameData;
using Vorlek::Data::Local::SaveFile;

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "save fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Init();
    static std::unique_ptr<engine::World> world = std::make_unique<engine::World>();  // the game logger's log lines look for one
    const std::string folder = fuzzkit::ScratchFolder();
    fuzzkit::ClearFolder(folder);

    std::string_view mainText, backupText;
    for (const fuzzkit::Part& part : fuzzkit::SplitParts({reinterpret_cast<const char*>(data), size}, {"backup"})) {
        if (part.kind.empty()) mainText = part.text;
        else backupText = part.text;
    }
    const SaveFile file(folder + "/data.json");
    if (!mainText.empty()) fuzzkit::WriteFile(file.GetPath(), mainText);
    if (!backupText.empty()) fuzzkit::WriteFile(file.GetBackupPath(), backupText);

    // The reader alone, on the text in memory, with a default record standing in.
    {
        GameData record, fallbackRecord;
        const engine::Json fallback = Vorlek::Data::FallbackJson(GameData::StaticClass(), &fallbackRecord, {});
        Vorlek::Data::ReadRecord(std::string(mainText), record, &fallback);
    }

    const SaveFile::LoadResult loaded = file.Load();
    if (!loaded.movedTo.empty()) {
        const auto kept = engine::Files::ReadAllText(loaded.movedTo);
        if (!kept || *kept != mainText) Broken("the damaged save file was not kept whole at " + loaded.movedTo);
    }
    if (!loaded.backupMovedTo.empty()) {
        const auto kept = engine::Files::ReadAllText(loaded.backupMovedTo);
        if (!kept || *kept != backupText) Broken("the damaged backup was not kept whole at " + loaded.backupMovedTo);
    }

    // What loaded saves and reads back as it is.
    const std::string saved = loaded.data.ToJson();
    if (!file.Save(loaded.data)) Broken("the loaded record could not be saved");
    const SaveFile::LoadResult again = file.Load();
    if (again.source != SaveFile::Source::File || !again.problems.empty()) Broken("the record just saved did not load from the save file");
    if (again.data.ToJson() != saved) Broken("the record just saved loads as another:\n" + saved + "\n" + again.data.ToJson());
    return 0;
}
