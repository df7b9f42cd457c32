#include "core/Managers/EventManager.h"

#include <cstdio>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace Vorlek::Managers {

RS_REGISTER(EventManager, "EventManager") {}

namespace {

struct BusStatics {
    std::vector<std::pair<std::uint64_t, EventManager::RaiseObserver>> observers;
    std::uint64_t nextId = 1;
};
BusStatics& Bus() { return engine::World::Current().Statics<BusStatics>(); }

void Notify(const std::string& eventName, const EventPayload* payload) {
    if (engine::Application::Config().traceEvents) {
        const std::string line = EventManager::TraceLine(eventName, payload) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    BusStatics& bus = Bus();
    if (bus.observers.empty()) return;
    const auto observers = bus.observers;
    for (const auto& entry : observers) entry.second(eventName, payload);
}

}  // namespace

std::string EventManager::TraceLine(const std::string& eventName, const EventPayload* payload) {
    return "event " + eventName + " " + (payload ? payload->ToJson() : std::string("null"));
}

std::uint64_t EventManager::AddRaiseObserver(RaiseObserver observer) {
    BusStatics& bus = Bus();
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

void EventManager::StartListening(const std::string& eventName, const EventHandler& handler) {
    EventManager* bus = Instance();
    if (!bus) {
        engine::Log::Error("[EventManager] there is no event bus in the loaded scenes; a handler of \"" + eventName + "\" was not subscribed");
        return;
    }
    bus->Init();
    (*bus->m_EventDictionary)[eventName].push_back(handler);
}

void EventManager::StopListening(const std::string& eventName, const EventHandler& handler) {
    EventManager* bus = Exists() ? Instance() : nullptr;
    if (!bus || !bus->m_EventDictionary) return;
    auto it = bus->m_EventDictionary->find(eventName);
    if (it == bus->m_EventDictionary->end()) return;
    std::vector<EventHandler>& list = it->second;
    for (auto h = list.rbegin(); h != list.rend(); ++h)
        if (*h == handler) {
            list.erase(std::next(h).base());
            return;
        }
}

void EventManager::TriggerEvent(const std::string& eventName, const EventPayload* payload) {
    Notify(eventName, payload);
    EventManager* bus = Instance();
    if (!bus || !bus->m_EventDictionary) return;
    auto it = bus->m_EventDictionary->find(eventName);
    if (it == bus->m_EventDictionary->end() || it->second.empty()) return;
    const std::vector<EventHandler> snapshot = it->second;  // changes made by handlers count from the next raise
    for (const EventHandler& handler : snapshot) {
        try {
            handler.Invoke(payload);
        } catch (const std::exception& e) {
            engine::Log::Exception(e.what(), "in a handler of the event \"" + eventName + "\"");
        }
    }
}

std::size_t EventManager::GetHandlerCount(const std::string& eventName) const {
    if (!m_EventDictionary) return 0;
    auto it = m_EventDictionary->find(eventName);
    return it == m_EventDictionary->end() ? 0 : it->second.size();
}

bool EventManager::HasEntry(const std::string& eventName) const { return m_EventDictionary && m_EventDictionary->count(eventName) != 0; }

}  // namespace Vorlek::Managers
