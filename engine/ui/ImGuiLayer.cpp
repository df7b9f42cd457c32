#include "engine/ui/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2 (see engine/render/internal/GL.h)
#else
#include <epoxy/gl.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Sprite.h"
#include "engine/render/Window.h"
#include "engine/ui/internal/ImGuiFonts.h"

namespace engine {

namespace {
ImGuiContext* Ctx(void* p) { return static_cast<ImGuiContext*>(p); }

void ApplyStyle() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    // Finger-sized controls: the panel is used on phones as much as with a mouse.
    style.WindowRounding = 8;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
    style.WindowPadding = ImVec2(12, 12);
    style.FramePadding = ImVec2(10, 7);
    style.ItemSpacing = ImVec2(10, 8);
    style.ItemInnerSpacing = ImVec2(8, 6);
    style.ScrollbarSize = 22;
    style.GrabMinSize = 22;
    style.TouchExtraPadding = ImVec2(2, 2);
    style.Colors[ImGuiCol_WindowBg].w = 0.94f;
}

/// Re-uploads the back end's font texture from the atlas's one-byte pixels.
void ShrinkFontTexture(ImFontAtlas& atlas) {
#ifndef __EMSCRIPTEN__
    // The back end uploads the atlas as RGBA: white with the glyph in alpha, 8 MB of texture
    // memory for one byte of information a texel. The same texture takes the one-byte pixels
    // instead and reads them as (1, 1, 1, r), so what it samples is unchanged at a quarter of
    // the memory. WebGL 2 has no texture swizzle: the browser keeps the RGBA texture.
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(atlas.TexID));
    if (!texture || !atlas.TexPixelsAlpha8) return;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.TexWidth, atlas.TexHeight, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.TexPixelsAlpha8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    // One channel at a time: GLES 3.0 has the four swizzles but not the RGBA vector form.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
#else
    (void)atlas;
#endif
}
}  // namespace

ImGuiLayer& ImGuiLayer::Get() { return World::Current().Statics<ImGuiLayer>(); }

ImGuiLayer::ImGuiLayer() = default;

ImGuiLayer::~ImGuiLayer() {
    StopBackends();
    if (!m_Context) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(Ctx(m_Context));
    if (m_FrameOpen) ImGui::EndFrame();  // unlocks the shared font atlas
    m_FrameOpen = false;
    IM_DELETE(static_cast<ImDrawList*>(m_CanvasList));
    ImGui::DestroyContext(Ctx(m_Context));
    ImGui::SetCurrentContext(previous == Ctx(m_Context) ? nullptr : previous);
}

void ImGuiLayer::CreateContext() {
    ImFontAtlas& atlas = ui_internal::SharedFontAtlas();
    m_Context = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(Ctx(m_Context));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working folder
    io.LogFilename = nullptr;
    io.FontDefault = ui_internal::PanelFont();
    // Nobody renders headless, but draw lists should split past 64K vertices the same way.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ApplyStyle();
    m_CanvasList = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
}

void ImGuiLayer::StartBackends() {
    if (m_Backends || m_BackendsFailed) return;
    Window* window = Window::Get();
    if (!window) return;
    auto* sdlWindow = static_cast<SDL_Window*>(window->GetSDLWindow());
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, window->GetGLContext())) {
        m_BackendsFailed = true;
        Log::Error("UI: Dear ImGui's SDL2 back end did not start; the UI is not drawn");
        return;
    }
#ifdef __EMSCRIPTEN__
    const char* glslVersion = "#version 300 es";  // WebGL 2
#else
    const char* glslVersion = "#version 330 core";
#endif
    if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
        ImGui_ImplSDL2_Shutdown();
        m_BackendsFailed = true;
        Log::Error("UI: Dear ImGui's OpenGL3 back end did not start; the UI is not drawn");
        return;
    }
    m_Backends = true;
    void* context = m_Context;
    m_EventListener = window->AddEventListener([context](const SDL_Event& e) {
        ImGui::SetCurrentContext(Ctx(context));
        ImGui_ImplSDL2_ProcessEvent(&e);
    });
    m_ShutdownListener = window->AddShutdownListener([this] {
        m_ShutdownListener = -1;  // the window is running its shutdown list: leave it be
        SpriteLibrary::Current().ReleaseTextures();
        StopBackends();
    });
}

void ImGuiLayer::StopBackends() {
    if (Window* window = Window::Get()) {
        if (m_EventListener >= 0) window->RemoveEventListener(m_EventListener);
        if (m_ShutdownListener >= 0) window->RemoveShutdownListener(m_ShutdownListener);
    }
    m_EventListener = m_ShutdownListener = -1;
    if (!m_Backends) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(Ctx(m_Context));
    if (m_FrameOpen) ImGui::EndFrame();
    m_FrameOpen = false;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::SetCurrentContext(previous);
    m_Backends = false;
}

void ImGuiLayer::DropFontPixelsCopy() {
    // The back end has its GL copy of the atlas now: the RGBA copy on the CPU (8 MB) goes. The
    // one-byte copy stays, so another window's back end converts it again without rebuilding
    // the atlas (its glyphs stay as they are).
    ImFontAtlas& atlas = ui_internal::SharedFontAtlas();
    if (!atlas.TexPixelsRGBA32) return;
    ShrinkFontTexture(atlas);
    IM_FREE(atlas.TexPixelsRGBA32);
    atlas.TexPixelsRGBA32 = nullptr;
}

bool ImGuiLayer::StartFrame() {
    const std::uint64_t frame = Time::FrameCount();
    if (m_FrameOpen && frame == m_FrameNumber && m_Context) return true;
    if (!m_Context) CreateContext();
    ImGui::SetCurrentContext(Ctx(m_Context));
    if (m_FrameOpen) ImGui::EndFrame();  // last frame's, which nobody rendered
    m_FrameOpen = false;
    StartBackends();  // when there is a window
    ImGuiIO& io = ImGui::GetIO();
    if (m_Backends) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        DropFontPixelsCopy();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight()));
        io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
    }
    if (io.DisplaySize.x <= 0 || io.DisplaySize.y <= 0) io.DisplaySize = ImVec2(1, 1);  // a minimised window
    if (io.DeltaTime <= 0) io.DeltaTime = 1e-4f;
    ImGui::NewFrame();
    m_FrameOpen = true;
    m_FrameNumber = frame;
    return true;
}

void ImGuiLayer::ResetCanvasDrawList(int pixelWidth, int pixelHeight) {
    auto* list = static_cast<ImDrawList*>(m_CanvasList);
    if (!list) return;
    list->_ResetForNewFrame();
    list->PushTextureID(ui_internal::SharedFontAtlas().TexID);
    list->PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)));
}

void ImGuiLayer::RenderFrame() {
    if (!m_FrameOpen || !m_Context) return;
    ImGui::SetCurrentContext(Ctx(m_Context));
    ImGui::Render();
    m_FrameOpen = false;
    if (m_Backends) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiLayer::RenderDrawLists(void* const* drawLists, int count, int pixelWidth, int pixelHeight) {
    if (!m_Backends || count <= 0) return;
    ImGui::SetCurrentContext(Ctx(m_Context));
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = reinterpret_cast<ImDrawList**>(const_cast<void**>(drawLists));
    data.CmdListsCount = count;
    for (int i = 0; i < count; ++i) {
        data.TotalVtxCount += data.CmdLists[i]->VtxBuffer.Size;
        data.TotalIdxCount += data.CmdLists[i]->IdxBuffer.Size;
    }
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    data.FramebufferScale = ImVec2(1, 1);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
}

void* ImGuiLayer::GetCanvasDrawList() { return m_CanvasList; }

void* ImGuiLayer::GetPanelFont() { return ui_internal::PanelFont(); }

bool ImGuiLayer::WantsPointer() const {
    if (!m_Context) return false;
    ImGui::SetCurrentContext(Ctx(m_Context));
    return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
    if (!m_Context) return false;
    ImGui::SetCurrentContext(Ctx(m_Context));
    return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace engine
