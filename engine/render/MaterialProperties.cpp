/*
 * Teaches the serializer to read and write property lists as JSON objects, and provides the ids of
 * the built-in property names. Lists in memory hold ids while content holds names, so reading goes
 * from name to id through Set, and writing goes back through NameOf.
 */
#include "engine/render/MaterialProperties.h"

#include "engine/core/Register.h"
#include "engine/serialize/Json.h"

namespace engine {

namespace {

template <class T>
TypeInfo MakePropertyListType(const char* name) {
    TypeInfo t;
    t.kind = TypeKind::Custom;
    t.name = name;
    t.customRead = [](void* value, const Json& j, ReadContext& ctx) {
        auto& list = *static_cast<PropertyList<T>*>(value);
        // Null leaves the list as it was. An object is merged in and nothing is cleared first: a
        // new material keeps its white "_BaseColor" when content names only "_TopColor".
        if (j.is_null()) return;
        if (!j.is_object()) {
            ctx.Error("", "expected an object from property name to value, such as {\"_BaseColor\": \"#FF8800\"}");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            T v{};
            if constexpr (std::is_same_v<T, float>) {
                if (!NumberToFloat(it.value(), v)) {
                    ctx.Error(NameForMessage(it.key()), "expected a number in float range");
                    // Only this key is skipped; the remaining ones are still read.
                    continue;
                }
            } else {
                ReadValue(*TypeOfField<T>(), &v, it.value(), ctx, it.key());
            }
            list.Set(it.key(), v);
        }
    };
    t.customWrite = [](const void* value, Json& out, WriteContext& ctx) {
        const auto& list = *static_cast<const PropertyList<T>*>(value);
        out = Json::object();
        for (const auto& e : list.GetEntries()) out[ShaderProperty::NameOf(e.id)] = WriteValue(*TypeOfField<T>(), &e.value, ctx);
    };
    return t;
}

}  // namespace

const TypeInfo* TypeOf<ColorProperties>::Get() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // pointer.
    static const TypeInfo info = MakePropertyListType<Color>("ColorProperties");
    return &info;
}

const TypeInfo* TypeOf<FloatProperties>::Get() {
    static const TypeInfo info = MakePropertyListType<float>("FloatProperties");
    return &info;
}

namespace props {
// Each function resolves its name once and keeps the id in a local static, so repeated calls skip
// the name lookup.
#define RS_PROPERTY_ID(Fn, Name)                      \
    int Fn() {                                        \
        static const int id = ShaderProperty::ToId(Name); \
        return id;                                    \
    }
RS_PROPERTY_ID(BaseColor, "_BaseColor")
RS_PROPERTY_ID(EmptyColor, "_EmptyColor")
RS_PROPERTY_ID(Percent, "_Percent")
RS_PROPERTY_ID(FillAxis, "_FillAxis")
RS_PROPERTY_ID(TopColor, "_TopColor")
RS_PROPERTY_ID(BottomColor, "_BottomColor")
RS_PROPERTY_ID(Intensity, "_Intensity")
RS_PROPERTY_ID(Saturation, "_Saturation")
RS_PROPERTY_ID(HorizonHeight, "_HorizonHeight")
RS_PROPERTY_ID(GradientHeight, "_GradientHeight")
RS_PROPERTY_ID(FogPlaneColor, "Color_58E0201D")
RS_PROPERTY_ID(FogPlaneDensity, "Vector1_BF525535")
#undef RS_PROPERTY_ID
}  // namespace props

}  // namespace engine
