#!/usr/bin/env bash
# Builds the libraries of the browser build with emscripten into a cache folder that later builds
# reuse: SDL2, Bullet, Dear ImGui and stb from Debian's source packages, GoogleTest from the sources
# that Debian's googletest package ships. The header-only libraries (GLM, nlohmann-json, CLI11) are
# linked in from their Debian packages.
#
#   tools/web/deps.sh CACHE_DIR       the libraries end up in CACHE_DIR/prefix
#
# The source packages come from the same Debian mirrors as the machine's binary packages, through
# a private apt folder: the machine's apt configuration is never changed. A second run with the
# same emscripten and the same script does nothing, without touching the network.
set -euo pipefail

cache=${1:?usage: deps.sh CACHE_DIR}
jobs=${JOBS:-2}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix

emcc_version=$(emcc --version)
emcc_version=${emcc_version%%$'\n'*}
key=$(printf '%s\n%s\n' "$emcc_version" "$(sha256sum "$here/deps.sh" | cut -d' ' -f1)" | sha256sum | cut -d' ' -f1)
if [[ -f $prefix/.stamp && $(cat "$prefix/.stamp") == "$key" ]]; then
    exit 0
fi

log=$cache/deps.log
: >"$log"
step() { echo "web deps: $*"; }
run() { "$@" >>"$log" 2>&1 || { echo "web deps: failed: $* (see $log)" >&2; tail -n 30 "$log" >&2; exit 1; }; }

rm -rf "$prefix" "$cache/build"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$prefix/share/cmake" "$cache/build"

# --- Debian source packages, through a private apt folder ---------------------------------------
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# deb-src lines for every Debian archive the machine installs binary packages from.
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' 'Created-By: Packages' | sort -u |
    awk '$4 == "Debian" { print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " $1 " " $2 " " $3 }' \
        >"$apt_dir/sources.list"
if [[ ! -s $apt_dir/sources.list ]]; then
    echo "web deps: apt knows no Debian archive (run apt-get update first)" >&2
    exit 1
fi
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o Dir::Etc::sourceparts=- -o "Dir::State::Lists=$apt_dir/lists"
          -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1)
[[ $(id -u) -eq 0 ]] && apt_opts+=(-o APT::Sandbox::User=root)

step "fetching the source packages (SDL2, Bullet, Dear ImGui, stb)"
run apt-get "${apt_opts[@]}" update
src=$cache/src
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && run apt-get "${apt_opts[@]}" source --download-only libsdl2 bullet imgui libstb)
for dsc in "$src"/*.dsc; do
    (cd "$src" && run dpkg-source --no-check -x "$dsc")
done
sdl_src=$(echo "$src"/libsdl2-*/)
bullet_src=$(echo "$src"/bullet-*/)
imgui_src=$(echo "$src"/imgui-*/)
stb_src=$(echo "$src"/libstb-*/)

opt_flags="-O2 -DNDEBUG"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=$opt_flags" "-DCMAKE_CXX_FLAGS_RELEASE=$opt_flags"
              "-DCMAKE_INSTALL_PREFIX=$prefix" -DCMAKE_INSTALL_LIBDIR=lib)

# --- SDL2: video (WebGL), events, audio, timers; no threads in the browser build ---------------
step "building SDL2 ($(basename "$sdl_src"))"
run emcmake cmake -S "$sdl_src" -B "$cache/build/sdl2" "${cmake_common[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_THREADS=OFF
run cmake --build "$cache/build/sdl2" -j "$jobs"
run cmake --install "$cache/build/sdl2"

# --- stb: Debian's own Makefile, the parts the engine uses (images, PNG writing, fonts) ----------
step "building stb ($(basename "$stb_src"))"
stb_make=(CC=emcc AR=emar PREFIX="$prefix" LIBDIR=lib MULTIARCH=wasm32-emscripten
          SRCS="stb_image.c stb_image_write.c stb_rect_pack_truetype.c")
run make -C "$stb_src" -j "$jobs" "${stb_make[@]}" CFLAGS="$opt_flags" libstb.a stb.pc
run make -C "$stb_src" "${stb_make[@]}" install-static install-header

# --- Dear ImGui: Debian's Makefile, the core, the C++ helpers and the SDL2 / OpenGL ES 3 back ends -
step "building Dear ImGui ($(basename "$imgui_src"))"
imgui_make=(CXX=em++ AR=emar PREFIX="$prefix" LIBDIR=lib MULTIARCH=wasm32-emscripten LIBS=sdl2
            VERSION="$(basename "$imgui_src" | sed 's/^imgui-//; s/+.*//')"
            SRCS="imgui.cpp imgui_demo.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp misc/cpp/imgui_stdlib.cpp
                  backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp")
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
run env CPPFLAGS="-I$prefix/include -DIMGUI_IMPL_OPENGL_ES3" CXXFLAGS="$opt_flags" \
    make -C "$imgui_src" -j "$jobs" "${imgui_make[@]}" libimgui.a imgui.pc
run make -C "$imgui_src" "${imgui_make[@]}" install

# --- Bullet: the float build of the three libraries the engine uses, as Debian builds them --------
step "building Bullet ($(basename "$bullet_src"))"
run emcmake cmake -S "$bullet_src" -B "$cache/build/bullet" "${cmake_common[@]}" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
run cmake --build "$cache/build/bullet" -j "$jobs"
run cmake --install "$cache/build/bullet"

# --- GoogleTest, from the sources Debian's googletest package installs -------------------------
step "building GoogleTest (/usr/src/googletest)"
run emcmake cmake -S /usr/src/googletest -B "$cache/build/gtest" "${cmake_common[@]}" \
    "-DCMAKE_CXX_FLAGS=-fexceptions" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON
run cmake --build "$cache/build/gtest" -j "$jobs"
run cmake --install "$cache/build/gtest"

# --- header-only libraries: their Debian headers and CMake packages, seen from the prefix ----------
for h in glm nlohmann CLI; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
for p in glm nlohmann_json CLI11; do ln -sfn "/usr/share/cmake/$p" "$prefix/share/cmake/$p"; done

echo "$key" >"$prefix/.stamp"
step "done: $prefix"
