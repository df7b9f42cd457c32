#pragma once
#include <cstdint>

namespace engine {

/// The one Dear ImGui context of a world and its frame. The canvas draws its own draw list
/// through it (Render order 100) and the debug panel draws its window into the same frame
/// (order 200). With a window it owns ImGui's SDL2 and OpenGL3 back ends, made on first use
/// and shut down by the window's shutdown notification while the GL context still exists.
/// Headless it runs ImGui without back ends (tests build draw lists that way); the shared font
/// atlas gives text metrics either way.
///
/// ImGui types stay out of this header: the few accessors hand out `void*` that the module's
/// own code casts back.
class ImGuiLayer {
public:
    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// The current world's layer.
    static ImGuiLayer& Get();

    /// Starts this frame's ImGui frame, once per world frame (later calls in the same frame
    /// return true at once). Ends a previous frame that nobody rendered. False when ImGui cannot
    /// run (it never fails with a valid font atlas).
    bool StartFrame();
    bool IsFrameStarted() const { return m_FrameOpen; }
    /// Ends the frame and draws ImGui's windows with GL when there is a window; headless it
    /// only ends the frame.
    void RenderFrame();
    /// A GL renderer is running (there is a window and the back ends started).
    bool HasRenderer() const { return m_Backends; }

    /// Draws ImDrawList objects now with the GL back end (no-op headless). `pixelWidth` and
    /// `pixelHeight` are the drawable size the lists were built for.
    void RenderDrawLists(void* const* drawLists, int count, int pixelWidth, int pixelHeight);
    /// The canvas's draw list (an ImDrawList*).
    void* GetCanvasDrawList();
    /// Empties the canvas's draw list for a new build (needs a started frame).
    void ResetCanvasDrawList(int pixelWidth, int pixelHeight);
    /// The font the debug panel uses (an ImFont*).
    void* GetPanelFont();
    /// ImGui wants the mouse or keyboard this frame (a tool window is under the pointer).
    bool WantsPointer() const;
    bool WantsKeyboard() const;

private:
    void CreateContext();
    static void DropFontPixelsCopy();
    void StartBackends();
    void StopBackends();

    void* m_Context = nullptr;     // ImGuiContext*
    void* m_CanvasList = nullptr;  // ImDrawList*
    std::uint64_t m_FrameNumber = 0;
    bool m_FrameOpen = false;
    bool m_Backends = false;
    bool m_BackendsFailed = false;
    int m_EventListener = -1;
    int m_ShutdownListener = -1;
};

}  // namespace engine
