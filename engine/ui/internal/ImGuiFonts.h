#pragma once
// Inside engine/ui and engine/debugpanel only: the shared ImGui font atlas.
#include <imgui.h>

#include "engine/ui/UIFont.h"

namespace engine::ui_internal {

/// The process's font atlas, built on first use from DejaVu Sans at a few pixel heights.
ImFontAtlas& SharedFontAtlas();
/// The face text metrics come from (the largest baked size, for precision).
ImFont* MetricsFont(FontStyle style = FontStyle::Normal);
/// The baked face that suits drawing at `pixelLineHeight` (line height in screen pixels).
ImFont* FontForPixels(float pixelLineHeight, FontStyle style = FontStyle::Normal);
/// The debug panel's face.
ImFont* PanelFont();
/// Line height per em: a font size of 1 has lines this high.
float LineHeightPerEm();

}  // namespace engine::ui_internal
