#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"  // InputEvent

namespace engine {

/// Writes the input a run receives as an input script (InputScript.h; --record-input), one line per happening,
/// flushed as it goes so a run that is killed still leaves what it got.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Creates (truncates) the file; false with `error` when it cannot.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_File != nullptr; }
    /// Writes the size line; later positions are written relative to this size, so a window
    /// resized during the recording still replays where the player touched.
    void Begin(vec2 screenSize);
    /// One happening of `frame`, `screenPosition` in screen space (origin bottom left).
    void Finger(std::uint64_t frame, InputEvent::Kind kind, int finger, vec2 screenPosition, vec2 screenSize);
    void KeyChange(std::uint64_t frame, InputEvent::Kind kind, Key key);

private:
    void WriteLine(const std::string& line);
    std::FILE* m_File = nullptr;
    std::string m_Path;
    vec2 m_Size{0};
    bool m_Begun = false;
};

}  // namespace engine
