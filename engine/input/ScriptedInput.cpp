/*
 * Builds a timeline of input events and hands it out one frame at a time. The chained calls append
 * to the frame the write cursor points at, and Wait or WriteAt moves that cursor. TakeFrame
 * removes the frame that is due, then advances the read count and pulls the cursor one back, so
 * the cursor keeps naming the same absolute frame until reading catches up with it.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/input/Finger.h"

namespace engine {

namespace {
InputEvent FingerEvent(InputEvent::Kind kind, int finger, vec2 position, bool hasPosition = true) {
    InputEvent e;
    e.kind = kind;
    e.source = static_cast<std::uint8_t>(FingerSource::Script);
    e.id = finger;
    e.position = position;
    e.hasPosition = hasPosition;
    return e;
}
InputEvent KeyEvent(InputEvent::Kind kind, Key key) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    e.hasPosition = false;
    return e;
}
}  // namespace

// The map key is absolute: with 5 frames taken and a cursor of 2, events go to key 7. Indexing
// creates the frame if it is missing, so call this only when an event is about to be added.
std::vector<InputEvent>& ScriptedInput::Current() { return m_Frames[m_Taken + m_Write]; }

ScriptedInput& ScriptedInput::Down(int finger, vec2 position) {
    Current().push_back(FingerEvent(InputEvent::Kind::FingerDown, finger, position));
    return *this;
}

ScriptedInput& ScriptedInput::Move(int finger, vec2 position) {
    Current().push_back(FingerEvent(InputEvent::Kind::FingerMove, finger, position));
    return *this;
}

ScriptedInput& ScriptedInput::Up(int finger) {
    // The zero vector is a filler; hasPosition false marks it as not to be read.
    Current().push_back(FingerEvent(InputEvent::Kind::FingerUp, finger, vec2(0), false));
    return *this;
}

ScriptedInput& ScriptedInput::Up(int finger, vec2 position) {
    Current().push_back(FingerEvent(InputEvent::Kind::FingerUp, finger, position));
    return *this;
}

ScriptedInput& ScriptedInput::KeyDown(Key key) {
    Current().push_back(KeyEvent(InputEvent::Kind::KeyDown, key));
    return *this;
}

ScriptedInput& ScriptedInput::KeyUp(Key key) {
    Current().push_back(KeyEvent(InputEvent::Kind::KeyUp, key));
    return *this;
}

ScriptedInput& ScriptedInput::Wait(int frames) {
    // A negative count is treated as 0, so the unsigned cursor cannot wrap around.
    m_Write += static_cast<std::uint64_t>(std::max(0, frames));
    return *this;
}

ScriptedInput& ScriptedInput::WriteAt(std::uint64_t framesAhead) {
    m_Write = framesAhead;
    return *this;
}

ScriptedInput& ScriptedInput::Tap(vec2 position, int finger) {
    return Down(finger, position).Wait().Up(finger, position).Wait();
}

// With 4 frames from x 0 to x 100, the down is on frame 0, moves to 25, 50, 75 and 100 on frames 1
// to 4, and the up on frame 5. A count below 1 becomes 1, which also keeps the division valid.
ScriptedInput& ScriptedInput::Swipe(int finger, vec2 from, vec2 to, int frames) {
    frames = std::max(1, frames);
    Down(finger, from);
    for (int i = 1; i <= frames; ++i) Wait().Move(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    return Wait().Up(finger, to).Wait();
}

ScriptedInput& ScriptedInput::Press(Key key) { return KeyDown(key).Wait().KeyUp(key).Wait(); }

// m_Taken is kept, since new keys are counted from it.
void ScriptedInput::Clear() {
    m_Frames.clear();
    m_Write = 0;
}

std::uint64_t ScriptedInput::GetPendingFrames() const {
    // With 5 frames taken and the last key at 7, this gives 3: frames 5, 6 and 7.
    return m_Frames.empty() ? 0 : m_Frames.rbegin()->first - m_Taken + 1;
}

void ScriptedInput::TakeFrame(std::vector<InputEvent>& out) {
    if (m_Frames.empty()) {
        // With no events left, trailing waits are dropped and the read count stands still, so the
        // next event written lands in the next frame read.
        m_Write = 0;
        return;
    }
    // Keys never fall below m_Taken, so the frame due can only be the first entry; a later first
    // key means this frame is empty.
    if (auto first = m_Frames.begin(); first->first == m_Taken) {
        for (InputEvent& e : first->second) out.push_back(e);
        m_Frames.erase(first);
    }
    ++m_Taken;
    // The cursor stops at 0, so a script that was overtaken writes to the next frame.
    if (m_Write > 0) --m_Write;
}

}  // namespace engine
