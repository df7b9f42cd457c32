/*
 * Keeps one formatted number; the returned reference shows new text after a call with other
 * inputs.
 */
#include "engine/core/NumberText.h"

#include <cstring>

#include "engine/core/NumberFormat.h"

namespace engine {

const std::string& NumberText::Get(float value, std::string_view format, std::string_view suffix) {
    std::uint32_t bits = 0;  // the value's bits (the browser's library has no std::bit_cast)
    std::memcpy(&bits, &value, sizeof bits);
    // Without m_Made, a first Get(0) would match the initial fields and return empty text.
    if (m_Made && bits == m_Bits && format == m_Format && suffix == m_Suffix) return m_Text;
    m_Text = NumberFormat::Format(value, format);
    m_Text += suffix;
    m_Made = true;
    m_Bits = bits;
    m_Format = format;
    m_Suffix = suffix;
    return m_Text;
}

}  // namespace engine
