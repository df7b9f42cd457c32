/*
 * Turns a JSON value into text, breaking an object or array over several lines only when its flat
 * form is too wide. WriteCompact starts Write at indent 0; Write takes the flat form from OneLine
 * and recurses into the members when it does not fit. Non-integer numbers pass through Round3 on
 * the way.
 */
#include "CompactJson.h"

#include <cmath>
#include <cstdio>

namespace levels {

namespace {

constexpr std::size_t kLineWidth = 110;

std::string Number(const Json& v) {
    if (v.is_number_integer()) return v.dump();
    const double d = Round3(v.get<double>());
    // Whole values lose their decimals, 2.0 giving 2; the bound keeps the cast within long long.
    if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char text[64];
    // Trailing zeros go next, so 0.250 ends as 0.25.
    std::snprintf(text, sizeof text, "%.3f", d);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

std::string OneLine(const Json& v) {
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            s += (first ? "" : ", ") + Json(key).dump() + ": " + OneLine(item);
            first = false;
        }
        return s + "}";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + OneLine(v[i]);
        return s + "]";
    }
    if (v.is_number()) return Number(v);
    return v.dump();
}

// The caller has already written the first line's padding; indent counts towards the width and
// places the closing bracket.
void Write(const Json& v, std::size_t indent, std::string& out) {
    const std::string line = OneLine(v);
    if (line.size() + indent <= kLineWidth || !(v.is_object() || v.is_array()) || v.empty()) {
        out += line;
        return;
    }
    const std::string pad(indent + 2, ' ');
    if (v.is_object()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first) out += ",\n";
            out += pad + Json(key).dump() + ": ";
            Write(item, indent + 2, out);
            first = false;
        }
        out += "\n" + std::string(indent, ' ') + "}";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ",\n";
        out += pad;
        Write(v[i], indent + 2, out);
    }
    out += "\n" + std::string(indent, ' ') + "]";
}

}  // namespace

double Round3(double value) {
    const double r = std::round(value * 1000.0) / 1000.0;
    // -0.0004 rounds to -0.0, which equals 0 and so returns as plain 0.0.
    return r == 0 ? 0.0 : r;
}

std::string WriteCompact(const Json& value) {
    std::string out;
    Write(value, 0, out);
    return out + "\n";
}

}  // namespace levels
