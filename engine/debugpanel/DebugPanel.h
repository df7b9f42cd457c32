#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/debugpanel/DebugOptionContainer.h"

namespace engine {

/// The testers' options panel: the registry of option containers and the Dear ImGui window
/// that shows them (categories, typed options, commands). Once initialised, F1 or a tap with
/// three fingers opens and closes it. It draws into the UI's ImGui frame (Render order 200,
/// after the canvas) and, while it is under the pointer or typed into, keeps the pointer and
/// the keys from the game. Headless it draws nothing, but the same registry is driven by
/// tests and bots.
class DebugPanel final : public EngineSystem {
public:
    DebugPanel();
    ~DebugPanel() override;
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    static DebugPanel& Get();
    int GetOrder() const override { return 200; }
    void Render() override;

    /// Makes the panel available: F1 and the three-finger tap open it from now on, and the
    /// engine's own options (time scale) join the list.
    void Initialize();
    bool IsInitialized() const { return m_Initialized; }

    void AddContainer(std::shared_ptr<DebugOptionContainer> container);
    void RemoveContainer(const DebugOptionContainer& container);
    const std::vector<std::shared_ptr<DebugOptionContainer>>& GetContainers() const { return m_Containers; }
    /// The first option / command with this label in any container.
    DebugOption* FindOption(std::string_view label) const;
    bool InvokeCommand(std::string_view label) const;

    void Open();
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    bool IsOpen() const { return m_Open; }

    /// Builds the window into this frame's ImGui frame now (windowed Render does it while the
    /// panel is open; tests call it headless). False when ImGui cannot run.
    bool Draw();
    /// Seconds since the option with this label last announced a change (large when never);
    /// the panel highlights options that just changed.
    float GetSecondsSinceChange(const std::string& label) const;

private:
    struct Subscription {
        std::weak_ptr<DebugOptionContainer> container;
        Notification<const std::string&>::ListenerId id;
    };
    struct EditBuffer {
        char text[32] = {};
        bool editing = false;
    };
    void DrawOption(DebugOption& option);
    void ReleaseCapture();

    std::vector<std::shared_ptr<DebugOptionContainer>> m_Containers;
    std::vector<Subscription> m_Subscriptions;
    std::shared_ptr<DebugOptionContainer> m_EngineOptions;
    std::unordered_map<const DebugOption*, EditBuffer> m_Buffers;
    std::unordered_map<std::string, double> m_ChangedAt;
    bool m_Initialized = false;
    bool m_Open = false;
    bool m_Capturing = false;
};

}  // namespace engine
