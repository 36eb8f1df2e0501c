# MicroClient: the two everyday commands.
#   make demo   set up, build, and run the shell under Wine (screenshots in build/ARCH/demo)
#   make test   set up, build every preset and run every test this host can run
#   make bench  build the benchmark programs and print every figure with its ratio
#   make fuzz   run every fuzz target for ten minutes (FUZZ_SECONDS=n to change)
.PHONY: all setup build build-native build-win32 build-win64 test test-native test-win32 test-win64 demo clean

all: build

setup:
	@sh tools/setup.sh

build: build-native build-win32 build-win64

build-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native

build-win32: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

build-win64: setup
	cmake --preset win64 >/dev/null
	cmake --build --preset win64

# Which Windows suites run, and why, is said at the start and again at the end.
test: setup
	@sh tools/test.sh

test-native: build-native
	ctest --preset native

test-win32: build-win32
	sh cmake/with-display.sh ctest --preset win32

test-win64: build-win64
	sh cmake/with-display.sh ctest --preset win64

# The 32-bit shell where this host runs 32-bit programs, otherwise the 64-bit
# build under 64-bit Wine; the first line says which and why.
demo: setup
	@sh tools/demo.sh

FUZZ_SECONDS ?= 600
.PHONY: fuzz
fuzz: build-native
	sh tools/fuzz-campaign.sh $(FUZZ_SECONDS) build/native

clean:
	rm -rf build

# The native core benchmark first, then the Windows ones under Wine in a
# prefix of their own, for the build chosen as for the demo. Timings depend
# on the machine's load.
.PHONY: bench
bench: setup
	@sh bench/run.sh
