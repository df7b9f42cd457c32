#pragma once
// Input scripts on disk (--input; InputRecorder writes them for --record-input): JSON lines,
// one input happening per line.
//
//   {"size": [540, 960]}
//   {"frame": 120, "kind": "down", "finger": 0, "x": 270, "y": 700}
//   {"frame": 126, "kind": "move", "finger": 0, "x": 400, "y": 700}
//   {"frame": 127, "kind": "up", "finger": 0, "x": 400, "y": 700}
//   {"frame": 200, "kind": "key-down", "key": "Space"}
//
// Coordinates are window pixels with the origin at the top left, as the window reports them.
// The optional first line gives the size the script was written for; played on a screen of
// another size the coordinates scale with it. "frame" is the frame (1 for the first) in which
// the happening arrives; lines run in frame order, and lines of one frame apply in file order.
// An "up" may leave out x and y (the finger lifts where it is). Keys are named as `KeyName`
// writes them ("A", "Space", "F1").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

/// One line of an input script.
struct InputScriptEvent {
    std::uint64_t frame = 1;
    InputEvent::Kind kind = InputEvent::Kind::FingerDown;  // FingerDown, FingerMove, FingerUp, KeyDown or KeyUp
    int finger = 0;
    bool hasPosition = true;
    vec2 position{0};  // window pixels, origin top left
    Key key = Key::Unknown;
};

/// A parsed input script: the size it was written for (when it says) and its events in order.
class InputScript {
public:
    /// Reads JSON-lines text. False at the first bad line, with `error` naming it:
    /// "<source>:<line>: <what is wrong>".
    static bool Parse(std::string_view text, const std::string& source, InputScript& out, std::string& error);
    /// Parse() of a file's contents; a file that cannot be read is an error too.
    static bool Load(const std::string& path, InputScript& out, std::string& error);

    bool HasSize() const { return m_HasSize; }
    vec2 GetSize() const { return m_Size; }
    const std::vector<InputScriptEvent>& GetEvents() const { return m_Events; }

    /// Hands the events to `script` at their frames, `nextFrame` being the frame the script
    /// serves next (events of earlier frames come at once). Positions scale from the script's
    /// size to `screenSize` and turn into screen space (origin bottom left, y up).
    void Schedule(ScriptedInput& script, vec2 screenSize, std::uint64_t nextFrame) const;

    /// The lines of the format, for writers: no line break at the end.
    static std::string SizeLine(vec2 size);
    static std::string EventLine(const InputScriptEvent& event);

private:
    bool m_HasSize = false;
    vec2 m_Size{0};
    std::vector<InputScriptEvent> m_Events;
};

}  // namespace engine
