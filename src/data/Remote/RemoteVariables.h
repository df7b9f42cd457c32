#pragma once
#include <string>
#include <vector>

#include "core/Data/RemoteData.h"
#include "core/Utilities/SingletonAsset.h"
#include "data/Remote/IncrementalData.h"
#include "data/Remote/LevelOrderData.h"
#include "data/Remote/Parameters.h"

namespace Vorlek::Data::Remote {

/// The game's tunable numbers, level order and upgrade tables. Their authored values ship with
/// the game; at start-up each of the three groups can be replaced by the JSON text that the
/// remote configuration holds under the group's key ("Parameters", "Incremental",
/// "LevelOrder"), the text being the group record's compact JSON.
///
/// A text that cannot be read (not JSON, not an object, a field of the wrong type, a list of
/// more than 1000 items, more than 256 KiB, or no text at all) leaves that group's authored values in place, with one warning; in the upgrade
/// tables only an authoring field (a curve or a maximum, which nothing at run time reads) of an
/// unexpected shape is skipped instead, with one warning. Values that would hurt are bounded,
/// each with one warning: m_SavePeriod below one second is one second. A level order with an
/// empty list is an error and the authored order stays. A run started with `--level SCENE`
/// plays that scene in debug mode: m_IsDebug is switched on after the texts.
class RemoteVariables : public Core::Utilities::SingletonAsset<RemoteVariables> {
    RS_CLASS(RemoteVariables, engine::DataAsset)
public:
    static constexpr const char* ParametersKey = "Parameters";
    static constexpr const char* IncrementalKey = "Incremental";
    static constexpr const char* LevelOrderKey = "LevelOrder";

    bool m_IsReady = false;
    bool m_UseRemote = false;
    Parameters m_Parameters;
    IncrementalData m_IncrementalData;
    LevelOrderData m_LevelOrderData;
    std::vector<Core::Data::RemoteOutPut> m_OutPuts;

    /// Asks the remote configuration for the three texts (when m_UseRemote) and rebuilds the
    /// groups from them; m_IsReady is true when it returns.
    void Initialize();
    /// Each group becomes a new record read from the output text of its key.
    void JsonToData();
    /// Each key's output receives the JSON of its group as it stands.
    void DataToJson();
    void SetOutput(const std::string& key, const std::string& json);
    /// The output text of the key, or "" when there is no entry for it.
    std::string GetOutPut(const std::string& key) const;
};

}  // namespace Vorlek::Data::Remote
