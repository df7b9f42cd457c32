#pragma once
// Reading and writing reflected values as JSON (nlohmann ordered_json, so keys keep the order in
// which fields are declared).
//
// Values never reach into a live world: what a text names outside itself (layer names, data
// assets, templates, objects of the same document) is resolved through the resolvers handed to
// the read. A read without one reports such a value as an error, so parsing a save file or a
// remote text can never load assets into whichever world happens to be current. The content
// loader and the asset database hand their world's resolvers (AssetDatabase::GetResolvers).
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassInfo.h"
#include "engine/serialize/ContentReport.h"
#include "engine/serialize/JsonText.h"

namespace engine {

class Object;

/// How a read turns names into things outside the text. Each one is optional; without it the
/// kind of value it resolves is an error in this text.
struct ReadResolvers {
    /// The layer number of a layer name, or -1 when there is no such layer.
    std::function<int(std::string_view name)> layer;
    /// The data asset named `name` if it is a `want` (loading it on first use); null with `error`.
    std::function<Object*(const std::string& name, const ClassInfo& want, std::string& error)> asset;
    /// Whether an object template of that name exists.
    std::function<bool(const std::string& name)> templateExists;
};

/// State of one read: where we are (file, object, field) for messages, how strict to be, and
/// how names are resolved.
class ReadContext {
public:
    ReadContext(ContentReport& report, std::string file, ReadResolvers resolvers = {})
        : resolve(std::move(resolvers)), m_Report(report), m_File(std::move(file)) {}

    /// Unknown keys are errors (content files) or ignored (save files).
    bool strictFields = true;
    /// Longest list a field may take: a longer one is an error (remote texts bound what they can
    /// make the game hold).
    std::size_t maxListLength = kNoListLimit;
    static constexpr std::size_t kNoListLimit = static_cast<std::size_t>(-1);
    ReadResolvers resolve;
    /// {"ref": ...} values: called with the field's type and location; null means refs are not
    /// allowed here (data assets, save files).
    std::function<void(const TypeInfo& type, void* field, const Json& ref, const std::string& fieldPath)> deferRef;

    void Error(const std::string& field, const std::string& message);
    const std::string& GetFile() const { return m_File; }
    std::string objectPath;
    std::string fieldPrefix;  // "Runner." while reading a component of type Runner
    bool HasErrors() const { return m_Errors > 0; }
    ContentReport& GetReport() { return m_Report; }

private:
    ContentReport& m_Report;
    std::string m_File;
    int m_Errors = 0;
};

/// State of one write: how to name referenced objects and layers.
class WriteContext {
public:
    /// Returns the reference JSON for a referenced object, or null JSON when it cannot be named.
    std::function<Json(const Object& target)> nameRef;
    /// The name of a layer ("" when unnamed). Without it layer masks are written as numbers.
    std::function<std::string_view(int layer)> layerName;
    /// Data assets go through nameRef too, instead of {"asset": name} (copies).
    bool assetsThroughNameRef = false;
};

/// ParseJsonText, its problem reported as an error of the text.
bool ParseJson(std::string_view text, Json& out, ReadContext& ctx);
/// A JSON number as a float; false when it is not a number or lies beyond float range.
bool NumberToFloat(const Json& j, float& out);

void ReadValue(const TypeInfo& type, void* value, const Json& json, ReadContext& ctx, const std::string& fieldPath);
/// Reads the keys of `json` into the fields of `cls` at `self`; keys in `skip` are left alone.
void ReadFields(const ClassInfo& cls, void* self, const Json& json, ReadContext& ctx, std::initializer_list<std::string_view> skip = {});

Json WriteValue(const TypeInfo& type, const void* value, WriteContext& ctx);
/// Every field of `cls` (bases first) as an ordered object.
Json WriteFields(const ClassInfo& cls, const void* self, WriteContext& ctx);

/// A float written with the fewest digits that read back as the same float (0.1f -> 0.1).
Json FloatToJson(float v);

/// Records (plain reflected classes) to and from compact JSON text.
template <class T>
std::string ToJsonText(const T& record) {
    WriteContext ctx;
    return WriteFields(T::StaticClass(), &record, ctx).dump();
}

/// Reads `text` into `record`; keys match by name, missing keys keep their values. Returns false
/// (and fills `report`) when the text is not JSON, not an object, has a field of the wrong type
/// or a list longer than `maxListLength`. Nothing outside the text is resolved (no world is
/// needed): an asset reference or a layer name in it is an error unless `resolvers` are given.
template <class T>
bool FromJsonText(const std::string& text, T& record, ContentReport& report, const std::string& source, bool strictFields = false,
                  ReadResolvers resolvers = {}, std::size_t maxListLength = ReadContext::kNoListLimit) {
    ReadContext ctx(report, source, std::move(resolvers));
    ctx.strictFields = strictFields;
    ctx.maxListLength = maxListLength;
    Json json;
    if (!ParseJson(text, json, ctx)) return false;
    if (!json.is_object()) {
        ctx.Error("", "expected a JSON object");
        return false;
    }
    ReadFields(T::StaticClass(), &record, json, ctx);
    return !ctx.HasErrors();
}

/// Copies every reflected field of `from` into `to` (both pointers to `cls`): a deep copy of values
/// and owned records; references (objects, components, data assets) point at the same targets.
/// False (and `report` filled) when a field could not be copied.
bool CopyFields(const ClassInfo& cls, const void* from, void* to, ContentReport& report);

/// A deep copy of a record (see CopyFields); a field that cannot be copied is logged.
template <class T>
T CloneRecord(const T& record) {
    T copy;
    ContentReport report;
    CopyFields(T::StaticClass(), &record, &copy, report);
    report.LogAll();
    return copy;
}

}  // namespace engine
