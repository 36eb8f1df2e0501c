# MicroClient: the two everyday commands.
#   make demo   set up, build, and run the shell under Wine (screenshots in build/win32/demo)
#   make test   set up, build both presets and run every test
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

clean:
	rm -rf build
