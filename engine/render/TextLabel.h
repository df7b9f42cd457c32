#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

namespace render_internal {
struct RenderRegistry;
}

enum class TextAlignment { Left, Center, Right };

/// Text in the world (gate values, level numbers), drawn with the game's font. One line of text
/// is `m_FontSize` world units high; the block is centred on the object vertically and aligned
/// on it horizontally. With `m_FaceCamera` it always faces the camera squarely; otherwise it lies
/// in the object's x-y plane and reads correctly from behind the object (looking along +z).
class TextLabel : public Behaviour {
    RS_CLASS(TextLabel, Behaviour)
public:
    std::string m_Text;
    float m_FontSize = 1;
    Color m_Color = Color::White();
    TextAlignment m_Alignment = TextAlignment::Center;
    bool m_FaceCamera = true;
    bool m_Bold = false;

    void OnEnable() override;
    void OnDisable() override;

    /// Sets the text; setting the same text again costs nothing (no new layout).
    void SetText(std::string_view text) {
        if (m_Text != text) m_Text.assign(text);
    }
    const std::string& GetText() const { return m_Text; }

    /// Glyph quads of the laid-out text, built by the renderer when the text or style changes:
    /// per corner x, y (in lines, block centred on 0), u, v.
    struct Layout {
        std::string text;
        TextAlignment alignment = TextAlignment::Center;
        bool bold = false;
        bool valid = false;
        std::vector<float> vertices;
    };
    Layout& GetLayoutCache() const { return m_Layout; }

private:
    friend struct render_internal::RenderRegistry;
    int m_RegistrySlot = -1;
    mutable Layout m_Layout;
};

}  // namespace engine

RS_ENUM(engine::TextAlignment, Left, Center, Right)
