# Native build of the platform-free core: unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and libFuzzer targets with a short run each.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The native preset needs clang (sanitizers and libFuzzer).")
endif()
find_package(ZLIB REQUIRED)

set(MC_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(-Wall -Wextra -g)

add_library(mc_core STATIC ${MC_CORE_SOURCES})
target_include_directories(mc_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mc_core PUBLIC ZLIB::ZLIB PRIVATE mc_stb)
target_compile_options(mc_core PUBLIC ${MC_SANITIZE})
target_link_options(mc_core PUBLIC ${MC_SANITIZE})

# The ZIP reader's tests make their archives with the packer's ZIP writer.
mc_add_test(NAME core_tests SOURCES ${MC_CORE_TEST_SOURCES} LIBS mc_core mc_pack_lib mc_test_files)
set_tests_properties(core_tests PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")

add_library(mc_shell_core STATIC ${MC_SHELL_CORE_SOURCES})
target_link_libraries(mc_shell_core PUBLIC mc_core)
mc_add_test(NAME shell_core_tests SOURCES ${MC_SHELL_CORE_TEST_SOURCES} LIBS mc_shell_core)
set_tests_properties(shell_core_tests PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")

# The resampler works on four channels at once with SSE2 and one by one
# elsewhere; the second form is built and tested here too, by hiding SSE2.
mc_add_test(NAME resample_portable_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/core/resample_test.cpp
            ${CMAKE_SOURCE_DIR}/toolkit/core/resample.cpp)
target_include_directories(resample_portable_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(resample_portable_tests PRIVATE -U__SSE2__ ${MC_SANITIZE})
target_link_options(resample_portable_tests PRIVATE ${MC_SANITIZE})

# Fuzz targets link a copy of the core built with coverage instrumentation;
# those named fuzz_pack_* also link mc-pack's library, built the same way in
# tools/pack. Every target links the shell's own core the same way too, a
# static library: only what a target calls comes in.
add_library(mc_core_fuzz STATIC ${MC_CORE_SOURCES})
target_include_directories(mc_core_fuzz PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mc_core_fuzz PUBLIC ZLIB::ZLIB PRIVATE mc_stb)
target_compile_options(mc_core_fuzz PUBLIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)

# The shell's own platform-free policy, built the same way for its fuzz targets.
add_library(mc_shell_core_fuzz STATIC ${MC_SHELL_CORE_SOURCES})
target_link_libraries(mc_shell_core_fuzz PUBLIC mc_core_fuzz)

set(MC_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs in the test suite")
# Inputs are cut to the largest seed, at most 1 MiB, unless a target says
# otherwise: brand's rewrite is seeded with the built 32-bit shell itself.
set(MC_FUZZ_MAX_LEN_pack_rewrite 2097152)
# Seeds a build makes, taken when they exist as the test runs: the shells of
# the Windows presets (which `make test` builds before it runs any test) and
# the shipped skin as this build packs it.
set(MC_FUZZ_BUILT_SEEDS_pack_rewrite ${CMAKE_SOURCE_DIR}/build/win32/MicroClient.exe
    ${CMAKE_SOURCE_DIR}/build/win64/MicroClient.exe)
set(MC_FUZZ_BUILT_SEEDS_pack_skin ${CMAKE_BINARY_DIR}/bench/skin.zip)
file(GLOB MC_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(source IN LISTS MC_FUZZ_SOURCES)
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" module ${name})
    add_executable(${name} ${source})
    if(module MATCHES "^pack_")
        target_link_libraries(${name} PRIVATE mc_pack_lib_fuzz)
    endif()
    target_link_libraries(${name} PRIVATE mc_shell_core_fuzz mc_core_fuzz)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${module})
    file(MAKE_DIRECTORY ${work})
    set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${module})
    if(NOT EXISTS ${seeds})
        set(seeds "")
    endif()
    set(limits "")
    if(DEFINED MC_FUZZ_MAX_LEN_${module})
        set(limits -max_len=${MC_FUZZ_MAX_LEN_${module}})
    endif()
    add_test(NAME ${name}
        COMMAND sh ${CMAKE_SOURCE_DIR}/tests/fuzz/with-built-seeds.sh ${CMAKE_BINARY_DIR}/fuzz-built-seeds/${module}
                ${MC_FUZZ_BUILT_SEEDS_${module}} --
                $<TARGET_FILE:${name}> -max_total_time=${MC_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${limits}
                -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-artifacts- ${work} ${seeds})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endforeach()
