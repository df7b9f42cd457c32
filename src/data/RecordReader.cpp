/*
 * Fills a record from JSON text one field at a time, noting a value that fails instead of giving
 * up on the text. ReadRecordFields rewrites numbers too large for a double, parses the result and
 * hands the object to a Walker, which descends through nested records and lists of records and
 * gives other values to TryRead. A value that fails there is tried again from the matching place
 * in the fallback. FallbackJson splits the paths that Walker builds, so both must agree on their
 * syntax.
 */
#include "data/RecordReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/serialize/Json.h"

namespace Vorlek::Data {

namespace {

// A number too large for a double stops the JSON parser with an error for the whole text. Such
// numbers are rewritten as strings carrying this marker first, so that only their field is lost.
constexpr std::string_view kBeyondRange = "\x01number beyond range:";

// On overflow strtod returns an infinity, so 1e400 gives true, while 1e-400 comes out at or near
// zero and gives false. The end pointer rules out a token with no number in it, such as a lone
// minus.
bool IsBeyondDouble(const std::string& token) {
    char* end = nullptr;
    const double d = std::strtod(token.c_str(), &end);
    return end != token.c_str() && std::isinf(d);
}

bool IsNumberChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

std::string MarkNumbersBeyondRange(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            // An escaped character is copied together with its backslash; otherwise the quote in
            // \" would seem to end the string and digits after it would be taken for numbers.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i + 1;
            while (j < text.size() && IsNumberChar(text[j])) ++j;
            const std::string token = text.substr(i, j - i);
            // The token holds only digits, signs, points and exponents: safe inside a string.
            if (IsBeyondDouble(token)) out += "\"\\u0001number beyond range:" + token + "\"";
            else out += token;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool IsBeyondRangeMarker(const engine::Json& j) {
    return j.is_string() && j.get_ref<const std::string&>().compare(0, kBeyondRange.size(), kBeyondRange) == 0;
}

/// The number a marker stands for, cut short for messages (it may have hundreds of digits).
std::string MarkedNumber(const engine::Json& j) {
    const std::string number = j.get_ref<const std::string&>().substr(kBeyondRange.size());
    return number.size() > 24 ? number.substr(0, 24) + "..." : number;
}

/// Reads one value; on failure the value is left as it was and `reason` says why.
bool TryRead(const engine::TypeInfo& type, void* value, const engine::Json& j, std::string& reason, std::size_t maxListLength) {
    if (IsBeyondRangeMarker(j)) {
        reason = MarkedNumber(j) + " is beyond the range of any number";
        return false;
    }
    // The snapshot has to be taken before ReadValue, which writes into the value in place.
    engine::WriteContext wctx;
    const engine::Json before = engine::WriteValue(type, value, wctx);
    engine::ContentReport report;
    engine::ReadContext ctx(report, "record");
    ctx.strictFields = false;
    ctx.maxListLength = maxListLength;
    engine::ReadValue(type, value, j, ctx, "");
    if (!ctx.HasErrors()) return true;
    reason = report.GetErrors().front().message;
    // A list may have been read in part: put back what was there.
    engine::ContentReport ignored;
    engine::ReadContext restore(ignored, "record");
    restore.strictFields = false;
    engine::ReadValue(type, value, before, restore, "");
    return false;
}

// Walks the class description and the JSON in step: Record visits the fields of one record, Field
// handles one value and calls Record again for a nested one. Problems and counts gather in the
// caller's result, which must outlive the walker.
class Walker {
public:
    Walker(RecordReadResult& result, std::size_t maxListLength) : m_Result(result), m_MaxListLength(maxListLength) {}

    void Record(const engine::ClassInfo& cls, void* self, const engine::Json& j, const engine::Json* fallback, const std::string& prefix) {
        cls.ForEachField(self, [&](const engine::FieldInfo& f, void* value) {
            const std::string name(f.name);
            const auto it = j.find(name);
            // A missing key is counted without asking the fallback, and a missing nested record
            // counts once, not once for each field inside it.
            if (it == j.end()) {
                ++m_Result.missingFields;
                return;
            }
            const engine::Json* fb = fallback && fallback->is_object() && fallback->contains(name) ? &(*fallback)[name] : nullptr;
            Field(*f.type, value, *it, fb, prefix + name);
        });
    }

private:
    void Field(const engine::TypeInfo& type, void* value, const engine::Json& j, const engine::Json* fallback, const std::string& path) {
        // A record whose JSON is not an object, or a list whose JSON is not an array, passes both
        // branches and goes to TryRead as a single value, so it gives at most one problem.
        if (type.kind == engine::TypeKind::Record && j.is_object()) {
            Record(*type.recordClass(), value, j, fallback, path + ".");
            return;
        }
        if (type.kind == engine::TypeKind::List && j.is_array() && type.element()->kind == engine::TypeKind::Record) {
            if (j.size() > m_MaxListLength) {
                m_Result.problems.push_back({path, "a list of " + std::to_string(j.size()) + " items is longer than the " +
                                                       std::to_string(m_MaxListLength) + " allowed here", false});
                return;
            }
            // The list takes the text's length before its entries are read, since listAt needs the
            // slots to exist; an entry that fails keeps its slot.
            type.listResize(value, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                Field(*type.element(), type.listAt(value, i), j[i], MatchEntry(fallback, j[i], i), path + "[" + std::to_string(i) + "]");
            return;
        }
        std::string reason;
        if (TryRead(type, value, j, reason, m_MaxListLength)) return;
        std::string ignored;
        // The fallback's own failure is dropped: the problem reports why the text's value failed.
        const bool fromFallback = fallback && TryRead(type, value, *fallback, ignored, m_MaxListLength);
        m_Result.problems.push_back({path, reason, fromFallback});
    }

    /// The fallback's entry for the list entry `entry`: the one with the same "m_Id" when the
    /// entry has one (lists of upgrades may differ in order and length), else the one at `index`.
    static const engine::Json* MatchEntry(const engine::Json* fallback, const engine::Json& entry, std::size_t index) {
        if (!fallback || !fallback->is_array()) return nullptr;
        if (entry.is_object() && entry.contains("m_Id")) {
            const engine::Json& id = entry["m_Id"];
            if (!id.is_string()) return nullptr;
            // With fallback ids A and B, an entry B at index 0 gets the second candidate, and an
            // entry C gets nothing rather than another item's values by position.
            for (const engine::Json& candidate : *fallback)
                if (candidate.is_object() && candidate.contains("m_Id") && candidate["m_Id"] == id) return &candidate;
            return nullptr;
        }
        return index < fallback->size() ? &(*fallback)[index] : nullptr;
    }

    RecordReadResult& m_Result;
    std::size_t m_MaxListLength;
};

}  // namespace

RecordReadResult ReadRecordFields(const engine::ClassInfo& cls, void* self, const std::string& text, const engine::Json* fallback,
                                  std::size_t maxListLength) {
    RecordReadResult result;
    engine::Json json;
    if (!engine::ParseJsonText(MarkNumbersBeyondRange(text), json, result.reason)) return result;
    if (!json.is_object()) {
        result.reason = "it is not a JSON object";
        return result;
    }
    result.parsed = true;
    for (auto it = json.begin(); it != json.end(); ++it)
        if (cls.FindField(it.key(), self, nullptr)) ++result.knownKeys;
    Walker(result, maxListLength).Record(cls, self, json, fallback, "");
    return result;
}

engine::Json FallbackJson(const engine::ClassInfo& cls, const void* self, const RecordReadResult& read) {
    engine::WriteContext ctx;
    engine::Json json = engine::WriteFields(cls, self, ctx);
    for (const FieldProblem& p : read.problems) {
        // "a.b[2].c" -> steps a, b, [2], c; the last step becomes null (which reads as nothing).
        std::vector<std::string> steps;
        std::string step;
        for (const char c : p.field) {
            if (c == '.' || c == '[' || c == ']') {
                if (!step.empty()) steps.push_back(std::exchange(step, {}));
                // The bracket stays at the front to tell an index from a key: "[2]" is stored as
                // "[2", and substr(1) below yields the 2.
                if (c == '[') step = "[";
                continue;
            }
            step += c;
        }
        if (!step.empty()) steps.push_back(step);
        engine::Json* node = &json;
        // An index or key that the written JSON lacks ends the walk with null, and that problem
        // then changes nothing.
        for (const std::string& s : steps) {
            if (s.front() == '[') {
                const std::size_t index = static_cast<std::size_t>(std::stoul(s.substr(1)));
                node = node->is_array() && index < node->size() ? &(*node)[index] : nullptr;
            } else {
                node = node->is_object() && node->contains(s) ? &(*node)[s] : nullptr;
            }
            if (!node) break;
        }
        if (node) *node = nullptr;
    }
    return json;
}

std::string Describe(const FieldProblem& problem) { return problem.field + " (" + problem.reason + ")"; }

}  // namespace Vorlek::Data
