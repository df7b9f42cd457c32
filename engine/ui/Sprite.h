#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

/// A picture from `assets/sprites/<name>.png`, known by its name. Its size is read headless
/// too; its pixels are read and uploaded as a texture the first time it is drawn with GL.
struct SpriteInfo {
    std::string name;
    std::string path;
    int width = 0, height = 0;
    bool found = false;
    std::uint32_t texture = 0;  // GL texture name once uploaded
    bool uploadFailed = false;
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f; }
};

/// The sprites of one world, by name. A missing or unreadable sprite is reported once (naming
/// the file) and drawn as a plain box of the image's colour.
class SpriteLibrary {
public:
    ~SpriteLibrary();
    static SpriteLibrary& Current();

    /// The sprite named `name` (file name without ".png"); null for an empty name.
    const SpriteInfo* Find(const std::string& name);
    /// The GL texture of a sprite, uploading it now if needed (needs the GL context); 0 on failure.
    std::uint32_t GetTexture(const std::string& name);
    /// Frees the textures (while the GL context is still there).
    void ReleaseTextures();

private:
    std::map<std::string, SpriteInfo, std::less<>> m_Sprites;
};

}  // namespace engine
