#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

class Component;

/// The built-in shapes, sized as content expects them: cube 1 x 1 x 1; sphere of diameter 1;
/// capsule and cylinder of diameter 1 and height 2 along y; plane 10 x 10 in x-z facing up;
/// quad 1 x 1 in x-y facing -z (towards a camera looking along +z). All centred on the origin.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// The shape's name as content writes it ("cube", "sphere", ...; any letter case), or nothing.
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);
/// The same, logging an unknown name as a fault of the component `owner` of kind `kind`
/// ("MeshRenderer on Level/Gate: ..."); the owner's path is worked out only for that message.
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name, std::string_view kind, const Component& owner);
std::string_view PrimitiveName(PrimitiveType type);

/// The shape at full detail.
MeshData BuildPrimitive(PrimitiveType type);
/// One shared mesh per shape in the current world (built on first use). The round shapes and
/// the plane carry coarser variants (Mesh::GetLods) that draw the same outline, within half a
/// pixel, at the sizes they are chosen for.
std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type);

}  // namespace engine
