# make run       installs what is missing, builds and opens the game window (ARGS="..." passes options)
# make test      installs what is missing, builds and runs every test
# make kill-test kills a saving game KILLS times (default 300) and checks the save each time
# make fuzz      fuzzes each loader for FUZZ_SECONDS (default 60) under the sanitizers (docs/reliability.md)
# make soak      the bot plays SOAK_LEVELS (default 500) levels under the sanitizers; memory must stay flat
# make web       builds the game for browsers (WebAssembly + WebGL 2) into build-web/
# make test-web  runs the suites under node and the game in headless Chromium (docs/web.md)
# CMAKE_FLAGS="-D..." adds CMake options to the build folders, also to ones configured before.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ARGS ?=

# $(call configure_folder,<folder>,<fixed options>): configures <folder> when it has no build
# files yet, and again when CMAKE_FLAGS are given and differ from the last ones it took
# (remembered in <folder>/.cmake-flags). Options stay in the folder's cache until changed:
# -DRUNSHOT_WERROR=OFF undoes -DRUNSHOT_WERROR=ON.
define configure_folder
	@flags='$(strip $(CMAKE_FLAGS))'; stamp='$(1)/.cmake-flags'; \
	if [ ! -f '$(1)/build.ninja' ] || { [ -n "$$flags" ] && [ "$$(cat "$$stamp" 2>/dev/null)" != "$$flags" ]; }; then \
	  echo "configuring $(1)$${flags:+ with $$flags}"; \
	  cmake -S . -B '$(1)' -G Ninja $(2) $$flags && printf '%s' "$$flags" > "$$stamp"; \
	fi
endef

.PHONY: all deps configure build run test test-asan bench clean web web-deps test-web fuzz fuzz-deps kill-test soak

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	$(call configure_folder,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/runshot $(ARGS)

# The suites run under a virtual X display so the screenshot checks can open a real window.
test: build test-asan
	cd $(BUILD) && RUNSHOT_BIN=$(CURDIR)/$(BUILD)/runshot RUNSHOT_ASSETS=$(CURDIR)/assets \
	  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS)

# The suites whose code allocates by hand run again under AddressSanitizer + UndefinedBehavior-
# Sanitizer (a Debug build, so checks are live): the object model and routines (coroutine frames
# must never leak or be freed twice), physics (Bullet's objects and our handles to them) and the
# game. Any sanitizer report fails the run.
ASAN_SUITES ?= engine_core_tests engine_physics_tests game_tests
# The fuzz targets' replay drivers too: the seed corpora and every saved finding, under the sanitizers.
FUZZ_TARGETS ?= save_file remote_text input_script content
FUZZ_PROGRAMS = $(addprefix fuzz_,$(FUZZ_TARGETS))
test-asan: deps
	$(call configure_folder,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DRUNSHOT_ASAN=ON -DRUNSHOT_BENCHMARKS=OFF)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(ASAN_SUITES) $(FUZZ_PROGRAMS)
	@for suite in $(ASAN_SUITES); do \
	  echo "$$suite (AddressSanitizer + UndefinedBehaviorSanitizer)"; \
	  RUNSHOT_ASSETS=$(CURDIR)/assets ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	    xvfb-run -a -s "-screen 0 1280x1024x24" ./$(ASAN_BUILD)/tests/$$suite --gtest_color=no --gtest_brief=1 || exit 1; \
	done
	@echo "fuzz replays (AddressSanitizer + UndefinedBehaviorSanitizer)"
	@RUNSHOT_ASSETS=$(CURDIR)/assets RUNSHOT_REPLAY_MEMORY=unlimited ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  tests/fuzz/replay.sh $(ASAN_BUILD)/tests/fuzz/seeds $(addprefix $(ASAN_BUILD)/tests/fuzz/,$(FUZZ_PROGRAMS))

# The kill harness of `make test` (tests/app/KillTest.cpp, 30 kills) at length: KILLS kills of the
# game while it saves, a save check after each (KILL_SEED repeats a run's moments).
KILLS ?= 300
kill-test: build
	cmake --build $(BUILD) -j $(JOBS) --target app_tests
	RUNSHOT_KILLS=$(KILLS) $(if $(KILL_SEED),RUNSHOT_KILL_SEED=$(KILL_SEED)) RUNSHOT_BIN=$(CURDIR)/$(BUILD)/runshot RUNSHOT_ASSETS=$(CURDIR)/assets \
	  ./$(BUILD)/tests/app_tests --gtest_filter='KillTest.*' --gtest_color=no

# The soak (tools/soak/soak.py): the autoplay bot plays SOAK_WARMUP levels buying upgrades, then
# SOAK_LEVELS levels from that save with the army held at that strength, headless in the
# sanitizer build; no sanitizer report or error line, and the peak resident memory after the
# last level within SOAK_TOLERANCE percent of the peak after level SOAK_CHECKPOINT. Held by its
# resident memory (SOAK_MEMORY_MB: the sanitizer's shadow defeats ulimit -v) and SOAK_SECONDS.
# Not part of `make test`: 500 levels take about two hours in the Debug sanitizer build (checks
# that abort); SOAK_BUILD_TYPE=RelWithDebInfo builds the sanitizers optimised in SOAK_BUILD
# instead, several times faster. SOAK_ARGS adds runshot options. The run plays a copy of
# assets/, so edits and merges meanwhile do not change its levels.
SOAK_LEVELS ?= 500
SOAK_CHECKPOINT ?= 50
SOAK_WARMUP ?= 50
SOAK_TOLERANCE ?= 5
SOAK_MEMORY_MB ?= 3072
SOAK_SECONDS ?= 14400
SOAK_BUILD_TYPE ?= Debug
SOAK_BUILD ?= $(if $(filter Debug,$(SOAK_BUILD_TYPE)),$(ASAN_BUILD),build-soak)
SOAK_OUT ?= $(SOAK_BUILD)/soak
SOAK_ARGS ?=
soak: deps
	$(call configure_folder,$(SOAK_BUILD),-DCMAKE_BUILD_TYPE=$(SOAK_BUILD_TYPE) -DRUNSHOT_ASAN=ON -DRUNSHOT_BENCHMARKS=OFF)
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target runshot
	rm -rf $(SOAK_OUT) && mkdir -p $(SOAK_OUT) && cp -r assets $(SOAK_OUT)/assets
	python3 tools/soak/soak.py --program $(SOAK_BUILD)/runshot --levels $(SOAK_LEVELS) --checkpoint $(SOAK_CHECKPOINT) --warmup-levels $(SOAK_WARMUP) \
	  --tolerance $(SOAK_TOLERANCE) --memory-mb $(SOAK_MEMORY_MB) --seconds $(SOAK_SECONDS) --out $(SOAK_OUT) \
	  -- --assets $(CURDIR)/$(SOAK_OUT)/assets $(SOAK_ARGS)

# Each loader fuzzed for FUZZ_SECONDS under libFuzzer with AddressSanitizer + UndefinedBehavior-
# Sanitizer, built by clang in its own folder (tests/fuzz/run.sh; findings in $(FUZZ_BUILD)/findings).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz-deps:
	@./tools/install-deps.sh fuzz

fuzz: fuzz-deps
	$(call configure_folder,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" -DRUNSHOT_FUZZ=ON -DRUNSHOT_TESTS=OFF -DRUNSHOT_BENCHMARKS=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_PROGRAMS)
	RUNSHOT_ASSETS=$(CURDIR)/assets tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Builds and runs every benchmark suite and prints one table (tools/bench/run_all.py; the
# renderer's suite runs under a virtual display when there is none). BENCH_ARGS="..." passes
# options: --filter REGEX, --suites physics,render, or --peers DIR [--rounds N] to run the
# shared workloads side by side with the general engine's (docs/performance.md).
BENCH_ARGS ?=
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target $(shell ls tools/bench/*.cpp 2>/dev/null | xargs -n1 basename 2>/dev/null | sed 's/\.cpp$$//')
	python3 tools/bench/run_all.py --build $(BUILD) $(BENCH_ARGS)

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

web: web-deps
	$(call configure_folder,$(WEB_BUILD),-DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	  -DRUNSHOT_WEB_PREFIX=$(WEB_CACHE)/prefix -DRUNSHOT_BENCHMARKS=OFF)
	cmake --build $(WEB_BUILD) -j $(JOBS) --target runshot

# The suites under node, then the page in headless Chromium against the desktop build's pictures.
test-web: web build
	cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && RUNSHOT_ASSETS=$(CURDIR)/assets ctest --output-on-failure -j $(JOBS)
	node tools/web/browser-check.mjs --page $(WEB_BUILD) --native $(BUILD)/runshot --out $(WEB_BUILD)/browser-check --require-play

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-soak $(WEB_BUILD) $(FUZZ_BUILD)
