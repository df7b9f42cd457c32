#pragma once
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/render/ShaderProperty.h"

namespace engine {

/// Named values of one kind (colours or floats) of a material or a property block. Written in
/// content as an object from property name to value: { "_BaseColor": "#FF8800", ... }.
template <class T>
class PropertyList {
public:
    struct Entry {
        int id;
        T value;
    };
    const T* Find(int id) const {
        for (const Entry& e : m_Entries)
            if (e.id == id) return &e.value;
        return nullptr;
    }
    const T* Find(std::string_view name) const { return Find(ShaderProperty::ToId(name)); }
    void Set(int id, const T& value) {
        for (Entry& e : m_Entries)
            if (e.id == id) {
                e.value = value;
                return;
            }
        m_Entries.push_back({id, value});
    }
    void Set(std::string_view name, const T& value) { Set(ShaderProperty::ToId(name), value); }
    void Clear() { m_Entries.clear(); }
    bool IsEmpty() const { return m_Entries.empty(); }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};

using ColorProperties = PropertyList<Color>;
using FloatProperties = PropertyList<float>;

template <>
struct TypeOf<ColorProperties> {
    static const TypeInfo* Get();
};
template <>
struct TypeOf<FloatProperties> {
    static const TypeInfo* Get();
};

/// Ids of the properties the built-in shaders read.
namespace props {
int BaseColor();      // "_BaseColor": main colour (all surface shaders)
int EmptyColor();     // "_EmptyColor": the colour past the fill level (fill shader)
int Percent();        // "_Percent": fill level along the fill axis (fill shader)
int FillAxis();       // "_FillAxis": 0 x, 1 y (default), 2 z of the renderer's own space (fill shader)
int TopColor();       // sky: colour overhead
int BottomColor();    // sky: colour at and below the horizon
int Intensity();      // sky: brightness factor
int Saturation();     // sky: 0 grey .. 1 as authored
int HorizonHeight();  // sky: where the gradient starts (sine of the elevation, default 0)
int GradientHeight(); // sky: how far up it reaches the top colour (default 0.4)
int FogPlaneColor();  // vertical fog plane: colour (the name the levels' fog material uses)
int FogPlaneDensity();// vertical fog plane: density per unit of view distance
}  // namespace props

}  // namespace engine
