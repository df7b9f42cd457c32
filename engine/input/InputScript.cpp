/*
 * Turns input scripts, one JSON object per line, into a list of events, and events back into
 * lines. Load reads a file and hands it to Parse, which checks each line through LineReader and
 * stops at the first bad one with a source and line number. Events keep the script's own pixels,
 * with y measured down from the top; Schedule scales them to the current screen, flips y and
 * queues them on a ScriptedInput. SizeLine and EventLine produce the same format for recording.
 */
#include "engine/input/InputScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/serialize/JsonText.h"

namespace engine {

namespace {

struct KindName {
    InputEvent::Kind kind;
    std::string_view name;
};
// Used in both directions, by KindToName for writing and ReadKind for reading, so a name changed
// here changes both. The message in ReadKind lists the names separately.
constexpr std::array<KindName, 5> kKinds = {{
    {InputEvent::Kind::FingerDown, "down"},
    {InputEvent::Kind::FingerMove, "move"},
    {InputEvent::Kind::FingerUp, "up"},
    {InputEvent::Kind::KeyDown, "key-down"},
    {InputEvent::Kind::KeyUp, "key-up"},
}};

std::string_view KindToName(InputEvent::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    // Reached by a kind outside the table, such as CancelAll; ReadKind does not accept this text
    // back.
    return "?";
}

bool IsKeyKind(InputEvent::Kind kind) { return kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp; }

/// A coordinate as a person would write it: whole pixels without a fraction, others with the
/// fewest digits that read back as the same float.
std::string Number(float v) {
    // The 1e7 bound keeps the cast within even a 32-bit long. 12.0 becomes "12", while 12.5 goes
    // on to to_chars.
    if (std::abs(v) < 1e7f && v == std::round(v)) return std::to_string(static_cast<long>(v));
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

/// Reads one line; false with `problem` set when it is not a valid line.
class LineReader {
public:
    LineReader(const Json& json, std::string& problem) : m_Json(json), m_Problem(problem) {}

    bool ReadSize(vec2& size) {
        const Json& s = m_Json["size"];
        // The caller has already found "size"; requiring a single key rejects a line that mixes it
        // with event fields. Both sides must be above zero because Schedule divides by them.
        if (m_Json.size() != 1 || !s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() || !(s[0].get<double>() > 0) ||
            !(s[1].get<double>() > 0) || s[0].get<double>() > 1e5 || s[1].get<double>() > 1e5)
            return Fail("a size line is {\"size\": [width, height]} in pixels");
        size = vec2(s[0].get<float>(), s[1].get<float>());
        return true;
    }

    bool ReadEvent(InputScriptEvent& e) {
        // Checked first so that a misspelt key is named: "knd" is reported as unknown rather than
        // as a missing "kind".
        for (auto it = m_Json.begin(); it != m_Json.end(); ++it)
            if (!IsKnownKey(it.key())) return Fail("unknown key \"" + it.key() + "\"");
        if (!ReadFrame(e.frame) || !ReadKind(e.kind)) return false;
        if (IsKeyKind(e.kind)) {
            if (m_Json.contains("finger") || m_Json.contains("x") || m_Json.contains("y"))
                return Fail("a key line has \"key\", not \"finger\", \"x\" or \"y\"");
            e.hasPosition = false;
            return ReadKey(e.key);
        }
        if (m_Json.contains("key")) return Fail("a finger line has \"finger\", \"x\" and \"y\", not \"key\"");
        if (!ReadFinger(e.finger)) return false;
        const bool hasX = m_Json.contains("x"), hasY = m_Json.contains("y");
        // Only an "up" line may leave out both coordinates, and Schedule then lifts the finger
        // without giving a position. A single coordinate is an error for all finger kinds.
        if (!hasX && !hasY && e.kind == InputEvent::Kind::FingerUp) {
            e.hasPosition = false;
            return true;
        }
        if (!hasX || !hasY) return Fail(std::string("a \"") + std::string(KindToName(e.kind)) + "\" line needs \"x\" and \"y\"");
        return ReadCoordinate("x", e.position.x) && ReadCoordinate("y", e.position.y);
    }

private:
    static bool IsKnownKey(const std::string& key) {
        for (const char* k : {"frame", "kind", "finger", "x", "y", "key"})
            if (key == k) return true;
        return false;
    }

    bool Fail(std::string problem) {
        m_Problem = std::move(problem);
        return false;
    }

    bool ReadFrame(std::uint64_t& frame) {
        const auto it = m_Json.find("frame");
        if (it == m_Json.end()) return Fail("no \"frame\"");
        // Compared as a signed number so that -3 is refused instead of wrapping to a huge unsigned
        // frame.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 1) return Fail("\"frame\" is a whole number from 1 (the first frame)");
        frame = it->get<std::uint64_t>();
        return true;
    }

    bool ReadKind(InputEvent::Kind& kind) {
        const auto it = m_Json.find("kind");
        if (it == m_Json.end()) return Fail("no \"kind\"");
        if (it->is_string())
            for (const KindName& k : kKinds)
                if (it->get<std::string>() == k.name) {
                    kind = k.kind;
                    return true;
                }
        return Fail("\"kind\" is one of down, move, up, key-down, key-up (got " + Excerpt(*it) + ")");
    }

    bool ReadFinger(int& finger) {
        const auto it = m_Json.find("finger");
        if (it == m_Json.end()) return Fail("no \"finger\"");
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 1000)
            return Fail("\"finger\" is a whole number from 0 (got " + Excerpt(*it) + ")");
        finger = it->get<int>();
        return true;
    }

    bool ReadCoordinate(const char* name, float& out) {
        const Json& v = m_Json[name];
        // Negative and off-screen positions are accepted, up to a million pixels either way.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 1e6)
            return Fail(std::string("\"") + name + "\" is a number of pixels (got " + Excerpt(v) + ")");
        out = v.get<float>();
        return true;
    }

    bool ReadKey(Key& key) {
        const auto it = m_Json.find("key");
        if (it == m_Json.end()) return Fail("no \"key\"");
        // A value that is not a string becomes Key::Unknown, so it shares the error for an
        // unrecognised name.
        key = it->is_string() ? KeyFromName(it->get<std::string>()) : Key::Unknown;
        if (key == Key::Unknown) return Fail("\"key\" names a key such as \"A\", \"Space\" or \"F1\" (got " + Excerpt(*it) + ")");
        return true;
    }

    // Both are references into the caller, so the parsed line and the problem string must outlive
    // the reader.
    const Json& m_Json;
    std::string& m_Problem;
};

/// The part of a JSON parser's message that helps a person: "column 12: syntax error ...".
std::string ParseProblem(std::string problem) {
    constexpr std::string_view kPrefix = "not valid JSON: ";
    if (problem.rfind(kPrefix, 0) == 0) problem.erase(0, kPrefix.size());
    return "not a JSON line (" + problem + ")";
}

}  // namespace

bool InputScript::Parse(std::string_view text, const std::string& source, InputScript& out, std::string& error) {
    // The result is cleared first and filled line by line, so after a failure it still holds the
    // events read before the bad line.
    out = InputScript{};
    std::size_t lineNumber = 0;
    bool anyLine = false;
    std::uint64_t lastFrame = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, end + 1 would wrap to 0 and the same text would be read forever,
        // hence the separate case.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are skipped after being counted, so reported line numbers match those in an
        // editor.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

        auto fail = [&](const std::string& problem) {
            error = source + ":" + std::to_string(lineNumber) + ": " + problem;
            return false;
        };
        Json json;
        if (std::string problem; !ParseJsonText(line, json, problem)) return fail(ParseProblem(std::move(problem)));
        if (!json.is_object()) return fail("each line is one JSON object");
        std::string problem;
        LineReader reader(json, problem);
        if (json.contains("size")) {
            // The size line sets anyLine as well, so a second size line is refused just like one
            // that follows an event.
            if (anyLine) return fail("the size line comes first, before every event");
            if (!reader.ReadSize(out.m_Size)) return fail(problem);
            out.m_HasSize = true;
            anyLine = true;
            continue;
        }
        anyLine = true;
        InputScriptEvent e;
        if (!reader.ReadEvent(e)) return fail(problem);
        // Equal frames are allowed, so several happenings can share one: 5, 5, 7 passes, 7, 5
        // fails.
        if (e.frame < lastFrame)
            return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame) + ": lines run in frame order");
        lastFrame = e.frame;
        out.m_Events.push_back(e);
    }
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    const std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) {
        // The error_code overload does not throw; the lookup only decides the wording of the
        // message.
        std::error_code ec;
        error = "cannot read " + path + (std::filesystem::exists(path, ec) ? "" : " (no such file)");
        return false;
    }
    return Parse(*text, path, out, error);
}

void InputScript::Schedule(ScriptedInput& script, vec2 screenSize, std::uint64_t nextFrame) const {
    // Without a size line the coordinates are taken as pixels of the current screen.
    const vec2 scale = m_HasSize ? screenSize / m_Size : vec2(1);
    for (const InputScriptEvent& e : m_Events) {
        // With nextFrame 10, an event of frame 25 gets offset 15. One of frame 4 gets 0, as the
        // unsigned subtraction would otherwise wrap.
        script.WriteAt(e.frame > nextFrame ? e.frame - nextFrame : 0);
        // Example: a script made at 1000 x 2000 and a 500 x 1000 screen give scale 0.5, so (200,
        // 1500) from the top becomes x 100, y 1000 - 750 = 250 from the bottom.
        const vec2 p(e.position.x * scale.x, screenSize.y - e.position.y * scale.y);
        switch (e.kind) {
            case InputEvent::Kind::FingerDown: script.Down(e.finger, p); break;
            case InputEvent::Kind::FingerMove: script.Move(e.finger, p); break;
            case InputEvent::Kind::FingerUp:
                if (e.hasPosition) script.Up(e.finger, p);
                else script.Up(e.finger);
                break;
            case InputEvent::Kind::KeyDown: script.KeyDown(e.key); break;
            case InputEvent::Kind::KeyUp: script.KeyUp(e.key); break;
            // Parse cannot produce this kind, since kKinds has no name for it.
            case InputEvent::Kind::CancelAll: break;
        }
    }
    // Leaves the write offset at 0 rather than at that of the last event.
    script.WriteAt(0);
}

std::string InputScript::SizeLine(vec2 size) { return "{\"size\": [" + Number(size.x) + ", " + Number(size.y) + "]}"; }

std::string InputScript::EventLine(const InputScriptEvent& e) {
    std::string line = "{\"frame\": " + std::to_string(e.frame) + ", \"kind\": \"" + std::string(KindToName(e.kind)) + "\"";
    // Key lines end here because ReadEvent refuses a finger or coordinates on them.
    if (IsKeyKind(e.kind)) return line + ", \"key\": \"" + std::string(KeyName(e.key)) + "\"}";
    line += ", \"finger\": " + std::to_string(e.finger);
    if (e.hasPosition) line += ", \"x\": " + Number(e.position.x) + ", \"y\": " + Number(e.position.y);
    return line + "}";
}

}  // namespace engine
