#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Managers/EventHandler.h"
#include "core/Managers/EventPayload.h"
#include "core/Utilities/SingletonComponent.h"

namespace Vorlek::Managers {

/// The game's string-keyed publish/subscribe bus; one lives in the first scene.
///
/// Handlers are called inside TriggerEvent, in subscription order, with the raiser's payload
/// (or null). A dispatch works on the handler list as it was when the raise began: handlers
/// added or removed by a handler take effect from the next raise. Every raise is also shown to
/// the raise observers (the `--trace-events` printer writes "event <name> <payload JSON>").
class EventManager : public Core::Utilities::SingletonComponent<EventManager> {
    RS_CLASS(EventManager, engine::Behaviour)
public:
    using EventDictionary = std::map<std::string, std::vector<EventHandler>, std::less<>>;
    using RaiseObserver = std::function<void(const std::string& eventName, const EventPayload* payload)>;

    /// Appends the handler to the event's list (the same handler twice is called twice).
    /// Subscribing with no bus in the loaded scenes is a caller error: logged, nothing kept.
    static void StartListening(const std::string& eventName, const EventHandler& handler);
    /// Removes the last equal handler of the event's list; nothing when none equals it or when
    /// the bus is gone (scenes being torn down). The event's entry stays.
    static void StopListening(const std::string& eventName, const EventHandler& handler);
    /// Calls every handler of the event, with `payload` (null: no payload). Nothing when the event
    /// has no handlers or there is no bus.
    static void TriggerEvent(const std::string& eventName, const EventPayload* payload = nullptr);
    static void TriggerEvent(const std::string& eventName, const EventPayload& payload) { TriggerEvent(eventName, &payload); }

    template <auto Method, class C>
    static void StartListening(const std::string& eventName, C* target) { StartListening(eventName, EventHandler::Bind<Method>(target)); }
    template <auto Method, class C>
    static void StopListening(const std::string& eventName, C* target) { StopListening(eventName, EventHandler::Bind<Method>(target)); }

    /// Watches every raise of the current world, before its handlers run.
    static std::uint64_t AddRaiseObserver(RaiseObserver observer);
    static void RemoveRaiseObserver(std::uint64_t id);
    /// "event <name> <payload JSON>" ("null" for no payload): the trace line of one raise.
    static std::string TraceLine(const std::string& eventName, const EventPayload* payload);

    /// Creates the empty map if it is missing.
    void Init();
    void Awake() override;

    /// Handlers now subscribed under the event (0 when it has no entry).
    std::size_t GetHandlerCount(const std::string& eventName) const;
    bool HasEntry(const std::string& eventName) const;

private:
    std::unique_ptr<EventDictionary> m_EventDictionary;
};

}  // namespace Vorlek::Managers
