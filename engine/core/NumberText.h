#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// A number's on-screen text kept with what it was made from: the number is formatted again
/// (see NumberFormat) only when the value, bit for bit, the format or the suffix differs from the
/// last call's. A label that shows a gun's figures every frame formats them once per change.
class NumberText {
public:
    const std::string& Get(float value, std::string_view format = {}, std::string_view suffix = {});

private:
    bool m_Made = false;
    std::uint32_t m_Bits = 0;
    std::string m_Format, m_Suffix, m_Text;
};

}  // namespace engine
