# Shared pieces for tests of both builds: the header-only libraries the
# tests and the core use, and how a test program is made.
find_path(DOCTEST_INCLUDE_DIR doctest/doctest.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# mc_header_library(target folder dir): an interface target whose include
# path holds the host's /usr/include/<folder> alone. Adding all of
# /usr/include would let the cross compiler see the host's C library headers.
function(mc_header_library target folder dir)
    set(shim ${CMAKE_BINARY_DIR}/include-shims/${target})
    file(MAKE_DIRECTORY ${shim})
    file(CREATE_LINK ${dir}/${folder} ${shim}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${shim})
endfunction()

# doctest, for the test programs.
mc_header_library(mc_doctest doctest ${DOCTEST_INCLUDE_DIR})
if(WIN32)
    # MinGW's default thread model has no std::mutex; the tests are single-threaded.
    target_compile_definitions(mc_doctest INTERFACE DOCTEST_CONFIG_NO_MULTITHREADING)
endif()
# stb_image and stb_image_write: the core's image decoder, and PNG writing in
# the image tests, the artwork generator and the benchmarks.
mc_header_library(mc_stb stb ${STB_INCLUDE_DIR})

# mc_add_test(NAME name SOURCES ... [LIBS ...] [ARGS ...] [LABELS ...] [TIMEOUT s] [RESOURCE_LOCK lock]
#             [PROGRAM_ONLY])
# Builds a doctest program with the shared main (tests/support/test_main.*)
# and registers it with CTest (PROGRAM_ONLY: builds it only, for tests that
# run it in a way of their own). Windows test programs run through the Wine
# wrapper automatically (CMAKE_CROSSCOMPILING_EMULATOR) and carry the label
# "wine", which every test that needs Wine carries.
function(mc_add_test)
    cmake_parse_arguments(T "PROGRAM_ONLY" "NAME;TIMEOUT" "SOURCES;LIBS;ARGS;LABELS;RESOURCE_LOCK" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} mc_test_main mc_doctest)
    target_compile_definitions(${T_NAME} PRIVATE MC_SOURCE_DIR="${MC_TEST_SOURCE_DIR}")
    if(WIN32)
        target_link_options(${T_NAME} PRIVATE -static -mconsole)
    endif()
    if(T_PROGRAM_ONLY)
        return()
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS})
    if(WIN32)
        list(APPEND T_LABELS wine)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 240)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
    if(T_RESOURCE_LOCK)
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()

# Tests find fixtures in the source tree; Windows programs under Wine see it on drive Z:.
if(WIN32)
    set(MC_TEST_SOURCE_DIR "Z:${CMAKE_SOURCE_DIR}")
else()
    set(MC_TEST_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
endif()

file(GLOB MC_CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*_test.cpp)
file(GLOB MC_SHELL_CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/shell_core/*_test.cpp)
