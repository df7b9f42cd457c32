// The input system's side of the window: SDL touch, mouse, keyboard and focus events become
// InputEvents. Only this file sees SDL.
#include <SDL.h>

#include "engine/input/InputSystem.h"

#include "engine/render/Window.h"

namespace engine {

namespace {

// The three ranges rely on SDL's codes and the Key enum both running without gaps: SDLK_a + 3
// becomes Key::A + 3, which is Key::D. Putting a value inside one of these runs in Key.h would
// shift the keys after it. Unlisted codes give Unknown, which OnWindowEvent drops.
Key MapKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        // The keypad's Enter shares Key::Return, so the game cannot tell the two apart.
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_MINUS: return Key::Minus;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        case SDLK_BACKQUOTE: return Key::Backquote;
        default: return Key::Unknown;
    }
}

// Source and id together identify a finger in FindBySource, so the mouse can use id 0 without
// clashing with a touch of the same id.
InputEvent FingerEvent(InputEvent::Kind kind, FingerSource source, std::int64_t id, vec2 position) {
    InputEvent e;
    e.kind = kind;
    e.source = static_cast<std::uint8_t>(source);
    e.id = id;
    e.position = position;
    return e;
}

}  // namespace

void InputSystem::AttachWindow() {
    Window* window = Window::Get();
    if (!window) return;
    // The listener holds a bare `this`, so it has to be removed before the system goes; the
    // destructor does that through DetachWindow.
    m_WindowListener = window->AddEventListener([this](const SDL_Event& e) { OnWindowEvent(&e); });
    m_WindowAttached = true;
}

void InputSystem::DetachWindow() {
    if (!m_WindowAttached) return;
    // The window may be gone before the input system, in which case there is no listener left to
    // remove.
    if (Window* window = Window::Get()) window->RemoveEventListener(m_WindowListener);
    m_WindowAttached = false;
}

// Runs while the window pumps its events. Fingers and keys are only queued here, for BeginFrame to
// apply in order, but the hover position changes at once. The untyped pointer keeps SDL out of the
// header.
void InputSystem::OnWindowEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    Window* window = Window::Get();
    // Ignoring the window also drops its focus loss, so switching away does not lift the fingers
    // of a running script.
    if (!window || m_WindowInputIgnored) return;
    const float width = static_cast<float>(window->GetWidth());
    const float height = static_cast<float>(window->GetHeight());
    // Mouse coordinates are in window points, which differ from drawable pixels on HiDPI screens.
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window->GetSDLWindow()), &pointsW, &pointsH);
    // A drawable 2000 pixels wide in a window of 1000 points gives 2. The fallback of 1 avoids
    // dividing by zero when the window reports no size.
    const float sx = pointsW > 0 ? width / static_cast<float>(pointsW) : 1.f;
    const float sy = pointsH > 0 ? height / static_cast<float>(pointsH) : 1.f;
    // Flips y as well, since the window counts from the top and the game from the bottom: with
    // height 1600 and sy 2, y = 100 becomes 1400.
    auto mouseToScreen = [&](int x, int y) { return vec2(static_cast<float>(x) * sx, height - static_cast<float>(y) * sy); };

    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse, which we read directly
            // SDL gives touches as fractions of the window, so they scale by the drawable size
            // without sx and sy: (0.25, 0.25) on 1080 x 1920 is (270, 1440).
            const vec2 p(e.tfinger.x * width, (1.f - e.tfinger.y) * height);
            const auto kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::FingerDown
                              : e.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                                       : InputEvent::Kind::FingerMove;
            QueueEvent(FingerEvent(kind, FingerSource::Touch, static_cast<std::int64_t>(e.tfinger.fingerId), p));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are skipped, as those touches already
            // arrive as fingers and would count twice. Of the buttons, only the left acts as a
            // finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            m_Mouse = mouseToScreen(e.button.x, e.button.y);
            m_HasMouse = true;
            QueueEvent(FingerEvent(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::FingerDown : InputEvent::Kind::FingerUp,
                                   FingerSource::Mouse, 0, m_Mouse));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            m_Mouse = mouseToScreen(e.motion.x, e.motion.y);
            m_HasMouse = true;
            // Without the left button a motion is just hover: it updates m_Mouse and makes no
            // finger event.
            if (e.motion.state & SDL_BUTTON_LMASK) QueueEvent(FingerEvent(InputEvent::Kind::FingerMove, FingerSource::Mouse, 0, m_Mouse));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            InputEvent k;
            k.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            k.key = MapKey(e.key.keysym.sym);
            k.hasPosition = false;
            if (k.key != Key::Unknown) QueueEvent(k);
            break;
        }
        case SDL_WINDOWEVENT:
            // Only the hover position is withdrawn; a drag in progress goes on, and the next
            // motion or left click sets the flag again.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) m_HasMouse = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Button and key releases outside the window never arrive: let everything go now.
                InputEvent cancel;
                cancel.kind = InputEvent::Kind::CancelAll;
                cancel.hasPosition = false;
                // Queued like the rest, so events that came before the focus loss are applied
                // first.
                QueueEvent(cancel);
            }
            break;
        default:
            break;
    }
}

}  // namespace engine
