/*
 * Encodes an RGBA image to PNG in memory and only then writes the file, so an encoding failure
 * leaves an existing file untouched.
 */
#include "engine/render/internal/Png.h"

#include <stb/stb_image_write.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine::render_internal {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The sizes are widened before multiplying, so large images do not overflow int. A longer
    // buffer is accepted and its surplus ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("PNG " + path + ": no image to write");
        return false;
    }
    std::string bytes;
    // Captures nothing, so it converts to the plain function pointer stb expects.
    auto append = [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); };
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4) || bytes.empty()) {
        Log::Error("PNG " + path + ": cannot encode the image");
        return false;
    }
    if (!Files::WriteAllTextAtomic(path, bytes)) {
        Log::Error("PNG " + path + ": cannot write the file");
        return false;
    }
    return true;
}

}  // namespace engine::render_internal
