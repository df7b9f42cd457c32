#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

/// A raw input happening, as the window reports it or as a script states it. Both go through
/// the same code in the input system.
struct InputEvent {
    enum class Kind : std::uint8_t { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, CancelAll };
    Kind kind = Kind::FingerMove;
    std::uint8_t source = 0;  // FingerSource
    bool hasPosition = true;
    std::int64_t id = 0;      // finger id within its source
    vec2 position{0};         // screen pixels, origin bottom-left, y up
    Key key = Key::Unknown;
};

/// Input written ahead of time, frame by frame, for tests and bots. The input system takes one
/// frame of it at the start of every frame, through the same path as window events.
///
///   Input::Script().Down(0, {540, 400}).Wait().Move(0, {640, 400}).Wait().Up(0);
///
/// Events go to the frame being written: the next frame the input system reads, until Wait()
/// moves on. The helpers (Tap, Swipe, Press) leave the script at the frame after their last.
class ScriptedInput {
public:
    ScriptedInput& Down(int finger, vec2 position);
    ScriptedInput& Move(int finger, vec2 position);
    /// Up where the finger last was.
    ScriptedInput& Up(int finger);
    ScriptedInput& Up(int finger, vec2 position);
    ScriptedInput& KeyDown(Key key);
    ScriptedInput& KeyUp(Key key);
    /// Later events happen `frames` frames later.
    ScriptedInput& Wait(int frames = 1);
    /// Later events happen `framesAhead` frames after the next frame read (0: in that frame).
    ScriptedInput& WriteAt(std::uint64_t framesAhead);

    /// Down on one frame, up on the next.
    ScriptedInput& Tap(vec2 position, int finger = 0);
    /// Down at `from`, then `frames` frames each moving an equal step towards `to`, then up at
    /// `to` on the frame after.
    ScriptedInput& Swipe(int finger, vec2 from, vec2 to, int frames);
    /// Key down on one frame, up on the next.
    ScriptedInput& Press(Key key);

    bool IsEmpty() const { return m_Frames.empty(); }
    /// Frames still holding events (including empty frames before them).
    std::uint64_t GetPendingFrames() const;
    void Clear();

    /// The input system's side: the events of the next frame (empty when nothing is scripted).
    void TakeFrame(std::vector<InputEvent>& out);

private:
    std::vector<InputEvent>& Current();
    // Only frames that hold events are kept, by their number counted from the first frame
    // read, so a script may name a frame far ahead (a line for frame 10^12) without the frames
    // before it taking memory.
    std::map<std::uint64_t, std::vector<InputEvent>> m_Frames;
    std::uint64_t m_Taken = 0;  // frames read so far
    std::uint64_t m_Write = 0;  // frame being written, relative to the next frame read
};

}  // namespace engine
