#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

/// A list of code listeners called in the order they were added. Listeners may add or remove
/// listeners (themselves included) while it runs: a listener removed during a call is not called
/// afterwards, one added during a call first hears the next one. An exception thrown by a
/// listener is logged and the remaining listeners still run.
template <class... Args>
class Notification {
public:
    using ListenerId = std::uint64_t;
    using Listener = std::function<void(Args...)>;

    ListenerId Add(Listener listener) {
        const ListenerId id = m_NextId++;
        (m_Depth > 0 ? m_Added : m_Listeners).push_back({id, std::move(listener), false});
        return id;
    }

    void Remove(ListenerId id) {
        for (auto* list : {&m_Listeners, &m_Added})
            for (Entry& e : *list)
                if (e.id == id) e.removed = true;
        if (m_Depth == 0) Compact();
    }

    void Clear() {
        for (auto* list : {&m_Listeners, &m_Added})
            for (Entry& e : *list) e.removed = true;
        if (m_Depth == 0) Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto* list : {&m_Listeners, &m_Added})
            for (const Entry& e : *list) n += e.removed ? 0 : 1;
        return n;
    }
    bool IsEmpty() const { return Count() == 0; }

    void Invoke(Args... args) {
        ++m_Depth;
        // Entries are only flagged while a call runs (never destroyed or moved), so a listener
        // may remove itself safely; listeners added meanwhile wait in m_Added.
        const std::size_t count = m_Listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (m_Listeners[i].removed) continue;
            try {
                m_Listeners[i].fn(args...);
            } catch (const std::exception& e) {
                Log::Exception(e.what(), "in a notification listener");
            } catch (...) {
                Log::Exception("unknown exception", "in a notification listener");
            }
        }
        if (--m_Depth == 0) Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool removed;
    };
    void Compact() {
        std::erase_if(m_Listeners, [](const Entry& e) { return e.removed; });
        for (Entry& e : m_Added)
            if (!e.removed) m_Listeners.push_back(std::move(e));
        m_Added.clear();
    }

    std::vector<Entry> m_Listeners;
    std::vector<Entry> m_Added;  // added while a call was running
    ListenerId m_NextId = 1;
    int m_Depth = 0;
};

}  // namespace engine
