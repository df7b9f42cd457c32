#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debugpanel/DebugOption.h"
#include "engine/input/Notification.h"

namespace engine {

/// A set of typed options and commands, grouped by category, that the game registers with the
/// debug panel. The setters apply a change; a container that wants the panel (and others) to
/// know calls NotifyPropertyChanged with the option's label from its setter.
///
///   auto options = std::make_shared<DebugOptionContainer>("Game");
///   options->AddInt("Game Settings", "Current Level", [&] { return level; }, [&](int v) { level = v; }, 1, 1000);
///   options->AddCommand("Game Settings", "Load Level", [&] { LoadLevel(level); });
///   DebugPanel::Get().AddContainer(options);
class DebugOptionContainer {
public:
    explicit DebugOptionContainer(std::string name = "Options") : m_Name(std::move(name)) {}

    const std::string& GetName() const { return m_Name; }

    DebugOption& AddInt(std::string category, std::string label, std::function<int()> get, std::function<void(int)> set, int min, int max);
    DebugOption& AddUInt(std::string category, std::string label, std::function<std::uint32_t()> get, std::function<void(std::uint32_t)> set,
                         std::uint32_t step = 1);
    DebugOption& AddFloat(std::string category, std::string label, std::function<float()> get, std::function<void(float)> set, float step = 0.1f);
    DebugOption& AddBool(std::string category, std::string label, std::function<bool()> get, std::function<void(bool)> set);
    /// A colour text: hexadecimal digits without "#" ("FFF4D6"), though testers may type any form
    /// ParseHtmlColor reads (with "#", short forms, colour names). The setter gets the text as typed.
    DebugOption& AddColorText(std::string category, std::string label, std::function<std::string()> get,
                              std::function<void(const std::string&)> set);
    DebugCommand& AddCommand(std::string category, std::string label, std::function<void()> run);

    const std::vector<std::unique_ptr<DebugOption>>& GetOptions() const { return m_Options; }
    const std::vector<std::unique_ptr<DebugCommand>>& GetCommands() const { return m_Commands; }
    /// Categories in the order they first appear.
    std::vector<std::string> GetCategories() const;
    DebugOption* FindOption(std::string_view label) const;
    DebugCommand* FindCommand(std::string_view label) const;

    /// Tells the listeners (the panel among them) that an option changed.
    void NotifyPropertyChanged(const std::string& label) { m_PropertyChanged.Invoke(label); }
    Notification<const std::string&>& OnPropertyChanged() { return m_PropertyChanged; }

private:
    DebugOption& Add(DebugOptionKind kind, std::string category, std::string label);
    std::string m_Name;
    std::vector<std::unique_ptr<DebugOption>> m_Options;
    std::vector<std::unique_ptr<DebugCommand>> m_Commands;
    Notification<const std::string&> m_PropertyChanged;
};

}  // namespace engine
