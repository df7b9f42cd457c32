#pragma once
#include <memory>

#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/RemoteConfig.h"

namespace engine {

/// The platform services of the current world. Unless a test or tool sets them, they come from
/// the command line: the remote configuration from `--remote-config FILE` (else empty, so every
/// value takes its default), analytics to `--analytics-log FILE` (else <data dir>/analytics.jsonl),
/// haptics on the device. Without a running application (tests) the defaults are in memory.
class Services {
public:
    static RemoteConfig& GetRemoteConfig();
    static Analytics& GetAnalytics();
    static Haptics& GetHaptics();

    static void SetRemoteConfig(std::unique_ptr<RemoteConfig> config);
    static void SetAnalytics(std::unique_ptr<Analytics> analytics);
    static void SetHaptics(std::unique_ptr<Haptics> haptics);

    /// Installs in-memory back ends and returns them (the test kit uses these).
    static MemoryRemoteConfig& UseMemoryRemoteConfig();
    static RecordingAnalytics& UseRecordingAnalytics();
    static RecordingHaptics& UseRecordingHaptics();
};

}  // namespace engine
