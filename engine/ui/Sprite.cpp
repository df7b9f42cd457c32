/*
 * Looks up sprites by name and loads them in two stages. Find checks the file and reads its size
 * without needing GL, while GetTexture decodes and uploads the pixels on first use. Both results,
 * failures included, are kept in the map entry, so later calls neither repeat the work nor log
 * again. Textures must be released while their GL context is current.
 */
#include "engine/ui/Sprite.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2 (see engine/render/internal/GL.h)
#else
#include <epoxy/gl.h>
#endif
#include <stb_image.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/JsonText.h"
#include "engine/ui/ImGuiLayer.h"

namespace engine {

SpriteLibrary& SpriteLibrary::Current() { return World::Current().Statics<SpriteLibrary>(); }

SpriteLibrary::~SpriteLibrary() {
    // Normally freed by the window's shutdown notification; without a current context the
    // textures died with it and nothing may be called.
    bool any = false;
    for (const auto& [name, info] : m_Sprites) any = any || info.texture != 0;
    if (any && SDL_GL_GetCurrentContext()) ReleaseTextures();
}

const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = m_Sprites.find(name); it != m_Sprites.end()) return &it->second;
    // The entry is inserted before any check, so a bad name is remembered too. Map nodes do not
    // move, so returned pointers outlive later insertions.
    SpriteInfo& info = m_Sprites[name];
    info.name = name;
    // Sprite names come from content: keep them inside assets/sprites.
    if (!Files::IsSafeRelativePath(name)) {
        Log::Error("sprite " + Quote(name) + ": a sprite name is a file name under assets/sprites, without \"..\"");
        return &info;
    }
    info.path = Files::AssetsPath() + "/sprites/" + name + ".png";
    int components = 0;
    std::string why;
    // stbi_info reads only the image header, enough for the size.
    info.found = Files::IsReadableFile(info.path, &why) && stbi_info(info.path.c_str(), &info.width, &info.height, &components) != 0;
    if (!info.found)
        Log::Error("sprite " + Quote(name) + ": cannot read " + NameForMessage(info.path, 1024) + " as an image" + (why.empty() ? "" : " (" + why + ")") +
                   "; drawing a plain box instead");
    return &info;
}

std::uint32_t SpriteLibrary::GetTexture(const std::string& name) {
    const SpriteInfo* found = Find(name);
    if (!found || !found->found) return 0;
    // Find returns a const pointer, so the entry is looked up again to be modified. It must exist,
    // since Find has just returned it.
    SpriteInfo& info = m_Sprites.find(name)->second;
    if (info.texture || info.uploadFailed) return info.texture;
    // Not marked as a failure, so a later call can still upload once a renderer exists.
    if (!ImGuiLayer::Get().HasRenderer()) return 0;  // no GL context: nothing to upload to
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which matches the upload format and keeps rows
    // aligned to four bytes.
    stbi_uc* pixels = stbi_load(info.path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        info.uploadFailed = true;
        Log::Error("sprite " + Quote(name) + ": " + info.path + " could not be decoded (" + stbi_failure_reason() + ")");
        return 0;
    }
    // The caller's binding is saved here and put back after the upload, so asking for a texture in
    // the middle of drawing leaves that state alone.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);  // sprites are drawn much smaller than their files
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    stbi_image_free(pixels);
    info.width = w;
    info.height = h;
    info.texture = tex;
    return tex;
}

void SpriteLibrary::ReleaseTextures() {
    for (auto& [name, info] : m_Sprites) {
        if (!info.texture) continue;
        const GLuint tex = info.texture;
        glDeleteTextures(1, &tex);
        // Zero marks it as not uploaded, so the next GetTexture loads it again.
        info.texture = 0;
    }
}

}  // namespace engine
