/*
 * Hands out the remote configuration, analytics and haptics services of the current world,
 * creating each one when first asked for. What gets created depends on whether an application is
 * running, and a setter can put another implementation in the slot before or after that. The slots
 * own the services, and callers receive plain references.
 */
#include "engine/services/Services.h"

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct ServiceSlots {
    std::unique_ptr<RemoteConfig> remoteConfig;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Haptics> haptics;
};
// Goes through the current world on each call, so a world must be current whenever a service is
// asked for or set.
ServiceSlots& Slots() { return World::Current().Statics<ServiceSlots>(); }
}  // namespace

RemoteConfig& Services::GetRemoteConfig() {
    auto& slot = Slots().remoteConfig;
    if (!slot) {
        const AppConfig& config = Application::Config();
        // A file is loaded only with an application running and a path configured; otherwise the
        // configuration starts empty.
        if (Application::Get() && !config.remoteConfig.empty()) slot = FileRemoteConfig::Load(config.remoteConfig);
        else slot = std::make_unique<MemoryRemoteConfig>();
    }
    return *slot;
}

Analytics& Services::GetAnalytics() {
    auto& slot = Slots().analytics;
    if (!slot) {
        const AppConfig& config = Application::Config();
        if (!Application::Get()) slot = std::make_unique<RecordingAnalytics>();
        else slot = std::make_unique<JsonLinesAnalytics>(config.analyticsLog.empty() ? Files::PersistentDataPath() + "/analytics.jsonl" : config.analyticsLog);
    }
    return *slot;
}

Haptics& Services::GetHaptics() {
    auto& slot = Slots().haptics;
    if (!slot) {
        if (!Application::Get()) slot = std::make_unique<RecordingHaptics>();
        else slot = std::make_unique<DeviceHaptics>();
    }
    return *slot;
}

// Replacing a service destroys the former one, so references obtained earlier become invalid.
// Setting null makes the next getter create the default again.
void Services::SetRemoteConfig(std::unique_ptr<RemoteConfig> config) { Slots().remoteConfig = std::move(config); }
void Services::SetAnalytics(std::unique_ptr<Analytics> analytics) { Slots().analytics = std::move(analytics); }
void Services::SetHaptics(std::unique_ptr<Haptics> haptics) { Slots().haptics = std::move(haptics); }

MemoryRemoteConfig& Services::UseMemoryRemoteConfig() {
    auto owned = std::make_unique<MemoryRemoteConfig>();
    // Taken before ownership moves into the slot. It stays valid because the move passes on the
    // pointer and not the object.
    auto& ref = *owned;
    SetRemoteConfig(std::move(owned));
    return ref;
}
RecordingAnalytics& Services::UseRecordingAnalytics() {
    auto owned = std::make_unique<RecordingAnalytics>();
    auto& ref = *owned;
    SetAnalytics(std::move(owned));
    return ref;
}
RecordingHaptics& Services::UseRecordingHaptics() {
    auto owned = std::make_unique<RecordingHaptics>();
    auto& ref = *owned;
    SetHaptics(std::move(owned));
    return ref;
}

}  // namespace engine
