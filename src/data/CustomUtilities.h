#pragma once
#include <cstdint>

#include "core/Data/PrettyValue.h"

namespace Vorlek::Custom::Utilities {

class CustomUtilities {
public:
    /// A compact-number value holding `number` (the same text as Utilities::GetPrettyValue).
    static Core::Data::PrettyValue PrettyValue(std::int64_t number) { return Core::Data::PrettyValue(number); }
};

}  // namespace Vorlek::Custom::Utilities
