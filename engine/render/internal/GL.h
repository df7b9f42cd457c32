#pragma once
// OpenGL entry points for the files that draw: libepoxy over the desktop's OpenGL 3.3 core, the
// toolchain's GLES 3.0 headers (WebGL 2) in the browser build. The engine draws with the common
// subset of the two.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
