#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Vorlek::Core {

/// A multicast callback: any number of listeners, called in the order they were added. A
/// listener may add or remove listeners while it runs; that takes effect from the next call.
template <class... Args>
class Callback {
public:
    using ListenerId = std::uint64_t;
    using Function = std::function<void(Args...)>;

    ListenerId Add(Function fn) {
        const ListenerId id = m_NextId++;
        m_Listeners.emplace_back(id, std::move(fn));
        return id;
    }
    void Remove(ListenerId id) {
        std::erase_if(m_Listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { m_Listeners.clear(); }
    bool HasListeners() const { return !m_Listeners.empty(); }
    std::size_t GetListenerCount() const { return m_Listeners.size(); }

    void Invoke(Args... args) const {
        if (m_Listeners.empty()) return;
        const auto listeners = m_Listeners;
        for (const auto& entry : listeners) entry.second(args...);
    }

private:
    std::vector<std::pair<ListenerId, Function>> m_Listeners;
    ListenerId m_NextId = 1;
};

}  // namespace Vorlek::Core
