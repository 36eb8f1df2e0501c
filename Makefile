# MicroClient: the two everyday commands.
#   make demo   set up, build, and run the shell under Wine (screenshots in build/win32/demo)
#   make test   set up, build both presets and run every test
#   make bench  build the benchmark programs and print every figure with its ratio
#   make fuzz   run every fuzz target for ten minutes (FUZZ_SECONDS=n to change)
.PHONY: all setup build build-native build-win32 test test-native test-win32 demo clean

all: build

setup:
	@sh tools/setup.sh

build: build-native build-win32

build-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native

build-win32: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

# Both suites always run; the Windows suite comes last so that CTest's summary ends the output.
test: build
	@status=0; \
	ctest --preset native || status=1; \
	sh cmake/with-display.sh ctest --preset win32 || status=1; \
	exit $$status

test-native: build-native
	ctest --preset native

test-win32: build-win32
	sh cmake/with-display.sh ctest --preset win32

demo: build-win32
	sh cmake/with-display.sh sh tools/demo.sh build/win32

FUZZ_SECONDS ?= 600
.PHONY: fuzz
fuzz: build-native
	sh tools/fuzz-campaign.sh $(FUZZ_SECONDS) build/native

clean:
	rm -rf build

# The native core benchmark first, then the Windows ones under Wine in a
# prefix of their own. Timings depend on the machine's load.
.PHONY: bench
bench: setup
	cmake --preset native >/dev/null
	cmake --build --preset native --target bench_core
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 --target MicroClient bench_win32 MicroClient_startup bench_bare_window
	build/native/bench/bench_core skin build/native/bench/skin.zip
	WINEPREFIX=$(CURDIR)/build/win32/bench/wineprefix sh cmake/with-display.sh sh -c \
	    'build/win32/wine-run.sh build/win32/bench/bench_win32.exe && python3 bench/run_win32.py build/win32'
