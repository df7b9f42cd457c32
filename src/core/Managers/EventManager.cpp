/*
 * Implements the event bus: declared names, handler lists and raise observers. Program-wide
 * declarations sit in one static map, while observers and content declarations belong to the
 * current world and the handler lists to the bus component. A raise is checked against the
 * declarations, shown to the trace and observers, and then dispatched to a copy of the event's
 * handler list. Names therefore have to be declared before they are subscribed to or raised.
 */
#include "core/Managers/EventManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/Managers/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace Vorlek::Managers {

RS_REGISTER(EventManager, "EventManager") {}

namespace {

struct BusStatics {
    std::vector<std::pair<std::uint64_t, EventManager::RaiseObserver>> observers;
    std::uint64_t nextId = 1;
    std::map<std::string, EventKeys, std::less<>> declared;  // this world's own declarations
};
BusStatics& Bus() { return engine::World::Current().Statics<BusStatics>(); }

// A function-local static is built on first use, so the declaration objects constructed during
// program start find a live map whatever order the source files are initialized in.
std::map<std::string, EventKeys, std::less<>>& ProgramEvents() {
    static std::map<std::string, EventKeys, std::less<>> events;
    return events;
}

void AddKeys(EventKeys& keys, std::initializer_list<std::string_view> more) {
    for (std::string_view k : more)
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.emplace_back(k);
}

// Looks through the program's events before the world's own. The pointer leads into a map node,
// which stays in place when other names are added.
const EventKeys* FindDeclaration(std::string_view name) {
    if (const EventKeys* keys = FindProgramEvent(name)) return keys;
    const auto& declared = Bus().declared;
    auto it = declared.find(name);
    return it == declared.end() ? nullptr : &it->second;
}

constexpr const char* kHowToDeclare = " (declare it in src/core/Managers/GameEvents.h, or with EventManager::DeclareEvent)";

/// Soft checks of a name (and of a payload's keys) against the declarations.
void CheckDeclared(std::string_view eventName, const EventPayload* payload, const char* what) {
    // A null payload checks the name alone, which is how subscribing uses this. An undeclared name
    // ends the check early because there is no key list to compare with.
    const EventKeys* keys = FindDeclaration(eventName);
    if (!RS_SOFT_CHECK(keys, std::string(what) + " the undeclared event \"" + std::string(eventName) + "\"" + kHowToDeclare)) return;
    if (!payload) return;
    for (const auto& [key, value] : payload->Entries())
        RS_SOFT_CHECK(std::find(keys->begin(), keys->end(), key) != keys->end(),
                      "event \"" + std::string(eventName) + "\" raised with the undeclared payload key \"" + key + "\"" + kHowToDeclare);
}

void Notify(std::string_view eventName, const EventPayload* payload) {
    if (engine::Application::Config().traceEvents) {
        const std::string line = EventManager::TraceLine(eventName, payload) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        // Flushed per raise, so the trace is already written if a handler then brings the program
        // down.
        std::fflush(stdout);
    }
    BusStatics& bus = Bus();
    if (bus.observers.empty()) return;
    // Observers may add or remove observers while they run; looping over a copy keeps the
    // iteration valid, and such changes count from the next raise.
    const auto observers = bus.observers;
    const std::string name(eventName);
    for (const auto& entry : observers) entry.second(name, payload);
}

}  // namespace

const EventKeys* FindProgramEvent(std::string_view name) {
    const auto& events = ProgramEvents();
    auto it = events.find(name);
    return it == events.end() ? nullptr : &it->second;
}

ProgramEventDeclaration::ProgramEventDeclaration(std::string_view name, std::initializer_list<std::string_view> keys) {
    AddKeys(ProgramEvents()[std::string(name)], keys);
}

// An existing entry is kept and only gains the keys it lacks: declaring {"a"} and then {"a", "b"}
// leaves {"a", "b"}. Loading the same content again is therefore harmless.
void EventManager::DeclareEvent(std::string_view eventName, std::initializer_list<std::string_view> payloadKeys) {
    auto& declared = Bus().declared;
    auto it = declared.find(eventName);
    if (it == declared.end()) it = declared.emplace(std::string(eventName), EventKeys{}).first;
    AddKeys(it->second, payloadKeys);
}

bool EventManager::IsDeclared(std::string_view eventName) { return FindDeclaration(eventName) != nullptr; }

std::string EventManager::TraceLine(std::string_view eventName, const EventPayload* payload) {
    return "event " + std::string(eventName) + " " + (payload ? payload->ToJson() : std::string("null"));
}

std::uint64_t EventManager::AddRaiseObserver(RaiseObserver observer) {
    BusStatics& bus = Bus();
    // Ids start at 1 and go up with each registration, so removing one observer never frees its id
    // for another.
    const std::uint64_t id = bus.nextId++;
    bus.observers.emplace_back(id, std::move(observer));
    return id;
}

void EventManager::RemoveRaiseObserver(std::uint64_t id) {
    std::erase_if(Bus().observers, [id](const auto& entry) { return entry.first == id; });
}

void EventManager::Init() {
    if (!m_EventDictionary) m_EventDictionary = std::make_unique<EventDictionary>();
}

void EventManager::Awake() {
    SetInstance();
    Init();
}

void EventManager::StartListening(std::string_view eventName, const EventHandler& handler) {
    EventManager* bus = Instance();
    if (!RS_CHECK(bus, "[EventManager] there is no event bus in the loaded scenes; a handler of \"" + std::string(eventName) +
                           "\" was not subscribed"))
        return;
    CheckDeclared(eventName, nullptr, "subscribing to");
    // Does nothing when the map exists; it covers a bus that is reached before its Awake has
    // created one.
    bus->Init();
    auto it = bus->m_EventDictionary->find(eventName);
    if (it == bus->m_EventDictionary->end()) it = bus->m_EventDictionary->emplace(std::string(eventName), std::vector<EventHandler>{}).first;
    it->second.push_back(handler);
}

void EventManager::StopListening(std::string_view eventName, const EventHandler& handler) {
    EventManager* bus = Instance();
    if (!bus || !bus->m_EventDictionary) return;
    auto it = bus->m_EventDictionary->find(eventName);
    if (it == bus->m_EventDictionary->end()) return;
    std::vector<EventHandler>& list = it->second;
    // Searches from the back so that the newest of several equal subscriptions goes first. A
    // reverse iterator's base() points one past its element, hence the std::next: in [A, B, A] the
    // first match is index 2, and next(h).base() is the forward iterator to index 2.
    for (auto h = list.rbegin(); h != list.rend(); ++h)
        if (*h == handler) {
            list.erase(std::next(h).base());
            return;
        }
}

void EventManager::TriggerEvent(std::string_view eventName, const EventPayload* payload) {
    CheckDeclared(eventName, payload, "raising");
    // Runs before the bus lookup, so observers and the trace also see raises that no handler
    // receives.
    Notify(eventName, payload);
    EventManager* bus = Instance();
    if (!RS_CHECK(bus, "[EventManager] there is no event bus in the loaded scenes; \"" + std::string(eventName) + "\" reached no handler"))
        return;
    if (!bus->m_EventDictionary) return;
    auto it = bus->m_EventDictionary->find(eventName);
    if (it == bus->m_EventDictionary->end() || it->second.empty()) return;
    // The copy also keeps the loop valid when a handler subscribes to this same event and the
    // stored vector reallocates. A handler removed during the raise is still called in it, unless
    // its object target has been destroyed.
    const std::vector<EventHandler> snapshot = it->second;  // changes made by handlers count from the next raise
    for (const EventHandler& handler : snapshot) {
        // Guarded per handler, so one that throws a standard exception is logged and the rest
        // still run.
        try {
            handler.Invoke(payload);
        } catch (const std::exception& e) {
            engine::Log::Exception(e.what(), "in a handler of the event \"" + std::string(eventName) + "\"");
        }
    }
}

std::size_t EventManager::GetHandlerCount(const std::string& eventName) const {
    if (!m_EventDictionary) return 0;
    auto it = m_EventDictionary->find(eventName);
    return it == m_EventDictionary->end() ? 0 : it->second.size();
}

// Stays true after the last handler is removed, when GetHandlerCount already gives 0, because
// StopListening erases from the list and not the entry.
bool EventManager::HasEntry(const std::string& eventName) const { return m_EventDictionary && m_EventDictionary->count(eventName) != 0; }

}  // namespace Vorlek::Managers
