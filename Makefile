# make run       installs what is missing, builds and opens the game window
# make test      installs what is missing, builds and runs every test
# make web       builds the game for browsers (WebAssembly + WebGL 2) into build-web/
# make test-web  runs the suites under node and the game in headless Chromium (docs/web.md)
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-asan bench clean web web-deps test-web

all: build

deps:
	@./tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/runshot

# The suites run under a virtual X display so the screenshot checks can open a real window.
test: build test-asan
	cd $(BUILD) && RUNSHOT_BIN=$(CURDIR)/$(BUILD)/runshot RUNSHOT_ASSETS=$(CURDIR)/assets \
	  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS)

# The routine and object-model tests again under AddressSanitizer: coroutine frames must never leak
# or be freed twice.
test-asan: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNSHOT_ASAN=ON -DRUNSHOT_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target engine_core_tests
	RUNSHOT_ASSETS=$(CURDIR)/assets ./$(ASAN_BUILD)/tests/engine_core_tests --gtest_color=no --gtest_brief=1

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target $(shell ls tools/bench/*.cpp 2>/dev/null | xargs -n1 basename 2>/dev/null | sed 's/\.cpp$$//')

# --- the browser build (docs/web.md) ----------------------------------------------------------
WEB_BUILD ?= build-web
# The libraries built with emscripten (from Debian's source packages) are kept here between builds.
WEB_CACHE ?= $(HOME)/.cache/runshot/web
EMSCRIPTEN_TOOLCHAIN ?= /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Debian's emscripten finds its JavaScript helpers (acorn) among Debian's node modules.
web web-deps test-web: export NODE_PATH = /usr/share/nodejs

web-deps:
	@./tools/install-deps.sh web
	@JOBS=$(JOBS) ./tools/web/deps.sh $(WEB_CACHE)

$(WEB_BUILD)/build.ninja: | web-deps
	cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	  -DRUNSHOT_WEB_PREFIX=$(WEB_CACHE)/prefix -DRUNSHOT_BENCHMARKS=OFF

web: web-deps $(WEB_BUILD)/build.ninja
	cmake --build $(WEB_BUILD) -j $(JOBS) --target runshot

# The suites under node, then the page in headless Chromium against the desktop build's pictures.
test-web: web build
	cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && RUNSHOT_ASSETS=$(CURDIR)/assets ctest --output-on-failure -j $(JOBS)
	node tools/web/browser-check.mjs --page $(WEB_BUILD) --native $(BUILD)/runshot --out $(WEB_BUILD)/browser-check

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
