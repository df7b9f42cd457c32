#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Managers/EventDeclaration.h"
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
///
/// Every name is declared (GameEvents.h, EventDeclaration.h): raising or subscribing to an
/// undeclared name is a soft checked error, and so is raising with an undeclared payload key.
/// Subscribing or raising with no bus in the loaded scenes is a checked error (the first scene
/// always holds one); unsubscribing then is fine (scenes being torn down).
class EventManager : public Core::Utilities::SingletonComponent<EventManager> {
    RS_CLASS(EventManager, engine::Behaviour)
public:
    using EventDictionary = std::map<std::string, std::vector<EventHandler>, std::less<>>;
    using RaiseObserver = std::function<void(const std::string& eventName, const EventPayload* payload)>;

    /// Appends the handler to the event's list (the same handler twice is called twice).
    /// With no bus in the loaded scenes: a failed check, nothing kept.
    static void StartListening(std::string_view eventName, const EventHandler& handler);
    /// Removes the last equal handler of the event's list; nothing when none equals it or when
    /// the bus is gone (scenes being torn down). The event's entry stays.
    static void StopListening(std::string_view eventName, const EventHandler& handler);
    /// Calls every handler of the event, with `payload` (null: no payload). Nothing when the event
    /// has no handlers; a failed check when there is no bus.
    static void TriggerEvent(std::string_view eventName, const EventPayload* payload = nullptr);
    static void TriggerEvent(std::string_view eventName, const EventPayload& payload) { TriggerEvent(eventName, &payload); }

    template <auto Method, class C>
    static void StartListening(std::string_view eventName, C* target) { StartListening(eventName, EventHandler::Bind<Method>(target)); }
    template <auto Method, class C>
    static void StopListening(std::string_view eventName, C* target) { StopListening(eventName, EventHandler::Bind<Method>(target)); }

    /// Declares an event for the current world's life (content, tests); the game's own events
    /// are in GameEvents.h. Declaring a name again adds its keys.
    static void DeclareEvent(std::string_view eventName, std::initializer_list<std::string_view> payloadKeys = {});
    /// Whether a name is declared (GameEvents.h or DeclareEvent in this world).
    static bool IsDeclared(std::string_view eventName);

    /// Watches every raise of the current world, before its handlers run.
    static std::uint64_t AddRaiseObserver(RaiseObserver observer);
    static void RemoveRaiseObserver(std::uint64_t id);
    /// "event <name> <payload JSON>" ("null" for no payload): the trace line of one raise.
    static std::string TraceLine(std::string_view eventName, const EventPayload* payload);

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
