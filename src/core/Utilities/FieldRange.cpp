/*
 * Builds the warning for an authored value that was out of range, naming the owner, its class and
 * the field.
 */
#include "core/Utilities/FieldRange.h"

#include "core/Logger.h"
#include "engine/core/Component.h"

namespace Vorlek::Core::Utilities {

std::string FieldRange::OwnerName(const engine::Object& owner) {
    if (const auto* component = owner.As<engine::Component>()) return component->DebugPath();
    return owner.GetName();
}

void FieldRange::Warn(const engine::Object& owner, std::string_view field, const std::string& what) {
    // The field is a string_view, copied into a std::string so that + can join it.
    Logger::LogWarning("Content", OwnerName(owner) + ": " + std::string(owner.GetClass().name) + "." + std::string(field) + ": " + what);
}

}  // namespace Vorlek::Core::Utilities
