# The browser build (emscripten, WebAssembly + WebGL 2), included by the top CMakeLists.txt when the
# emscripten toolchain is in use (`make web`). The libraries come from RUNSHOT_WEB_PREFIX, built by
# tools/web/deps.sh; the engine finds them through the same pkg-config and package names as the
# desktop build.
set(RUNSHOT_WEB_PREFIX "" CACHE PATH "Libraries of the browser build (tools/web/deps.sh)")
if(NOT EXISTS "${RUNSHOT_WEB_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "RUNSHOT_WEB_PREFIX (${RUNSHOT_WEB_PREFIX}) holds no web libraries: build them with tools/web/deps.sh")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${RUNSHOT_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${RUNSHOT_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${RUNSHOT_WEB_PREFIX}")

# C++ exceptions on: the engine recovers from damaged content and save files by catching them.
# The libc++ of emscripten 3.1.6 lacks <coroutine> and floating-point <charconv>; the headers in
# tools/web/include fill those gaps (found before the toolchain's own).
add_compile_options(-fexceptions "SHELL:-isystem ${CMAKE_SOURCE_DIR}/tools/web/include")
add_link_options(-fexceptions)

# Every program: WebGL 2 only, memory that grows as the game needs it.
add_link_options(-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1)

set(RUNSHOT_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")
# CTest runs the test programs with node.
find_program(RUNSHOT_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RUNSHOT_NODE}")

# A test program for node: the machine's own files (fixtures, assets, temporary folders), the
# environment of the process and the exit code of main, like its desktop build.
function(runshot_web_test target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${RUNSHOT_WEB_DIR}/node-env.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${RUNSHOT_WEB_DIR}/node-env.js")
endfunction()

# The page: <target>.html, its .js and .wasm, and the assets packed into <target>.data (read into
# the browser's memory file system at /assets before the game starts).
function(runshot_web_page target)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  # (The HTML minifier of emscripten 3.1.6 fails on its own options: the page ships as written.)
  # SDL's audio calls emscripten's JavaScript helpers listed in library-functions.txt.
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -lidbfs.js -sMINIFY_HTML=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${RUNSHOT_WEB_DIR}/library-functions.txt"
    "SHELL:--shell-file ${RUNSHOT_WEB_DIR}/shell.html" "SHELL:--pre-js ${RUNSHOT_WEB_DIR}/page.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${RUNSHOT_WEB_DIR}/shell.html" "${RUNSHOT_WEB_DIR}/page.js" "${RUNSHOT_WEB_DIR}/library-functions.txt" ${assets})
endfunction()
