/*
 * Builds typed options and commands and finds them again by label or category. The public Add
 * methods for options go through the private Add, which creates and stores the option, and then
 * fill in the range, step and accessors that its kind needs. Numeric accessors are wrapped so that
 * DebugOption deals only in 64-bit integers and doubles, whatever type the game uses. Lookups are
 * linear scans in the order of registration.
 */
#include "engine/debugpanel/DebugOptionContainer.h"

#include <algorithm>
#include <limits>

namespace engine {

// Each option has its own heap allocation, so the returned reference stays valid when later
// additions make the vector grow.
DebugOption& DebugOptionContainer::Add(DebugOptionKind kind, std::string category, std::string label) {
    auto option = std::make_unique<DebugOption>();
    option->m_Kind = kind;
    option->m_Category = std::move(category);
    option->m_Label = std::move(label);
    m_Options.push_back(std::move(option));
    return *m_Options.back();
}

DebugOption& DebugOptionContainer::AddInt(std::string category, std::string label, std::function<int()> get, std::function<void(int)> set,
                                          int min, int max) {
    DebugOption& o = Add(DebugOptionKind::Int, std::move(category), std::move(label));
    // The bounds may come in either order: 10 and 1 give the range 1 .. 10. WriteInt's clamp
    // relies on this.
    o.m_Min = std::min(min, max);
    o.m_Max = std::max(min, max);
    o.m_GetInt = [get = std::move(get)] { return static_cast<std::int64_t>(get()); };
    // The cast back to int loses nothing, because WriteInt has already clamped v between two int
    // bounds.
    o.m_SetInt = [set = std::move(set)](std::int64_t v) { set(static_cast<int>(v)); };
    return o;
}

DebugOption& DebugOptionContainer::AddUInt(std::string category, std::string label, std::function<std::uint32_t()> get,
                                           std::function<void(std::uint32_t)> set, std::uint32_t step) {
    DebugOption& o = Add(DebugOptionKind::UInt, std::move(category), std::move(label));
    o.m_Min = 0;
    o.m_Max = std::numeric_limits<std::uint32_t>::max();
    // A step of 0 would leave the step buttons without effect, so it becomes 1.
    o.m_Step = std::max<std::uint32_t>(step, 1);
    o.m_GetInt = [get = std::move(get)] { return static_cast<std::int64_t>(get()); };
    o.m_SetInt = [set = std::move(set)](std::int64_t v) { set(static_cast<std::uint32_t>(v)); };
    return o;
}

DebugOption& DebugOptionContainer::AddFloat(std::string category, std::string label, std::function<float()> get,
                                            std::function<void(float)> set, float step) {
    DebugOption& o = Add(DebugOptionKind::Float, std::move(category), std::move(label));
    // Zero, negative and NaN steps all fail the comparison and become 0.1. The range stays unset,
    // since WriteFloat does not look at it; a float that needs limits must apply them in its
    // setter.
    o.m_Step = step > 0 ? step : 0.1;
    o.m_GetFloat = [get = std::move(get)] { return static_cast<double>(get()); };
    o.m_SetFloat = [set = std::move(set)](double v) { set(static_cast<float>(v)); };
    return o;
}

DebugOption& DebugOptionContainer::AddBool(std::string category, std::string label, std::function<bool()> get, std::function<void(bool)> set) {
    DebugOption& o = Add(DebugOptionKind::Bool, std::move(category), std::move(label));
    // The types already match those DebugOption stores, so no wrapper is needed.
    o.m_GetBool = std::move(get);
    o.m_SetBool = std::move(set);
    return o;
}

DebugOption& DebugOptionContainer::AddColorText(std::string category, std::string label, std::function<std::string()> get,
                                                std::function<void(const std::string&)> set) {
    DebugOption& o = Add(DebugOptionKind::ColorText, std::move(category), std::move(label));
    o.m_GetText = std::move(get);
    o.m_SetText = std::move(set);
    return o;
}

DebugCommand& DebugOptionContainer::AddCommand(std::string category, std::string label, std::function<void()> run) {
    // The command may have an empty run; DebugPanel tests it before calling. As with options, the
    // reference survives growth of the vector.
    m_Commands.push_back(std::make_unique<DebugCommand>(DebugCommand{std::move(category), std::move(label), std::move(run)}));
    return *m_Commands.back();
}

std::vector<std::string> DebugOptionContainer::GetCategories() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& c) {
        // Options are visited before commands, so a category that holds only commands comes after
        // those with options. Options in "A", "B", "A" and a command in "C" give A, B, C.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (const auto& o : m_Options) add(o->GetCategory());
    for (const auto& c : m_Commands) add(c->category);
    return out;
}

DebugOption* DebugOptionContainer::FindOption(std::string_view label) const {
    // Labels are matched exactly and are not checked for duplicates when added, so the first one
    // registered wins. The container keeps ownership of the result; null means no match.
    for (const auto& o : m_Options)
        if (o->GetLabel() == label) return o.get();
    return nullptr;
}

DebugCommand* DebugOptionContainer::FindCommand(std::string_view label) const {
    for (const auto& c : m_Commands)
        if (c->label == label) return c.get();
    return nullptr;
}

}  // namespace engine
