/*
 * Describes to the serializer how constraint flags are read from and written to JSON. Reading
 * accepts a name, a list of names or a number, and writing produces names, both through the same
 * table. Input that does not fit is reported and leaves the target value as it was.
 */
#include "engine/physics/RigidbodyConstraints.h"

#include <string>
#include <string_view>

#include "engine/serialize/Json.h"

namespace engine {

namespace {

struct NamedFlags {
    std::string_view name;
    std::uint32_t bits;
};

// Groups first, so writing prefers "FreezeRotation" over its three axes.
constexpr NamedFlags kNames[] = {
    {"FreezeAll", 126},      {"FreezePosition", 14},  {"FreezeRotation", 112}, {"FreezePositionX", 2},
    {"FreezePositionY", 4},  {"FreezePositionZ", 8},  {"FreezeRotationX", 16}, {"FreezeRotationY", 32},
    {"FreezeRotationZ", 64}, {"None", 0},
};

// Exact, case-sensitive match; an unknown name leaves bits unchanged.
bool BitsOf(std::string_view name, std::uint32_t& bits) {
    for (const NamedFlags& n : kNames)
        if (n.name == name) {
            bits = n.bits;
            return true;
        }
    return false;
}

const char* kExpected = "expected \"None\", a constraint such as \"FreezeRotation\" or \"FreezePositionY\", or a list of them";

}  // namespace

const TypeInfo* TypeOf<RigidbodyConstraints>::Get() {
    // Built once, on the first call, and kept for the whole run, so the returned pointer stays
    // valid.
    static const TypeInfo info = [] {
        TypeInfo t;
        t.kind = TypeKind::Custom;
        t.name = "RigidbodyConstraints";
        t.customRead = [](void* value, const Json& j, ReadContext& ctx) {
            // Flags gather here first, so an error halfway through a list changes nothing in the
            // target.
            std::uint32_t bits = 0;
            if (j.is_number_integer()) {
                const std::int64_t n = j.get<std::int64_t>();
                // 126 is the sum of the six axis flags: 112 passes, while 1 and 128 have bits
                // outside it.
                if (n < 0 || (static_cast<std::uint64_t>(n) & ~std::uint64_t{126}) != 0) {
                    ctx.Error("", "constraint flags must be a combination of 2, 4, 8, 16, 32 and 64, got " + Excerpt(j));
                    return;
                }
                bits = static_cast<std::uint32_t>(n);
            } else if (j.is_string()) {
                if (!BitsOf(j.get<std::string>(), bits)) {
                    ctx.Error("", std::string(kExpected) + ", got " + Excerpt(j));
                    return;
                }
            } else if (j.is_array()) {
                // An empty list gives None, and repeated or overlapping names do no harm because
                // the flags are or-ed.
                for (const Json& e : j) {
                    std::uint32_t one = 0;
                    if (!e.is_string() || !BitsOf(e.get<std::string>(), one)) {
                        ctx.Error("", std::string(kExpected) + ", got " + Excerpt(e));
                        return;
                    }
                    bits |= one;
                }
            } else {
                ctx.Error("", std::string(kExpected) + ", got " + Excerpt(j));
                return;
            }
            *static_cast<RigidbodyConstraints*>(value) = static_cast<RigidbodyConstraints>(bits);
        };
        t.customWrite = [](const void* value, Json& out, WriteContext&) {
            std::uint32_t bits = static_cast<std::uint32_t>(*static_cast<const RigidbodyConstraints*>(value));
            // The loop below skips the zero entry, so None would otherwise come out as an empty
            // list.
            if (bits == 0) {
                out = "None";
                return;
            }
            Json list = Json::array();
            // 116 holds all of 112 but only part of 14, so it gives "FreezeRotation", then
            // "FreezePositionY" for the remaining 4.
            for (const NamedFlags& n : kNames)
                if (n.bits != 0 && (bits & n.bits) == n.bits) {
                    list.push_back(std::string(n.name));
                    // Bits already named are removed, or a group's single axes would be listed
                    // after it.
                    bits &= ~n.bits;
                }
            out = list.size() == 1 ? list[0] : list;
        };
        return t;
    }();
    return &info;
}

}  // namespace engine
