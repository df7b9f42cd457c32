#include "data/Remote/RemoteVariables.h"

#include <cmath>

#include "core/Logger.h"
#include "data/RecordReader.h"
#include "engine/core/Application.h"
#include "engine/core/Register.h"
#include "engine/serialize/Json.h"
#include "engine/services/Services.h"

namespace Vorlek::Data::Remote {

RS_REGISTER(RemoteVector2, "RemoteVector2") {
    b.Field<&RemoteVector2::x>("x");
    b.Field<&RemoteVector2::y>("y");
}

RS_REGISTER(Parameters, "Parameters") {
    b.Field<&Parameters::m_IsDebug>("m_IsDebug");
    b.Field<&Parameters::m_DebugConsole>("m_DebugConsole");
    b.Field<&Parameters::m_TargetFrame>("m_TargetFrame");
    b.Field<&Parameters::m_SavePeriod>("m_SavePeriod");
    b.Field<&Parameters::m_StartLoopLevel>("m_StartLoopLevel");
    b.Field<&Parameters::m_ShopActive>("m_ShopActive");
    b.Field<&Parameters::m_PrizesActive>("m_PrizesActive");
    b.Field<&Parameters::m_BtnCollectShowDelay>("m_BtnCollectShowDelay");
    b.Field<&Parameters::m_ChanceMeterIndicatorSpeed>("m_ChanceMeterIndicatorSpeed");
    b.Field<&Parameters::m_InterstitialCooldown>("m_InterstitialCooldown");
    b.Field<&Parameters::m_InterstitialStartLevel>("m_InterstitialStartLevel");
    b.Field<&Parameters::m_InterAutoShow>("m_InterAutoShow");
    b.Field<&Parameters::m_IsRewardResetInter>("m_IsRewardResetInter");
    b.Field<&Parameters::m_RateUsCooldown>("m_RateUsCooldown");
    b.Field<&Parameters::m_RunnerSpeed>("m_RunnerSpeed");
    b.Field<&Parameters::m_RunnerHorizontalMoveSpeed>("m_RunnerHorizontalMoveSpeed");
    b.Field<&Parameters::m_RunnerHorizontalSmoothing>("m_RunnerHorizontalSmoothing");
    b.Field<&Parameters::m_RunnerHorizontalLimits>("m_RunnerHorizontalLimits");
    b.Field<&Parameters::m_RunnerRotateActive>("m_RunnerRotateActive");
    b.Field<&Parameters::m_RunnerRotateSpeed>("m_RunnerRotateSpeed");
    b.Field<&Parameters::m_RunnerRotateAngle>("m_RunnerRotateAngle");
    b.Field<&Parameters::m_FinishWeaponPointOffset>("m_FinishWeaponPointOffset");
    b.Field<&Parameters::m_HealthMultiplier>("m_HealthMultiplier");
    b.Field<&Parameters::m_EnemyHealthMultiplier>("m_EnemyHealthMultiplier");
    b.Field<&Parameters::m_AllyDamageMultiplier>("m_AllyDamageMultiplier");
    b.Field<&Parameters::m_StickmanConveyorSpeed>("m_StickmanConveyorSpeed");
    b.Field<&Parameters::m_StickmanGoingConveyorDuration>("m_StickmanGoingConveyorDuration");
    b.Field<&Parameters::m_MinionConveyorSpeed>("m_MinionConveyorSpeed");
    b.Field<&Parameters::m_EnterLevelLoop>("m_EnterLevelLoop");
    b.Field<&Parameters::m_StickmanRotateSpeed>("m_StickmanRotateSpeed");
    b.Field<&Parameters::m_StickmansMaxRotateAngle>("m_StickmansMaxRotateAngle");
    b.Field<&Parameters::m_ColorselfCubes>("m_ColorselfCubes");
    b.Field<&Parameters::m_VignetteActive>("m_VignetteActive");
    b.Field<&Parameters::m_VignetteMaxAlphaValue>("m_VignetteMaxAlphaValue");
    b.Field<&Parameters::m_ClashMovementSpeed>("m_ClashMovementSpeed");
}

RS_REGISTER(LevelOrderData, "LevelOrderData") { b.Field<&LevelOrderData::m_LevelList>("m_LevelList"); }

RS_REGISTER(IncrementalData, "Remote.IncrementalData") { b.Field<&IncrementalData::m_List>("m_List"); }

RS_REGISTER(RemoteVariables, "RemoteVariables") {
    b.Field<&RemoteVariables::m_UseRemote>("m_UseRemote");
    b.Field<&RemoteVariables::m_Parameters>("m_Parameters");
    b.Field<&RemoteVariables::m_IncrementalData>("m_IncrementalData");
    b.Field<&RemoteVariables::m_LevelOrderData>("m_LevelOrderData");
    b.Field<&RemoteVariables::m_OutPuts>("m_OutPuts");
}

namespace {

constexpr const char* kTag = "RemoteVariables";
// Saving writes and fsyncs the record; more often than this would wear the disk for nothing.
constexpr float kMinSavePeriod = 1;
// The army walks into the enemy crowd at the clash speed: at 0 or below it never reaches it and
// the clash never ends, so such a value falls back to the walk the game is built for.
constexpr float kFallbackClashSpeed = 3;

// What one remote text may make every player's game hold. The authored texts are under 50 KiB
// and their longest list has 300 rows; the level list is held 100 times over for the loop.
constexpr std::size_t kMaxTextBytes = std::size_t{256} << 10;
constexpr std::size_t kMaxListLength = 1000;

std::string FieldText(const FieldProblem& p) { return p.field + ": " + p.reason; }

/// Replaces `group` by a record read from `text` when the text reads; keeps it (one warning)
/// when it does not. Fields for which `skippable` says yes are skipped instead (they keep
/// their defaults, one warning each) without costing the rest of the group.
template <class T>
bool ReadGroup(const std::string& key, const std::string& text, T& group, bool (*skippable)(const FieldProblem&) = nullptr) {
    if (text.empty()) {
        Core::Logger::LogWarning(kTag, "no text for \"" + key + "\"; keeping its authored values");
        return false;
    }
    if (text.size() > kMaxTextBytes) {
        Core::Logger::LogWarning(kTag, "the text for \"" + key + "\" is " + std::to_string(text.size()) + " bytes, more than the " +
                                           std::to_string(kMaxTextBytes) + " allowed; keeping its authored values");
        return false;
    }
    T fresh;
    const RecordReadResult read = ReadRecord(text, fresh, nullptr, kMaxListLength);
    std::string why = read.parsed ? std::string() : read.reason;
    std::vector<const FieldProblem*> skipped;
    for (const FieldProblem& p : read.problems) {
        if (skippable && skippable(p)) skipped.push_back(&p);
        else if (why.empty()) why = FieldText(p);
    }
    if (!why.empty()) {
        Core::Logger::LogWarning(kTag, "the text for \"" + key + "\" cannot be read (" + why + "); keeping its authored values");
        return false;
    }
    for (const FieldProblem* p : skipped)
        Core::Logger::LogWarning(kTag, "the text for \"" + key + "\" has a field that cannot be read (" + FieldText(*p) + "); that field is skipped");
    group = std::move(fresh);
    return true;
}

/// The authoring fields of an upgrade table (curves and maxima): nothing at run time reads them,
/// so one of an unexpected shape must not cost the tables.
bool IsUpgradeAuthoringField(const FieldProblem& p) {
    const auto dot = p.field.find("].");
    if (p.field.rfind("m_List[", 0) != 0 || dot == std::string::npos) return false;
    const std::string field = p.field.substr(dot + 2);
    for (const char* name : {"m_CostCurve", "m_ValueCurve", "m_MaxCost", "m_MaxValue"})
        if (field.rfind(name, 0) == 0) return true;
    return false;
}

void BoundParameters(Parameters& p) {
    if (!(p.m_SavePeriod >= kMinSavePeriod)) {
        Core::Logger::LogWarning(kTag, "m_SavePeriod " + engine::FloatToJson(p.m_SavePeriod).dump() + " is below one second; saving every second");
        p.m_SavePeriod = kMinSavePeriod;
    }
    if (!(p.m_ClashMovementSpeed > 0) || !std::isfinite(p.m_ClashMovementSpeed)) {
        Core::Logger::LogWarning(kTag, "m_ClashMovementSpeed " + engine::FloatToJson(p.m_ClashMovementSpeed).dump() +
                                           " would never bring the army to the enemies; walking at " + engine::FloatToJson(kFallbackClashSpeed).dump());
        p.m_ClashMovementSpeed = kFallbackClashSpeed;
    }
}

}  // namespace

void RemoteVariables::Initialize() {
    m_IsReady = false;
    if (m_UseRemote) {
        const std::string parameters = engine::ToJsonText(m_Parameters);
        const std::string incremental = engine::ToJsonText(m_IncrementalData);
        const std::string levelOrder = engine::ToJsonText(m_LevelOrderData);
        engine::RemoteConfig& remote = engine::Services::GetRemoteConfig();
        SetOutput(ParametersKey, remote.GetString(ParametersKey, parameters));
        SetOutput(IncrementalKey, remote.GetString(IncrementalKey, incremental));
        SetOutput(LevelOrderKey, remote.GetString(LevelOrderKey, levelOrder));
        JsonToData();
    }
    BoundParameters(m_Parameters);
    if (!engine::Application::Config().level.empty() && !m_Parameters.m_IsDebug) {
        m_Parameters.m_IsDebug = true;
        Core::Logger::Log(kTag, "debug mode on for --level " + engine::Application::Config().level);
    }
    m_IsReady = true;
}

void RemoteVariables::JsonToData() {
    ReadGroup(ParametersKey, GetOutPut(ParametersKey), m_Parameters);
    ReadGroup(IncrementalKey, GetOutPut(IncrementalKey), m_IncrementalData, &IsUpgradeAuthoringField);
    LevelOrderData authored = m_LevelOrderData;
    if (ReadGroup(LevelOrderKey, GetOutPut(LevelOrderKey), m_LevelOrderData) && m_LevelOrderData.m_LevelList.empty() && !authored.m_LevelList.empty()) {
        // No level would ever load: the player would be stuck on the splash screen.
        Core::Logger::LogError(kTag, "the text for \"" + std::string(LevelOrderKey) + "\" has an empty level list; playing the authored level order");
        m_LevelOrderData = std::move(authored);
    }
}

void RemoteVariables::DataToJson() {
    SetOutput(ParametersKey, engine::ToJsonText(m_Parameters));
    SetOutput(IncrementalKey, engine::ToJsonText(m_IncrementalData));
    SetOutput(LevelOrderKey, engine::ToJsonText(m_LevelOrderData));
}

void RemoteVariables::SetOutput(const std::string& key, const std::string& json) {
    for (Core::Data::RemoteOutPut& out : m_OutPuts)
        if (out.m_Key == key) {
            out.m_OutPut = json;
            return;
        }
}

std::string RemoteVariables::GetOutPut(const std::string& key) const {
    for (const Core::Data::RemoteOutPut& out : m_OutPuts)
        if (out.m_Key == key) return out.m_OutPut;
    return "";
}

}  // namespace Vorlek::Data::Remote
