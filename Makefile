# Two commands do everything on a fresh Debian machine: `make demo` and `make test`.
JOBS ?= 2
.PHONY: deps build build-native build-tsan build-windows test test-native test-windows test-repeat demo bench soak fuzz dist format clean

deps:
	@tools/install-deps.sh

build-native: deps
	cmake --preset native >/dev/null
	cmake --build --preset native -j$(JOBS)

# ThreadSanitizer: only the tests on real threads (the automatic mode beside the event loop).
build-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j$(JOBS)

build-windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j$(JOBS)

build: build-native build-windows

test-native: build-native build-tsan
	ctest --preset native -j$(JOBS)
	ctest --preset tsan

# The cross-built tests and the end-to-end tests run under Wine on a private Xvfb display.
test-windows: build-windows
	tools/with-display.sh ctest --preset windows

test: test-native test-windows

# The Wine suite N times (N=5 when unset; LANXI_BUSY=2 beside two busy loops; TESTS=regex of
# CTest names), then each failing test by name with how often it failed.
test-repeat: build-windows
	tools/test-repeat.sh

# Only what the demo runs: lanxi.exe, the practice game and the demo's driver (`make test`
# builds the rest of the same cross build). LANXI_LOGPIXELS=144: the demo on a display at 150 %.
demo:
	@tools/install-deps.sh demo
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j$(JOBS) --target lanxi kyodaiRPG practice_demo
	tools/demo.sh

bench: deps
	tools/bench.sh

# The automatic mode plays LANXI_SOAK_GAMES (20 when unset) games back to back under Wine;
# LANXI_SOAK_EVENING=SEED plays the practice game's evening of that seed and prints one line.
soak: build-windows
	tools/soak.sh

# The BMP loader under libFuzzer (clang) for a bounded time: FUZZ_SECONDS, FUZZ_RUNS, FUZZ_JOBS.
fuzz:
	@tools/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j$(JOBS)
	tools/fuzz.sh

# The players' download, dist/lanxi-<version>-win64.zip, from a fresh release build in build/dist.
dist: deps
	JOBS=$(JOBS) tools/dist.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build dist
