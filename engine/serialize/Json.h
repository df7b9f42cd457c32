#pragma once
// Reading and writing reflected values as JSON (nlohmann ordered_json, so keys keep the order in
// which fields are declared).
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassInfo.h"
#include "engine/serialize/ContentReport.h"

namespace engine {

class Object;

/// State of one read: where we are (file, object, field) for messages, how strict to be, and
/// what to do with references to objects of the same document.
class ReadContext {
public:
    ReadContext(ContentReport& report, std::string file) : m_Report(report), m_File(std::move(file)) {}

    /// Unknown keys are errors (content files) or ignored (save files).
    bool strictFields = true;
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

/// State of one write: how to name referenced objects.
class WriteContext {
public:
    /// Returns the reference JSON for a referenced object, or null JSON when it cannot be named.
    std::function<Json(const Object& target)> nameRef;
};

bool ParseJson(const std::string& text, Json& out, ReadContext& ctx);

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
/// (and fills `report`) when the text is not JSON, not an object or has a field of the wrong type.
template <class T>
bool FromJsonText(const std::string& text, T& record, ContentReport& report, const std::string& source, bool strictFields = false) {
    ReadContext ctx(report, source);
    ctx.strictFields = strictFields;
    Json json;
    if (!ParseJson(text, json, ctx)) return false;
    if (!json.is_object()) {
        ctx.Error("", "expected a JSON object");
        return false;
    }
    ReadFields(T::StaticClass(), &record, json, ctx);
    return !ctx.HasErrors();
}

/// A deep copy through a write and a read of the reflected fields.
template <class T>
T CloneRecord(const T& record) {
    WriteContext wctx;
    const Json json = WriteFields(T::StaticClass(), &record, wctx);
    T copy;
    ContentReport report;
    ReadContext rctx(report, "clone");
    ReadFields(T::StaticClass(), &copy, json, rctx);
    return copy;
}

}  // namespace engine
