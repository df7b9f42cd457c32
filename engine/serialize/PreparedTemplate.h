#pragma once
// A template read once into a ready-to-apply form: its keys matched to what they set (object
// properties, component classes, reflected fields found with the base classes to step through),
// plain values (numbers, vectors, colours, enum members, strings, layer masks) already converted,
// names of tags and layers already looked up. A pool fills dozens of copies of one template per
// level; each copy then sets values instead of walking the JSON key by key.
//
// Only what the document alone decides is done in advance: lists, records and owned records are
// prepared value by value; a data asset is looked up and a reference to an object of the
// document resolved on each build, as a JSON build does; anything else (a curve, a gradient, a
// value with a fault) keeps its JSON node and is read as a JSON build reads it, with the same
// messages. Curves and template references are read once and copied. A document with a
// fault the JSON build would report from the document alone (an unknown key, a wrong type for an
// object property, an unknown component type) is not prepared at all: it is built from its JSON
// every time, so its report is exactly the JSON build's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/serialize/Json.h"

namespace engine {

class ContentDocument;
class ProjectSettings;
struct FieldInfo;

/// One key of a component's (or a record's) JSON matched to its field, or one element of a list.
struct PreparedField {
    enum class Op : std::uint8_t {
        Bytes,    // a plain value, copied in as it was read
        String,   // a string field
        Enum,     // an enum member, by its number
        NullRef,  // a reference set to nothing
        Asset,    // {"asset": name}: looked up on each build, as a JSON build does
        DocRef,   // {"ref": ...}: resolved with the document's other references
        List,     // `parts` are the elements
        Record,   // `parts` are the record's fields
        Owned,    // an owned record of class `cls`; `parts` are its fields
        NullOwned,
        Copy,     // a value read once (a curve, a template reference), copied in by `assign`
        Read,     // anything else: read from its JSON node on each build
    };
    Op op = Op::Read;
    std::uint8_t size = 0;  // of `bytes`
    int upcasts = 0;        // base classes between the component's class and the field's owner
    const FieldInfo* field = nullptr;
    const std::string* key = nullptr;  // the JSON key (the field as messages name it); null for an element
    std::string path;                  // an element's name in messages ("m_Parts[3]")
    const Json* json = nullptr;        // the value's node in the document
    const std::string* refText = nullptr;  // DocRef: the id or path referred to
    std::int64_t enumValue = 0;
    std::string text;  // String: the value; Asset: the asset's name
    const ClassInfo* cls = nullptr;  // Owned
    std::shared_ptr<const void> value;                // Copy
    void (*assign)(void* to, const void* from) = nullptr;
    std::vector<PreparedField> parts;
    alignas(16) unsigned char bytes[16] = {};

    const std::string& Name() const { return key ? *key : path; }
    /// Whether applying it may note the object's path (a reference, a read from JSON).
    bool NeedsPath() const;
};

struct PreparedComponent {
    const ClassInfo* cls = nullptr;
    bool isTransform = false;
    const std::string* typeName = nullptr;
    const std::string* id = nullptr;  // null without an "id"
    int enabled = -1;                 // -1 without an "enabled"; else 0 or 1
    bool needsPath = false;           // a field that may note the object's path (a reference, a JSON read)
    const Json* json = nullptr;       // the component's node
    std::vector<PreparedField> fields;
};

/// One object property, in the order of its key.
struct PreparedProperty {
    enum class Op : std::uint8_t { Rename, Id, Tag, Layer, Active, Position, Rotation, Scale };
    Op op{};
    bool active = false;
    int layer = 0;
    const std::string* text = nullptr;  // Rename, Id, Tag
    vec3 v{0};                          // Position, Scale
    quat q{1, 0, 0, 0};                 // Rotation
};

struct PreparedObject {
    std::string name;        // as the JSON gives it ("" without one), for paths in messages
    std::string createName;  // what the object is made with
    /// An instance of another template: that template is built (prepared in its turn), then this
    /// node's JSON overrides it as in a JSON build.
    const std::string* templateName = nullptr;
    const Json* json = nullptr;
    std::vector<PreparedProperty> properties;
    std::vector<PreparedComponent> components;
    std::vector<PreparedObject> children;
};

struct PreparedTemplate {
    std::shared_ptr<const ContentDocument> document;  // keeps the keys and nodes pointed at alive
    PreparedObject root;
};

/// The prepared form of a template document, or null when the document has a fault a JSON build
/// would report from the document alone (it is then always built from its JSON). `resolvers`
/// turn layer names of layer masks into numbers, as a build does.
std::shared_ptr<const PreparedTemplate> PrepareTemplate(const std::shared_ptr<const ContentDocument>& document, const ProjectSettings& settings,
                                                        const ReadResolvers& resolvers);

}  // namespace engine
