#pragma once
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Utilities/SingletonComponent.h"
#include "data/Local/GameData.h"
#include "economy/IncrementalProperty.h"

namespace Vorlek::IncrementalIdle {

/// The upgrades the player buys with coins. The tables live in the remote variables (so the
/// remote configuration can replace them) and each upgrade's reached row in the player record;
/// the manager keeps no copy of either.
class IncrementalManager : public Core::Utilities::SingletonComponent<IncrementalManager> {
    RS_CLASS(IncrementalManager, engine::Behaviour)
public:
    /// After every purchase: (upgrade id, the row just reached).
    Core::Callback<const std::string&, const IncrementalValue&> onPropertyUpgraded;
    std::string m_CSVFile;  // an authoring field

    /// The live upgrade records (the remote variables' tables), in authored order; empty when
    /// there are no remote variables.
    static std::vector<IncrementalProperty>& m_IncrementalProperties();
    /// The saved levels (the player record's list).
    static std::vector<Data::Local::IncrementalProperty>& m_PlayerPropertyData();

    /// Brings the live records in line with the saved levels (a first start saves every upgrade
    /// at row 0). A saved level beyond its table reads as the last row, with a warning, and a
    /// table's own row index is brought into the table the same way.
    void Init();
    /// The first record with this id, or null (with an error line).
    IncrementalProperty* GetProperty(const std::string& id) const;
    /// Buys the next row of the upgrade when the balance covers its price (whole coins compared
    /// exactly; an equal balance buys).
    void IncrementValue(const std::string& id);

private:
    /// Rewrites the saved levels from the live records, in table order. Saved levels of upgrades
    /// the tables lack are kept after them, and a saved level beyond a table is kept as saved.
    void UpdatePlayerData();
    void LogNotFound(const std::string& id) const;
};

}  // namespace Vorlek::IncrementalIdle
