/*
 * Converts reflected values to and from JSON, driven by ClassInfo and TypeInfo instead of code per
 * class. ReadFields takes the keys of an object, finds the field of each and hands it to
 * ReadValue, which switches on the kind and comes back to ReadFields for records and owned
 * objects; WriteFields and WriteValue mirror that path. One ReadContext travels through a read
 * with the field prefix, the resolvers and the error count, so a bad value is reported with its
 * path and reading goes on. References go to deferRef with the address of their field, which must
 * stay in place until they are resolved. CopyFields chains a write and a read, and the
 * ContentReport methods turn the collected errors into lines.
 */
#include "engine/serialize/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Register.h"

namespace engine {

// Empty parts are left out together with their separator: file "a.json", no object, field
// "m_Speed" and message "expected a number" give "a.json: m_Speed: expected a number".
std::string ContentError::ToString() const {
    std::string line = file;
    if (!objectPath.empty()) line += ": " + objectPath;
    if (!field.empty()) line += ": " + field;
    line += ": " + message;
    return line;
}

// Needs at least one stored error, because the file name is taken from the last one. Summary and
// LogAll ask for this line only when m_Dropped is above zero.
std::string ContentReport::DroppedLine() const {
    return m_Errors.back().file + ": and " + std::to_string(m_Dropped) + " more error" + (m_Dropped == 1 ? "" : "s") + " not shown";
}

// Line breaks go between entries and not after the last, so an empty report gives an empty string.
std::string ContentReport::Summary() const {
    std::string out;
    for (auto& e : m_Errors) {
        if (!out.empty()) out += '\n';
        out += e.ToString();
    }
    if (m_Dropped > 0) out += '\n' + DroppedLine();
    return out;
}

// Can be called repeatedly while errors still come in: m_Logged remembers how far the last call
// got, so an error is not logged twice. The line about dropped errors is logged once, with the
// count as it stands then.
void ContentReport::LogAll() {
    for (; m_Logged < m_Errors.size(); ++m_Logged) Log::Error(m_Errors[m_Logged].ToString());
    if (m_Dropped > 0 && !m_DroppedLogged) {
        Log::Error(DroppedLine());
        m_DroppedLogged = true;
    }
}

namespace {
/// An object or field path as errors show it: deep ones (hundreds of levels) keep their start
/// and their end.
std::string Abbreviated(std::string path) {
    // The 5 is the length of " ... ", so a shortened path is exactly kMax long: 50 characters of
    // the start, 5 of the gap and the last 105.
    constexpr std::size_t kMax = 160, kHead = 50;
    if (path.size() <= kMax) return path;
    return path.substr(0, kHead) + " ... " + path.substr(path.size() - (kMax - kHead - 5));
}
/// Extends the context's field prefix for a nested read ("m_Pools[2].") and cuts it back after,
/// without copying what was there (every nested reader works the same way, so the prefix only
/// ever grows inside a scope).
class PrefixScope {
public:
    // The old length is taken before anything is appended. With the prefix "Runner." and the path
    // "m_Pools[2]" the prefix becomes "Runner.m_Pools[2]." and the destructor cuts it back to 7
    // characters.
    PrefixScope(ReadContext& ctx, const std::string& path, bool dot) : m_Ctx(ctx), m_Size(ctx.fieldPrefix.size()) {
        ctx.fieldPrefix.append(path);
        if (dot) ctx.fieldPrefix.push_back('.');
    }
    ~PrefixScope() { m_Ctx.fieldPrefix.resize(m_Size); }
    PrefixScope(const PrefixScope&) = delete;
    PrefixScope& operator=(const PrefixScope&) = delete;

private:
    ReadContext& m_Ctx;
    // A length instead of a saved string or pointer: it stays right when the append makes the
    // prefix reallocate.
    std::size_t m_Size;
};
}  // namespace

// The count is kept in the context as well as in the report, so HasErrors speaks for this read
// alone even when several reads share one report. A trailing dot is removed because an empty
// `field` means the enclosing value itself: inside "m_ShootData." it is reported as "m_ShootData".
void ReadContext::Error(const std::string& field, const std::string& message) {
    ++m_Errors;
    std::string full = fieldPrefix + field;
    if (!full.empty() && full.back() == '.') full.pop_back();
    m_Report.Add({m_File, Abbreviated(objectPath), Abbreviated(std::move(full)), message});
}

bool ParseJson(std::string_view text, Json& out, ReadContext& ctx) {
    std::string problem;
    if (ParseJsonText(text, out, problem)) return true;
    ctx.Error("", problem);
    return false;
}

// `out` is written only on success, so a caller may pass the field itself and it keeps its old
// value on failure. The check below is a negated "<=" so that NaN, which compares false with
// everything, is refused too; 1e39 is refused as too large, while 1e-50 simply rounds to 0.
bool NumberToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // A double beyond float range has no float value (converting it is undefined).
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {

// Names the kind of a value for messages about a wrong type; where the value itself matters, the
// readers quote it with Excerpt. Integers, unsigned integers and floats share the default case.
std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a number";
    }
}

/// "the range of a 32-bit integer", for messages.
template <class Int>
std::string RangeName() {
    // `digits` leaves out the sign bit: a signed 32-bit type has 31, plus 1 gives 32, while an
    // unsigned 8-bit type has 8 and gets nothing added.
    constexpr int bits = std::numeric_limits<Int>::digits + (std::is_signed_v<Int> ? 1 : 0);
    return std::string("the range of a ") + std::to_string(bits) + "-bit " + (std::is_signed_v<Int> ? "integer" : "unsigned integer");
}

// The library stores a number as a float, an unsigned or a signed integer, and each form is
// checked against Int's range in its own type before the cast, since a cast made first would
// already have wrapped the value. An error leaves the field as it was.
template <class Int>
void ReadInt(void* value, const Json& j, ReadContext& ctx, const std::string& path) {
    if (!j.is_number_integer()) {
        if (!j.is_number_float()) {
            ctx.Error(path, "expected an integer, got " + Describe(j));
            return;
        }
        const double d = j.get<double>();
        // A number written with a fraction or exponent is welcome as long as it is whole: 5.0
        // reads as 5, 5.5 is an error.
        if (std::floor(d) != d) {
            ctx.Error(path, "expected a whole number, got " + Excerpt(j));
            return;
        }
        // 2^digits is the first value past the type's largest; the largest itself (2^63 - 1) has
        // no double, and rounding it up would let 2^63 through into an overflowing conversion.
        const double upper = std::ldexp(1.0, std::numeric_limits<Int>::digits);
        // A signed range reaches one further down than up, so the lower bound is inclusive and the
        // upper is not. For an 8-bit integer `upper` is 128: -128.0 and 127.0 pass, 128.0 does
        // not.
        const double lower = std::is_signed_v<Int> ? -upper : 0.0;
        if (d < lower || d >= upper) {
            ctx.Error(path, Excerpt(j) + " is outside " + RangeName<Int>());
            return;
        }
        *static_cast<Int*>(value) = static_cast<Int>(d);
        return;
    }
    // Parsed integers without a minus sign are stored as unsigned. Comparing them as such keeps
    // values above 2^63 - 1 intact for UInt64 fields and refuses them for the others.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            ctx.Error(path, Excerpt(j) + " is outside " + RangeName<Int>());
            return;
        }
        *static_cast<Int*>(value) = static_cast<Int>(u);
        return;
    }
    // Signed storage holds parsed negative numbers, but also non-negative ones when the JSON was
    // built in memory from signed fields, as in CopyFields. Both ends of the range therefore need
    // checking.
    const auto s = j.get<std::int64_t>();
    bool inRange = true;
    // The sign test must come first: cast to 64 unsigned bits, -1 becomes 2^64 - 1, which would
    // pass as a valid UInt64.
    if constexpr (std::is_unsigned_v<Int>) inRange = s >= 0 && static_cast<std::uint64_t>(s) <= std::numeric_limits<Int>::max();
    else inRange = s >= static_cast<std::int64_t>(std::numeric_limits<Int>::lowest()) && s <= static_cast<std::int64_t>(std::numeric_limits<Int>::max());
    if (!inRange) {
        ctx.Error(path, Excerpt(j) + " is outside " + RangeName<Int>());
        return;
    }
    *static_cast<Int*>(value) = static_cast<Int>(s);
}

// `out` must point at `n` consecutive floats, and `n` may be at most 4, the size of the local
// buffer. The length has to match exactly; a shorter array is an error and is not padded.
bool ReadFloats(const Json& j, float* out, std::size_t n, ReadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(path, "expected an array of " + std::to_string(n) + " numbers, got " + Describe(j));
        return false;
    }
    float read[4];
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(path, "expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        if (!NumberToFloat(j[i], read[i])) {
            ctx.Error(path, "the number " + Excerpt(j[i]) + " is out of range for a float");
            return false;
        }
    }
    std::copy(read, read + n, out);  // all or nothing
    return true;
}

// Takes a hex string, three numbers or four numbers. When reading fails, the colour keeps its old
// value.
void ReadColor(Color& c, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        if (auto parsed = Color::FromHex(j.get<std::string>())) c = *parsed;
        else ctx.Error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Quote(j.get_ref<const std::string&>()));
        return;
    }
    float v[4] = {0, 0, 0, 1};
    // Three numbers mean an opaque colour: [1, 0, 0] becomes red with alpha 1. Other lengths fall
    // through to the four-number read, whose message then asks for 4.
    if (j.is_array() && j.size() == 3) {
        if (ReadFloats(j, v, 3, ctx, path)) c = {v[0], v[1], v[2], 1.f};
        return;
    }
    if (ReadFloats(j, v, 4, ctx, path)) c = {v[0], v[1], v[2], v[3]};
}

// Numbers, "Everything" and "Nothing" are handled before the resolver is needed, so they also work
// in reads that have no layer names. A list needs the resolver, even an empty one.
void ReadLayerMask(LayerMask& m, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_number_integer()) {
        // Masks are 32 bits; a negative number is the two's complement of one (-1 is every layer).
        const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 0xFFFFFFFFu
                                                 : j.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::lowest() && j.get<std::int64_t>() <= 0xFFFFFFFF;
        if (!fits) {
            ctx.Error(path, "a layer mask number has 32 bits, got " + Excerpt(j));
            return;
        }
        // The conversion keeps the low 32 bits, so 4294967295 and -1 both end up with every bit
        // set.
        m.value = static_cast<std::uint32_t>(j.get<std::int64_t>());
        return;
    }
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        if (s == "Everything") m = LayerMask::Everything();
        else if (s == "Nothing") m = {};
        else ctx.Error(path, "expected a list of layer names, \"Everything\" or \"Nothing\"");
        return;
    }
    if (!j.is_array()) {
        ctx.Error(path, "expected a list of layer names, got " + Describe(j));
        return;
    }
    if (!ctx.resolve.layer) {
        ctx.Error(path, "layer names cannot be resolved here; give the mask as a number");
        return;
    }
    // Collected apart from `m`, so an entry that is not a string leaves the old mask untouched. An
    // unknown name is reported and passed over instead, which shows further unknown names in the
    // same read; the known layers are still stored.
    LayerMask out;
    for (const Json& e : j) {
        if (!e.is_string()) {
            ctx.Error(path, "expected layer names");
            return;
        }
        const int layer = ctx.resolve.layer(e.get<std::string>());
        // The upper limit also keeps the shift below defined, since a 32-bit value cannot be
        // shifted by 32 or more.
        if (layer < 0 || layer > 31) {
            ctx.Error(path, "unknown layer " + Quote(e.get_ref<const std::string&>()));
            continue;
        }
        // Layers 0 and 3 give 1 | 8 = 9; a name listed twice changes nothing.
        out.value |= 1u << layer;
    }
    m = out;
}

// Null clears the reference, an asset is resolved on the spot, and a "ref" is left to deferRef. In
// the error cases handled here the field keeps its old target.
void ReadRef(const TypeInfo& type, void* value, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_null()) {
        type.refSet(value, nullptr);
        return;
    }
    // An asset reference may have no other key. A "ref" object may, because deferRef is given the
    // whole JSON value.
    if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
        const std::string name = j["asset"].get<std::string>();
        if (!ctx.resolve.asset) {
            ctx.Error(path, "references to data assets are not allowed here (" + Quote(name) + ")");
            return;
        }
        // The class the field is declared with goes to the resolver, which answers null and fills
        // `error` if the asset is missing or of another class.
        const ClassInfo& want = *type.refClass();
        std::string error;
        Object* asset = ctx.resolve.asset(name, want, error);
        if (!asset) {
            ctx.Error(path, error);
            return;
        }
        type.refSet(value, asset);
        return;
    }
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        if (!ctx.deferRef) {
            ctx.Error(path, "references to scene objects are not allowed here");
            return;
        }
        // What is passed is the address of the field. A callback that resolves later, once the
        // document's objects exist, needs that address to be still valid then.
        ctx.deferRef(type, value, j, path);
        return;
    }
    ctx.Error(path, "expected null, {\"ref\": \"<id or path>\"} or {\"asset\": \"<name>\"}, got " + Excerpt(j));
}

void ReadArgument(MethodArg& a, const Json& j, ReadContext& ctx, const std::string& path) {
    // Cleared before anything is checked, so unlike most values here an argument does not keep its
    // old content on an error: an unsupported form leaves it at Kind::None, the same as null.
    a = MethodArg{};
    if (j.is_null()) return;
    if (j.is_boolean()) {
        a.kind = MethodArg::Kind::Bool;
        a.b = j.get<bool>();
    } else if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // This case stands ahead of the general integer one because get<std::int64_t>() would turn
        // such a number negative. The first refused value is 2^63.
        ctx.Error(path, Excerpt(j) + " is outside " + RangeName<std::int64_t>());
    } else if (j.is_number_integer()) {
        // Integers are tested before numbers in general, so 3 becomes an Int argument and 3.0 a
        // Float.
        a.kind = MethodArg::Kind::Int;
        a.i = j.get<std::int64_t>();
    } else if (j.is_number()) {
        a.kind = MethodArg::Kind::Float;
        a.f = j.get<double>();
    } else if (j.is_string()) {
        a.kind = MethodArg::Kind::String;
        a.s = j.get<std::string>();
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        a.kind = MethodArg::Kind::Vec2;
        a.v = glm::vec2(j[0].get<float>(), j[1].get<float>());
    } else if (j.is_object() && (j.contains("ref") || j.contains("asset"))) {
        // An object argument: the reference resolves with the document's others, into the holder.
        auto holder = std::make_shared<MethodArgObject>();
        // The holder lives on the heap, so the address given to deferRef does not move when the
        // argument itself is moved, for instance inside a growing list.
        ReadRef(*TypeOf<Ref<Object>>::Get(), &holder->ref, j, ctx, path);
        a.kind = MethodArg::Kind::Object;
        a.object = std::move(holder);
    } else {
        ctx.Error(path, "an argument is null, a boolean, a number, a string, a 2-vector [x, y] or a reference {\"ref\": ...}");
    }
}

// Writes the forms ReadArgument takes, so the kind can be told again from the JSON alone. An
// Object argument without a holder is written as null and comes back as Kind::None.
Json WriteArgument(const MethodArg& a, WriteContext& ctx) {
    switch (a.kind) {
        case MethodArg::Kind::None: return nullptr;
        case MethodArg::Kind::Bool: return a.b;
        case MethodArg::Kind::Int: return a.i;
        case MethodArg::Kind::Float: return a.f;
        case MethodArg::Kind::String: return a.s;
        case MethodArg::Kind::Vec2: return Json::array({FloatToJson(a.v.x), FloatToJson(a.v.y)});
        case MethodArg::Kind::Object: return a.object ? WriteValue(*TypeOf<Ref<Object>>::Get(), &a.object->ref, ctx) : Json(nullptr);
    }
    return nullptr;
}

// Reads a polymorphic object whose class is named by "type". Null empties the field; other input
// is checked in full before anything is built, so a bad type leaves the present object in place.
void ReadOwned(const TypeInfo& type, void* value, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_null()) {
        type.ownedSet(value, nullptr);
        return;
    }
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Error(path, "expected an object with a \"type\"");
        return;
    }
    const std::string typeName = j["type"].get<std::string>();
    const ClassInfo* cls = ClassInfo::Find(typeName);
    const ClassInfo& base = *type.ownedBase();
    // The class has to derive from the one the field is declared with, or the field would hold an
    // object of the wrong type, and an abstract class has nothing to construct.
    if (!cls || !cls->IsA(base) || cls->IsAbstract()) {
        ctx.Error(path, "unknown type " + Quote(typeName) + " (expected a kind of " + std::string(base.name) + ")");
        return;
    }
    // A new instance is built for each read, so fields missing from the JSON have what its
    // construction gave them and not the values of the object held before.
    void* self = cls->construct();
    Reflected* root = cls->toRoot(self);
    // The field takes ownership before the object's own fields are read. Errors in them then leave
    // a partly filled object that still has an owner, and deferred references point into memory
    // that is already in its final place.
    type.ownedSet(value, root);
    const PrefixScope scope(ctx, path, true);
    // "type" chose the class and is not one of its fields; without the skip a strict read would
    // report it as unknown.
    ReadFields(*cls, self, j, ctx, {"type"});
}

}  // namespace

// `value` must point at storage of exactly the type described by `type`, since each case casts it
// unchecked. Scalars keep their old value on an error, while lists, records and owned objects keep
// whatever parts could be read.
void ReadValue(const TypeInfo& type, void* value, const Json& j, ReadContext& ctx, const std::string& path) {
    switch (type.kind) {
        case TypeKind::Bool:
            if (j.is_boolean()) *static_cast<bool*>(value) = j.get<bool>();
            else ctx.Error(path, "expected true or false, got " + Describe(j));
            return;
        case TypeKind::Int8: ReadInt<std::int8_t>(value, j, ctx, path); return;
        case TypeKind::UInt8: ReadInt<std::uint8_t>(value, j, ctx, path); return;
        case TypeKind::Int16: ReadInt<std::int16_t>(value, j, ctx, path); return;
        case TypeKind::UInt16: ReadInt<std::uint16_t>(value, j, ctx, path); return;
        case TypeKind::Int32: ReadInt<std::int32_t>(value, j, ctx, path); return;
        case TypeKind::UInt32: ReadInt<std::uint32_t>(value, j, ctx, path); return;
        case TypeKind::Int64: ReadInt<std::int64_t>(value, j, ctx, path); return;
        case TypeKind::UInt64: ReadInt<std::uint64_t>(value, j, ctx, path); return;
        case TypeKind::Float:
            if (!j.is_number()) ctx.Error(path, "expected a number, got " + Describe(j));
            else if (!NumberToFloat(j, *static_cast<float*>(value))) ctx.Error(path, "the number " + Excerpt(j) + " is out of range for a float");
            return;
        case TypeKind::Double:
            if (j.is_number()) *static_cast<double*>(value) = j.get<double>();
            else ctx.Error(path, "expected a number, got " + Describe(j));
            return;
        case TypeKind::String:
            if (j.is_string()) *static_cast<std::string*>(value) = j.get<std::string>();
            else ctx.Error(path, "expected a string, got " + Describe(j));
            return;
        case TypeKind::Enum: {
            std::int64_t v = 0;
            // A number is accepted only when it belongs to a named member, so an enum field cannot
            // take on a value outside its declared names.
            if (j.is_string() && type.enumInfo->ValueOf(j.get<std::string>(), v)) type.enumSet(value, v);
            else if (j.is_number_integer() && type.enumInfo->NameOf(j.get<std::int64_t>())) type.enumSet(value, j.get<std::int64_t>());
            else {
                std::string names;
                for (auto& n : type.enumInfo->names) names += (names.empty() ? "" : ", ") + n;
                ctx.Error(path, "expected one of " + std::string(type.enumInfo->name) + " {" + names + "}, got " + Excerpt(j));
            }
            return;
        }
        case TypeKind::Vec2: ReadFloats(j, &static_cast<glm::vec2*>(value)->x, 2, ctx, path); return;
        case TypeKind::Vec3: ReadFloats(j, &static_cast<glm::vec3*>(value)->x, 3, ctx, path); return;
        case TypeKind::Vec4: ReadFloats(j, &static_cast<glm::vec4*>(value)->x, 4, ctx, path); return;
        case TypeKind::Quat: {
            // Three numbers are Euler angles, four are x, y, z, w. The glm constructor takes w
            // first, hence v[3] in front. Normalizing lets hand-written values be of any non-zero
            // length: [0, 0, 0, 2] becomes the identity.
            float v[4];
            if (j.is_array() && j.size() == 3) {
                if (ReadFloats(j, v, 3, ctx, path)) *static_cast<glm::quat*>(value) = EulerToQuat({v[0], v[1], v[2]});
            } else if (ReadFloats(j, v, 4, ctx, path)) {
                *static_cast<glm::quat*>(value) = glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
            }
            return;
        }
        case TypeKind::Color: ReadColor(*static_cast<Color*>(value), j, ctx, path); return;
        case TypeKind::LayerMask: ReadLayerMask(*static_cast<LayerMask*>(value), j, ctx, path); return;
        case TypeKind::Argument: ReadArgument(*static_cast<MethodArg*>(value), j, ctx, path); return;
        case TypeKind::Ref: ReadRef(type, value, j, ctx, path); return;
        case TypeKind::List: {
            if (!j.is_array()) {
                ctx.Error(path, "expected a list, got " + Describe(j));
                return;
            }
            // Checked before the resize, so an oversized list allocates no elements. The limit
            // holds for each list by itself, nested ones included.
            if (j.size() > ctx.maxListLength) {
                ctx.Error(path, "a list of " + std::to_string(j.size()) + " items is longer than the " + std::to_string(ctx.maxListLength) + " allowed here");
                return;
            }
            const TypeInfo& element = *type.element();
            // Sized once, before the first element is read. Growing the list element by element
            // could move earlier elements and leave deferRef with stale addresses.
            type.listResize(value, j.size());
            // One path string for the whole list, its index rewritten per element.
            std::string elementPath;
            elementPath.reserve(path.size() + 8);
            elementPath.append(path).push_back('[');
            // Points just past the "[". For "m_Rows" each round cuts back to "m_Rows[" and appends
            // the index and "]", giving "m_Rows[0]", "m_Rows[1]" and so on.
            const std::size_t indexAt = elementPath.size();
            for (std::size_t i = 0; i < j.size(); ++i) {
                elementPath.resize(indexAt);
                // A 64-bit index has at most 20 digits, so to_chars cannot run out of room and its
                // error code is not looked at.
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
                elementPath.append(digits, end).push_back(']');
                ReadValue(element, type.listAt(value, i), j[i], ctx, elementPath);
            }
            return;
        }
        case TypeKind::Record: {
            if (!j.is_object()) {
                ctx.Error(path, "expected an object, got " + Describe(j));
                return;
            }
            // Makes errors inside the record read like "m_Rows[2].m_Price". The scope has to
            // outlive the ReadFields call, so it needs a name; a temporary would cut the prefix
            // back at once.
            const PrefixScope scope(ctx, path, true);
            ReadFields(*type.recordClass(), value, j, ctx);
            return;
        }
        case TypeKind::Owned: ReadOwned(type, value, j, ctx, path); return;
        case TypeKind::Custom:
            // A custom type without a reader is left unchanged and nothing is reported.
            if (type.customRead) {
                // No dot is added, because what follows the path is up to the custom reader: it
                // may report an index, a name or the value as a whole.
                const PrefixScope scope(ctx, path, false);
                type.customRead(value, j, ctx);
            }
            return;
    }
}

// Goes by the keys of the JSON and not by the fields of the class, so a field that is not
// mentioned keeps its value and several texts can be applied on top of each other.
void ReadFields(const ClassInfo& cls, void* self, const Json& json, ReadContext& ctx, std::initializer_list<std::string_view> skip) {
    if (!json.is_object()) {
        ctx.Error("", "expected an object for " + std::string(cls.name));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (std::string_view s : skip) skipped = skipped || s == key;
        if (skipped) continue;
        void* owner = nullptr;
        // FindField also hands back the address the field belongs to, and Get must be given that
        // one instead of `self`.
        const FieldInfo* field = cls.FindField(key, self, &owner);
        if (!field) {
            // With strictFields off, an unknown key is passed over silently, so older or newer
            // data still loads.
            if (ctx.strictFields) ctx.Error(NameForMessage(key), "unknown field of " + std::string(cls.name));
            continue;
        }
        ReadValue(*field->type, field->Get(owner), it.value(), ctx, key);
    }
}

// --- writing ------------------------------------------------------------------------------------

Json FloatToJson(float v) {
    // JSON has no NaN or infinity, so these become null, which a float field does not accept when
    // it is read back.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // Without a precision, to_chars gives the shortest text that identifies the float. Parsing
    // that text as a double makes 0.1f come out as 0.1, where a plain conversion would print
    // 0.10000000149011612. The buffer is ample for a float in this form.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

static Json Floats(const float* v, std::size_t n) {
    Json a = Json::array();
    for (std::size_t i = 0; i < n; ++i) a.push_back(FloatToJson(v[i]));
    return a;
}

// The counterpart of ReadValue: each kind is written in a form its reader accepts, so a change to
// one usually needs the same change in the other.
Json WriteValue(const TypeInfo& type, const void* value, WriteContext& ctx) {
    switch (type.kind) {
        case TypeKind::Bool: return *static_cast<const bool*>(value);
        case TypeKind::Int8: return *static_cast<const std::int8_t*>(value);
        case TypeKind::UInt8: return *static_cast<const std::uint8_t*>(value);
        case TypeKind::Int16: return *static_cast<const std::int16_t*>(value);
        case TypeKind::UInt16: return *static_cast<const std::uint16_t*>(value);
        case TypeKind::Int32: return *static_cast<const std::int32_t*>(value);
        case TypeKind::UInt32: return *static_cast<const std::uint32_t*>(value);
        case TypeKind::Int64: return *static_cast<const std::int64_t*>(value);
        case TypeKind::UInt64: return *static_cast<const std::uint64_t*>(value);
        case TypeKind::Float: return FloatToJson(*static_cast<const float*>(value));
        case TypeKind::Double: return *static_cast<const double*>(value);
        case TypeKind::String: return *static_cast<const std::string*>(value);
        case TypeKind::Enum: {
            const std::int64_t v = type.enumGet(value);
            // A value without a member name is written as its number instead of being lost.
            if (const std::string* n = type.enumInfo->NameOf(v)) return *n;
            return v;
        }
        case TypeKind::Vec2: return Floats(&static_cast<const glm::vec2*>(value)->x, 2);
        case TypeKind::Vec3: return Floats(&static_cast<const glm::vec3*>(value)->x, 3);
        case TypeKind::Vec4: return Floats(&static_cast<const glm::vec4*>(value)->x, 4);
        case TypeKind::Quat: {
            const glm::quat& q = *static_cast<const glm::quat*>(value);
            // Stored as x, y, z, w whatever the member order inside glm::quat, which is the order
            // ReadValue expects for four numbers.
            const float v[4] = {q.x, q.y, q.z, q.w};
            return Floats(v, 4);
        }
        case TypeKind::Color: {
            const Color& c = *static_cast<const Color*>(value);
            const float v[4] = {c.r, c.g, c.b, c.a};
            return Floats(v, 4);
        }
        case TypeKind::LayerMask: {
            const LayerMask m = *static_cast<const LayerMask*>(value);
            // Tested before the names, so a full mask stays one word and can be read back without
            // a layer resolver.
            if (m == LayerMask::Everything()) return "Everything";
            if (!ctx.layerName) return m.value;
            Json names = Json::array();
            for (int i = 0; i < 32; ++i)
                if (m.Contains(i)) {
                    const auto n = ctx.layerName(i);
                    if (n.empty()) return m.value;  // an unnamed layer: keep the raw mask
                    names.push_back(std::string(n));
                }
            return names;
        }
        case TypeKind::Argument: return WriteArgument(*static_cast<const MethodArg*>(value), ctx);
        case TypeKind::Ref: {
            const Object* target = type.refGet(value);
            if (!target) return nullptr;
            // An asset is normally written by name. With assetsThroughNameRef set it falls through
            // to nameRef like other objects, so CopyFields can keep the pointer without a lookup.
            if (const auto* asset = target->As<DataAsset>(); asset && !ctx.assetsThroughNameRef) return Json{{"asset", asset->GetName()}};
            return ctx.nameRef ? ctx.nameRef(*target) : Json(nullptr);
        }
        case TypeKind::List: {
            Json a = Json::array();
            const TypeInfo& element = *type.element();
            const std::size_t n = type.listSize(value);
            // listAt takes a mutable pointer because reading uses it too; the list is not changed
            // here.
            for (std::size_t i = 0; i < n; ++i) a.push_back(WriteValue(element, type.listAt(const_cast<void*>(value), i), ctx));
            return a;
        }
        case TypeKind::Record: return WriteFields(*type.recordClass(), value, ctx);
        case TypeKind::Owned: {
            Reflected* r = type.ownedGet(value);
            if (!r) return nullptr;
            // The class of the object itself, which may derive from the declared one. It decides
            // both the "type" that is written and the fields that follow.
            const ClassInfo& cls = r->GetClass();
            Json out = Json::object();
            // Set first because the JSON object keeps insertion order, which puts "type" ahead of
            // the fields.
            out["type"] = std::string(cls.name);
            const Json fields = WriteFields(cls, cls.fromRoot(r), ctx);
            for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = it.value();
            return out;
        }
        case TypeKind::Custom: {
            Json out;
            if (type.customWrite) type.customWrite(value, out, ctx);
            return out;
        }
    }
    return nullptr;
}

// On failure `to` holds a partial copy: the fields that could be read are already replaced.
bool CopyFields(const ClassInfo& cls, const void* from, void* to, ContentReport& report) {
    // Through a write and a read; every reference is written as an index into `targets`, so
    // the copy points at the very objects the original does.
    std::vector<Ref<Object>> targets;
    // layerName stays unset, so layer masks travel as numbers or "Everything", both of which can
    // be read without a layer resolver.
    WriteContext wctx;
    wctx.assetsThroughNameRef = true;
    wctx.nameRef = [&targets](const Object& target) -> Json {
        // Each written reference gets its own entry, even when two name the same object. The first
        // is written as {"ref": "0"}, the second as {"ref": "1"}.
        targets.emplace_back(const_cast<Object*>(&target));
        return Json{{"ref", std::to_string(targets.size() - 1)}};
    };
    const Json json = WriteFields(cls, from, wctx);
    ReadContext rctx(report, "copy of a " + std::string(cls.name));
    // Resolves at once instead of deferring: the write has finished, so `targets` is complete
    // before the first reference is read.
    rctx.deferRef = [&targets](const TypeInfo& type, void* field, const Json& ref, const std::string&) {
        const std::size_t index = std::stoul(ref["ref"].get<std::string>());
        type.refSet(field, index < targets.size() ? targets[index].Get() : nullptr);
    };
    ReadFields(cls, to, json, rctx);
    return !rctx.HasErrors();
}

// Keys come in the order in which ForEachField visits the fields. The const_cast only satisfies
// its mutable signature; the callback passes the pointer on as const.
Json WriteFields(const ClassInfo& cls, const void* self, WriteContext& ctx) {
    Json out = Json::object();
    cls.ForEachField(const_cast<void*>(self), [&](const FieldInfo& f, void* v) { out[std::string(f.name)] = WriteValue(*f.type, v, ctx); });
    return out;
}

}  // namespace engine
