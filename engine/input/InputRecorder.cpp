/*
 * Writes finger and key happenings as text lines in the format InputScript reads. Open starts the
 * file, Begin writes the size line once, and Finger calls Begin itself if that has not happened.
 * With no file open, lines are dropped.
 */
#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/input/InputScript.h"

namespace engine {

InputRecorder::~InputRecorder() {
    if (m_File) std::fclose(m_File);
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    if (m_File) std::fclose(m_File);
    m_File = std::fopen(path.c_str(), "w");
    if (!m_File) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    m_Path = path;
    // A newly opened file needs a size line of its own.
    m_Begun = false;
    return true;
}

void InputRecorder::Begin(vec2 screenSize) {
    if (!m_File || m_Begun) return;
    m_Begun = true;
    m_Size = screenSize;
    WriteLine(InputScript::SizeLine(screenSize));
}

void InputRecorder::Finger(std::uint64_t frame, InputEvent::Kind kind, int finger, vec2 screenPosition, vec2 screenSize) {
    if (!m_Begun) Begin(screenSize);
    InputScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.finger = finger;
    // Back to window pixels from the top, measured against the size the recording began with.
    const vec2 scale = m_Size / glm::max(screenSize, vec2(1));
    // Example: recording began at 1000 x 2000 and the window is now 500 x 1000, so scale is 2; a
    // finger at (100, 250) from the bottom is written as x 200, y (1000 - 250) * 2 = 1500.
    e.position = vec2(screenPosition.x * scale.x, (screenSize.y - screenPosition.y) * scale.y);
    WriteLine(InputScript::EventLine(e));
}

void InputRecorder::KeyChange(std::uint64_t frame, InputEvent::Kind kind, Key key) {
    InputScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.key = key;
    WriteLine(InputScript::EventLine(e));
}

void InputRecorder::WriteLine(const std::string& line) {
    if (!m_File) return;
    std::fwrite(line.data(), 1, line.size(), m_File);
    std::fputc('\n', m_File);
    std::fflush(m_File);
}

}  // namespace engine
