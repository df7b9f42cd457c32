/*
 * Checks and parses JSON text, and renders values and names for messages. ParseJsonText first runs
 * ScanText over the raw characters, so that excessive nesting and numbers beyond double range are
 * refused before the library builds a tree. It then turns exceptions from the parse into one short
 * line. Excerpt and NameForMessage both rely on Quote for escaping and for cutting long text.
 * Nothing is kept between calls.
 */
#include "engine/serialize/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace engine {

namespace {

/// "line 3, column 14" of a byte offset.
std::string Where(std::string_view text, std::size_t offset) {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

/// Whether a number token lies beyond double range (the library throws on those). Only long
/// tokens and tokens with an exponent can.
bool IsBeyondDouble(std::string_view token) {
    // The largest double has 309 digits, so a token under 300 characters without an exponent
    // cannot overflow. 1e400 becomes infinity and is refused, while 1e-400 underflows and passes.
    const bool exponent = token.find_first_of("eE") != std::string_view::npos;
    if (!exponent && token.size() < 300) return false;
    // strtod needs a terminating NUL, which a view into the text does not have.
    const std::string copy(token);
    return std::isinf(std::strtod(copy.c_str(), nullptr));
}

/// The checks made on the text before the library builds a tree: nesting depth and number
/// range. Strings are skipped (brackets and digits inside them are text).
bool ScanText(std::string_view text, std::string& problem) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character too, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                problem = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels (at " + Where(text, i) + ")";
                return false;
            }
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below zero; the library's parse then
            // rejects the text at that bracket.
            --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the longest run of number characters without checking its grammar; a run such
            // as 1-2 is left for the parser to refuse.
            std::size_t end = i;
            while (end < text.size() && IsNumberChar(text[end])) ++end;
            const std::string_view token = text.substr(i, end - i);
            if (IsBeyondDouble(token)) {
                problem = "the number " + std::string(token.substr(0, 24)) + (token.size() > 24 ? "..." : "") +
                          " is out of range (at " + Where(text, i) + ")";
                return false;
            }
            // The token holds at least the character at i, so this never steps back, and the
            // loop's own increment lands just after the token.
            i = end - 1;
        }
    }
    return true;
}

/// The library's message without its code, and with the text it last read cut short.
std::string ShortMessage(const char* what) {
    std::string message = what;
    if (message.rfind("[json.exception.", 0) == 0)
        if (const std::size_t close = message.find("] "); close != std::string::npos) message.erase(0, close + 2);
    constexpr std::string_view kLastRead = "last read: '";
    if (const std::size_t at = message.find(kLastRead); at != std::string::npos) {
        const std::size_t token = at + kLastRead.size();
        // The 41 allows 40 characters and the closing quote. A cut also drops whatever followed
        // the token.
        if (message.size() > token + 41) message = message.substr(0, token + 40) + "...'";
    }
    if (message.size() > 200) message = message.substr(0, 200) + "...";
    return message;
}

void AppendExcerpt(const Json& j, std::string& out, std::size_t limit) {
    switch (j.type()) {
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : j) {
                // The limit applies to the whole output, nested values included, and is tested
                // before each element, so the result can run a little over. [1,2,3] with a limit
                // of 4 gives [1,2,...].
                if (out.size() >= limit) {
                    out += first ? "..." : ",...";
                    break;
                }
                if (!first) out += ',';
                first = false;
                AppendExcerpt(e, out, limit);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (out.size() >= limit) {
                    out += first ? "..." : ",...";
                    break;
                }
                if (!first) out += ',';
                first = false;
                // The size was below the limit at the check above and the comma adds only one, so
                // this subtraction cannot wrap.
                out += Quote(it.key(), limit - out.size()) + ':';
                AppendExcerpt(it.value(), out, limit);
            }
            out += '}';
            return;
        }
        // After a key and its colon the output may already be past the limit, hence the guard
        // against unsigned wrap-around.
        case Json::value_t::string: out += Quote(j.get_ref<const std::string&>(), limit > out.size() ? limit - out.size() : 0); return;
        default: out += j.dump(); return;  // numbers, booleans and null are short
    }
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& problem) {
    // A text refused by the scan leaves `out` as it was.
    if (!ScanText(text, problem)) return false;
    try {
        out = Json::parse(text.data(), text.data() + text.size());
        return true;
    } catch (const Json::exception& e) {
        problem = "not valid JSON: " + ShortMessage(e.what());
    } catch (const std::bad_alloc&) {
        problem = "too large to read (out of memory)";
    } catch (const std::exception& e) {
        // Must stay the last handler, since both types caught above derive from std::exception.
        problem = "cannot be read: " + ShortMessage(e.what());
    }
    // A parse that throws assigns nothing, so without this `out` would still hold its earlier
    // value.
    out = Json();
    return false;
}

std::string Excerpt(const Json& value, std::size_t maxChars) {
    std::string out;
    AppendExcerpt(value, out, maxChars);
    return out;
}

std::string Quote(std::string_view text, std::size_t maxChars) {
    std::size_t keep = std::min(text.size(), maxChars);
    // Never cut inside a UTF-8 sequence.
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    // The replace handler substitutes invalid UTF-8, where the default one would throw. The limit
    // was applied to unescaped bytes, so escapes can make the result longer.
    std::string quoted = Json(std::string(text.substr(0, keep))).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (keep < text.size()) quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

std::string NameForMessage(std::string_view name, std::size_t maxChars) {
    bool plain = name.size() <= maxChars;
    // The cast keeps the bytes of UTF-8 characters, negative where char is signed, from being
    // taken for control characters.
    for (const char c : name) plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
    return plain ? std::string(name) : Quote(name, maxChars);
}

}  // namespace engine
