#pragma once
#include <string_view>

namespace Vorlek::Core::Utilities {

/// The full C++ name of a type ("Vorlek::Managers::GameManager"), for set-up warnings that name
/// the type they are about.
template <class T>
constexpr std::string_view TypeName() {
    std::string_view pretty = __PRETTY_FUNCTION__;  // "... [with T = Vorlek::Managers::GameManager; ...]"
    constexpr std::string_view marker = "T = ";
    const auto begin = pretty.find(marker);
    if (begin == std::string_view::npos) return pretty;
    pretty.remove_prefix(begin + marker.size());
    const auto end = pretty.find_first_of(";]");
    return end == std::string_view::npos ? pretty : pretty.substr(0, end);
}

}  // namespace Vorlek::Core::Utilities
