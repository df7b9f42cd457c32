#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

/// Keyboard keys the game and its tools test for. SDL key codes are mapped onto these inside the
/// input system, so game code never sees SDL.
enum class Key : std::uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, Comma, Period, Slash, Backquote,
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// "A", "F1", "Space" ...; "Unknown" for anything else.
std::string_view KeyName(Key key);
/// The key of a name as KeyName writes it (case-insensitive); Key::Unknown when there is none.
Key KeyFromName(std::string_view name);

}  // namespace engine
