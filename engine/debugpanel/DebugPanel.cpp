/*
 * Shows the registered containers in an ImGui window, passes edits to their options and runs their
 * commands. Render handles the opening key and tap, has Draw build the window when the panel is
 * open, and then tells the input system whether the pointer and keyboard belong to the panel.
 * Edits go through the Write methods of DebugOption, so its checks hold here too. Change
 * notifications from the containers put a time into m_ChangedAt, which DrawOption reads to
 * highlight a label. Until Initialize has run, Render ignores the key and the tap.
 */
#include "engine/debugpanel/DebugPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Color.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/debugpanel/DebugPanelStarter.h"
#include "engine/debugpanel/HtmlColor.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/ImGuiLayer.h"

namespace engine {

namespace {
constexpr float kHighlightSeconds = 1.f;  // an option that just changed glows this long

// Turns a step into the number of decimals to show: 0.1 gives 1, 0.001 gives 3 and 5 gives 0.
// Taking off 1e-9 keeps a logarithm that lands a hair above a whole number from being rounded up
// to one more digit. Steps that are not above zero, NaN included, get 2.
int DecimalsForStep(double step) {
    if (!(step > 0)) return 2;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

ImVec4 ToImVec4(const Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }

/// Runs a setter or command; what it throws is logged and the panel goes on.
template <class Fn>
void Guarded(const std::string& what, Fn&& fn) {
    // An exception that escaped in the middle of Draw would skip the PopID, End and PopFont calls
    // still due and leave ImGui's stacks unbalanced.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(e.what(), "in the debug panel, " + what);
    }
}
}  // namespace

DebugPanel::DebugPanel() = default;

// The listeners capture this, so they must come off containers that outlive the panel. Locking the
// weak pointer skips containers that are already gone.
DebugPanel::~DebugPanel() {
    // Systems go with their world, the input system before this one: nothing to tell it.
    for (const Subscription& s : m_Subscriptions)
        if (auto c = s.container.lock()) c->OnPropertyChanged().Remove(s.id);
}

DebugPanel& DebugPanel::Get() { return World::Current().GetSystem<DebugPanel>(); }

void DebugPanel::Initialize() {
    // A second run would build and add another engine container.
    if (m_Initialized) return;
    m_Initialized = true;
    // Set before the AddContainer call below, which compares against m_EngineOptions to decide the
    // position.
    m_EngineOptions = std::make_shared<DebugOptionContainer>("Engine");
    DebugOptionContainer& engineOptions = *m_EngineOptions;
    // Float options have no range of their own, so the setter keeps the scale from going below
    // zero: -1 is stored as 0.
    engineOptions.AddFloat("Engine", "Time Scale", [] { return Time::TimeScale(); }, [](float v) { Time::SetTimeScale(std::max(0.f, v)); }, 0.25f);
    engineOptions.AddCommand("Engine", "Reset Time Scale", [] { Time::SetTimeScale(1); });
    AddContainer(m_EngineOptions);
}

void DebugPanel::AddContainer(std::shared_ptr<DebugOptionContainer> container) {
    if (!container) return;
    // A container added twice would be drawn twice and would have two listeners.
    for (const auto& c : m_Containers)
        if (c == container) return;
    DebugOptionContainer* raw = container.get();
    // Unscaled time lets the highlight fade even when the time scale is 0. The key is the label
    // alone, so options with the same label in different containers light up together.
    const auto id = raw->OnPropertyChanged().Add([this](const std::string& label) { m_ChangedAt[label] = Time::UnscaledTimeSinceStart(); });
    m_Subscriptions.push_back({container, id});
    // The engine's own options stay last, below the game's.
    auto at = m_Containers.end();
    // Before Initialize there are no engine options and containers are simply appended; Initialize
    // then puts its own at the end. Later ones are inserted in front of it.
    if (container != m_EngineOptions && m_EngineOptions)
        at = std::find(m_Containers.begin(), m_Containers.end(), m_EngineOptions);
    m_Containers.insert(at, std::move(container));
}

void DebugPanel::RemoveContainer(const DebugOptionContainer& container) {
    for (auto it = m_Subscriptions.begin(); it != m_Subscriptions.end();) {
        auto c = it->container.lock();
        // Entries whose container no longer exists are cleared out in the same pass.
        if (!c || c.get() == &container) {
            if (c) c->OnPropertyChanged().Remove(it->id);
            it = m_Subscriptions.erase(it);
        } else {
            ++it;
        }
    }
    // Buffers are keyed by the option's address, so one left behind could be picked up by a new
    // option allocated at the same place.
    for (const auto& o : container.GetOptions()) m_Buffers.erase(o.get());
    // This comes last because it may drop the final reference to the container, whose options are
    // still read just above.
    std::erase_if(m_Containers, [&](const auto& c) { return c.get() == &container; });
}

// Containers are searched in display order, so a game option hides an engine option with the same
// label.
DebugOption* DebugPanel::FindOption(std::string_view label) const {
    for (const auto& c : m_Containers)
        if (DebugOption* o = c->FindOption(label)) return o;
    return nullptr;
}

// True means that the label was found, even if the command has nothing to run or threw an
// exception; false means no container has it.
bool DebugPanel::InvokeCommand(std::string_view label) const {
    for (const auto& c : m_Containers)
        if (DebugCommand* command = c->FindCommand(label)) {
            if (command->run) Guarded("command " + command->label, command->run);
            return true;
        }
    return false;
}

void DebugPanel::Open() { m_Open = true; }

void DebugPanel::Close() {
    m_Open = false;
    ReleaseCapture();
}

void DebugPanel::ReleaseCapture() {
    // Without this test, a panel that has not captured anything would clear capture flags it did
    // not set.
    if (!m_Capturing) return;
    m_Capturing = false;
    Input::System().SetPointerCapturedByOverlay(false);
    Input::System().SetKeyboardCapturedByOverlay(false);
}

float DebugPanel::GetSecondsSinceChange(const std::string& label) const {
    const auto it = m_ChangedAt.find(label);
    // A label that never changed reports a huge age, far past the highlight time, so callers need
    // no special case.
    if (it == m_ChangedAt.end()) return 1e9f;
    return static_cast<float>(Time::UnscaledTimeSinceStart() - it->second);
}

void DebugPanel::Render() {
    if (m_Initialized) {
        // F1 is left to ImGui while the panel holds the input and one of its fields wants the
        // keyboard.
        const bool keyToggle = Input::GetKeyDown(Key::F1) && !(m_Capturing && ImGuiLayer::Get().WantsKeyboard());
        // The tap is null when there is none to report, hence the test before the finger count.
        const TapGesture* tap = Input::System().GetTap();
        if (keyToggle || (tap && tap->fingerCount >= 3)) Toggle();
    }
    if (!m_Open || !Window::Get()) return;
    // When the layer cannot start a frame there is nothing to render, and the capture flags stay
    // as they were.
    if (!Draw()) return;
    ImGuiLayer& layer = ImGuiLayer::Get();
    layer.RenderFrame();
    // Fingers and keys that start on the panel are the panel's.
    InputSystem& input = Input::System();
    m_Capturing = true;
    input.SetPointerCapturedByOverlay(layer.WantsPointer());
    input.SetKeyboardCapturedByOverlay(layer.WantsKeyboard());
}

bool DebugPanel::Draw() {
    ImGuiLayer& layer = ImGuiLayer::Get();
    if (!layer.StartFrame()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    const float margin = std::round(io.DisplaySize.x * 0.03f);
    // The position and size are set only when the window appears, so the user can move and resize
    // it while it is open. A display 1000 wide gives a margin of 30 and a width of 940.
    ImGui::SetNextWindowPos(ImVec2(margin, margin), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 2 * margin, io.DisplaySize.y * 0.62f), ImGuiCond_Appearing);
    bool open = true;
    ImGui::PushFont(static_cast<ImFont*>(layer.GetPanelFont()));
    if (ImGui::Begin("Debug Options", &open, ImGuiWindowFlags_NoCollapse)) {
        if (m_Containers.empty()) ImGui::TextDisabled("No options registered.");
        for (const auto& container : m_Containers) {
            // The container's address enters the ID, so two containers can use the same category
            // name without sharing a header's state.
            ImGui::PushID(container.get());
            for (const std::string& category : container->GetCategories()) {
                // Skipping a closed category here, before its PushID, keeps the push and pop calls
                // paired.
                if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
                ImGui::PushID(category.c_str());
                // Filtering the full list for each category keeps registration order inside it,
                // with options above commands.
                for (const auto& option : container->GetOptions())
                    if (option->GetCategory() == category) DrawOption(*option);
                for (const auto& command : container->GetCommands()) {
                    if (command->category != category) continue;
                    // A width of -FLT_MIN stretches the button to the right edge. A command
                    // without a run function still gets a button, but pressing it does nothing.
                    if (ImGui::Button(command->label.c_str(), ImVec2(-FLT_MIN, 0)) && command->run)
                        Guarded("command " + command->label, command->run);
                }
                ImGui::PopID();
            }
            ImGui::PopID();
        }
    }
    // ImGui requires End after every Begin, even one that returned false, so this stays outside
    // the if.
    ImGui::End();
    ImGui::PopFont();
    if (!open) Close();
    return true;
}

void DebugPanel::DrawOption(DebugOption& option) {
    // The widgets below reuse names such as "##value" for every option; the address keeps their
    // IDs apart.
    ImGui::PushID(&option);
    // Held in a variable so that the colour push and its pop always agree.
    const bool fresh = GetSecondsSinceChange(option.GetLabel()) < kHighlightSeconds;
    if (fresh) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.f, 0.85f, 0.35f, 1.f));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(option.GetLabel().c_str());
    if (fresh) ImGui::PopStyleColor();
    ImGui::SameLine(ImGui::GetContentRegionAvail().x * 0.45f);
    ImGui::SetNextItemWidth(-FLT_MIN);
    const std::string what = "option " + option.GetLabel();

    switch (option.GetKind()) {
        case DebugOptionKind::Int: {
            int v = static_cast<int>(option.ReadInt());
            // v is a fresh copy on each draw and is written only on Enter or a step button, so
            // half-typed numbers never reach the setter. The field does not limit the input;
            // WriteInt clamps it, and the next draw shows what the getter returns.
            if (ImGui::InputInt("##value", &v, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) Guarded(what, [&] { option.WriteInt(v); });
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%lld .. %lld", static_cast<long long>(option.GetMin()), static_cast<long long>(option.GetMax()));
            break;
        }
        case DebugOptionKind::UInt: {
            auto v = static_cast<ImU32>(option.ReadInt());
            const auto step = static_cast<ImU32>(option.GetStep());
            const ImU32 fast = step * 10;
            // ImGui uses the fast step, ten times the normal one, when Ctrl is held on a step
            // button.
            if (ImGui::InputScalar("##value", ImGuiDataType_U32, &v, &step, &fast, "%u", ImGuiInputTextFlags_EnterReturnsTrue))
                Guarded(what, [&] { option.WriteInt(v); });
            break;
        }
        case DebugOptionKind::Float: {
            auto v = static_cast<float>(option.ReadFloat());
            const auto step = static_cast<float>(option.GetStep());
            char format[16];
            // Builds a format from the step: 0.1 needs one decimal and gives "%.1f".
            std::snprintf(format, sizeof format, "%%.%df", DecimalsForStep(option.GetStep()));
            if (ImGui::InputFloat("##value", &v, step, step * 10, format, ImGuiInputTextFlags_EnterReturnsTrue))
                Guarded(what, [&] { option.WriteFloat(v); });
            break;
        }
        case DebugOptionKind::Bool: {
            bool v = option.ReadBool();
            if (ImGui::Checkbox("##value", &v)) Guarded(what, [&] { option.WriteBool(v); });
            break;
        }
        case DebugOptionKind::ColorText: {
            // The text must outlast a single draw, because ImGui edits it in place, so each option
            // has its own buffer, created on first use.
            EditBuffer& buffer = m_Buffers[&option];
            if (!buffer.editing) {  // not being typed into: show the current value
                const std::string now = option.ReadText();
                std::snprintf(buffer.text, sizeof buffer.text, "%s", now.c_str());
            }
            // Text that is not a colour, such as one still being typed, gives a fully transparent
            // swatch.
            const Color swatch = ParseHtmlColor(buffer.text).value_or(Color(0, 0, 0, 0));
            ImVec4 pick = ToImVec4(swatch);
            if (ImGui::ColorButton("##swatch", pick, ImGuiColorEditFlags_AlphaPreviewHalf)) ImGui::OpenPopup("##picker");
            if (ImGui::BeginPopup("##picker")) {
                if (ImGui::ColorPicker4("##pick", &pick.x, ImGuiColorEditFlags_AlphaBar)) {
                    const std::string hex = Color(pick.x, pick.y, pick.z, pick.w).ToHexRGBA();
                    // The alpha digits are dropped when the colour is opaque: "FFF4D6FF" is
                    // written as "FFF4D6". The picker reports each change, so the setter runs
                    // repeatedly during a drag.
                    Guarded(what, [&] { option.WriteText(pick.w >= 1.f ? hex.substr(0, 6) : hex); });
                }
                ImGui::EndPopup();
            }
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Hex digits with or without "#", or a colour name: the option decides what it takes.
            const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CharsNoBlank | ImGuiInputTextFlags_EnterReturnsTrue;
            // The size 17 is the 16 characters WriteText accepts plus the terminator. Leaving the
            // field after an edit commits the text just as Enter does.
            if (ImGui::InputText("##text", buffer.text, 17, flags) || ImGui::IsItemDeactivatedAfterEdit())
                Guarded(what, [&] { option.WriteText(buffer.text); });
            // IsItemActive refers to the last widget, so this must directly follow the text field.
            // Once it turns false, the next draw reloads the buffer from the getter, which also
            // replaces any text the option refused.
            buffer.editing = ImGui::IsItemActive();
            break;
        }
    }
    ImGui::PopID();
}

}  // namespace engine

namespace engine {
namespace {
// The returned reference is dropped; the call is made for its effect on the world. The config
// parameter is unused and stays unnamed.
void AddDebugPanel(World& world, const AppConfig&) { world.GetSystem<DebugPanel>(); }
}  // namespace
RS_ENGINE_MODULE("debugpanel", &AddDebugPanel)
}  // namespace engine
