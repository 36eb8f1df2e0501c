# The Windows build, 32-bit (the shipped shell) or 64-bit from the same
# sources: the shell, its Windows tests and the Wine wrapper.
add_compile_options(-Wall -Wextra)
# SSE2 (every x86 processor since 2004, and required by Windows 8 and later)
# lets the compiler work on several pixels at once in image decoding and
# pixel conversion, which dominate start-up.
add_compile_options(-msse2)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# The program is compiled for size, but for the files that run over every
# pixel of a picture or every byte of a layout at start-up (MC_HOT_SOURCES
# below), which keep their speed. Each function and datum in a section of its
# own lets the linker drop what the program never calls.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_compile_options(-ffunction-sections -fdata-sections)

# zlib is linked statically from libz-mingw-w64-dev so the shell needs no zlib DLL.
find_library(MC_ZLIB_STATIC NAMES libz.a REQUIRED)

# Which Wine runs this tree's programs: 32-bit Wine for the i686 build,
# 64-bit Wine for the x86_64 build.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(MC_WINE_ARCH win64)
    set(MC_MANIFEST_ARCH amd64)
else()
    set(MC_WINE_ARCH win32)
    set(MC_MANIFEST_ARCH x86)
endif()

# The Wine wrapper with this build tree's private prefix baked in.
set(MC_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(MC_SOURCE_DIR ${CMAKE_SOURCE_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# A second prefix, in which the WebBrowser class is the scripted stand-in
# browser (tests/standin), for the tests whose shell needs a page that
# navigates; Wine runs no page scripts here.
set(MC_STANDIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-standin)

# A third, for the tests of the player's screenshots: a stand-in prefix made
# with a HOME in the build tree, whose Pictures folder lies there too
# (cmake/player-prefix.sh; the fixture test player_prefix makes it). A fresh
# prefix links Pictures to the home folder it was made with: no test may
# write outside the build tree.
set(MC_PLAYER_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-player)
set(MC_PLAYER_HOME ${CMAKE_BINARY_DIR}/player-home)
set(MC_PLAYER_ENVIRONMENT "WINEPREFIX=${MC_PLAYER_WINEPREFIX};MC_WINE_ARCH=${MC_WINE_ARCH};HOME=${MC_PLAYER_HOME};XDG_CONFIG_HOME=${MC_PLAYER_HOME}/.config")

# mc_use_standin_browser(TEST ...): runs the tests in the stand-in prefix,
# once the fixture test standin_browser_prefix has set it up; building a
# test program of the same name builds the stand-in too.
function(mc_use_standin_browser)
    foreach(test IN LISTS ARGN)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${MC_STANDIN_WINEPREFIX}")
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED standin_browser)
        if(TARGET ${test})
            add_dependencies(${test} mc_standin_browser)
        endif()
    endforeach()
endfunction()

add_library(mc_core STATIC ${MC_CORE_SOURCES})
# Start-up's hot paths, compiled for speed: decoding (PNG through
# stb_image; zlib comes built), pixel conversion and resampling, the markup
# reader, the ZIP reader and the layout pass.
set(MC_HOT_SOURCES pixels.cpp resample.cpp stb_image_impl.cpp markup.cpp zip_archive.cpp layout.cpp)
list(TRANSFORM MC_HOT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/toolkit/core/)
set_source_files_properties(${MC_HOT_SOURCES} PROPERTIES COMPILE_OPTIONS "-O3")
# The pixel conversion and resampling loops are written for vectorising,
# which GCC's cost model only does when asked; they run over every pixel of
# every image loaded, and of every part drawn at another scale.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/toolkit/core/pixels.cpp ${CMAKE_SOURCE_DIR}/toolkit/core/resample.cpp
    APPEND PROPERTY COMPILE_OPTIONS -ftree-loop-vectorize -fvect-cost-model=dynamic)
target_include_directories(mc_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mc_core PUBLIC ${MC_ZLIB_STATIC} PRIVATE mc_stb)

file(GLOB MC_TOOLKIT_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/toolkit/win32/*.cpp
    ${CMAKE_SOURCE_DIR}/config/*_win32.cpp)
add_library(mc_toolkit STATIC ${MC_TOOLKIT_SOURCES})
target_link_libraries(mc_toolkit PUBLIC mc_core comctl32 gdiplus ole32 oleaut32 uuid shell32 shlwapi user32 gdi32 kernel32)

add_library(mc_shell_core STATIC ${MC_SHELL_CORE_SOURCES})
target_link_libraries(mc_shell_core PUBLIC mc_core)

file(GLOB MC_WINDOWS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/windows/*.cpp)
add_library(mc_windows STATIC ${MC_WINDOWS_SOURCES})
target_link_libraries(mc_windows PUBLIC mc_toolkit mc_shell_core urlmon advapi32)

# Everything a program needs to run on a bare Windows: no C++ runtime DLLs.
set(MC_STATIC_LINK -static -static-libgcc -static-libstdc++)

# --- the skin package ------------------------------------------------------
set(MC_SKIN_DIR ${CMAKE_SOURCE_DIR}/skin CACHE PATH "Folder with the skin layouts, images and package.txt")
set(MC_SETTINGS_FILE ${CMAKE_SOURCE_DIR}/resources/settings.xml CACHE FILEPATH "Settings text compiled in as resource 104")
find_program(MC_PYTHON NAMES python3 REQUIRED)

include(${CMAKE_SOURCE_DIR}/tools/pack/stamp.cmake)

# mc_add_skin_package(OUTPUT zip SKIN_DIR dir TARGET name [ORDER file]):
# packs a skin folder into a ZIP archive with the entries of its package.txt
# (or of the ORDER file), in that order, with mc-pack's skin command run on
# this machine, and makes a target of the given name for it. A new mc-pack
# repacks.
function(mc_add_skin_package)
    cmake_parse_arguments(P "" "OUTPUT;SKIN_DIR;TARGET;ORDER" "" ${ARGN})
    mc_pack_host_tool(pack)
    file(GLOB skin_files CONFIGURE_DEPENDS ${P_SKIN_DIR}/*)
    set(order_args)
    if(P_ORDER)
        set(order_args --order ${P_ORDER})
    endif()
    add_custom_command(OUTPUT ${P_OUTPUT}
        COMMAND ${pack} skin ${P_SKIN_DIR} ${order_args} -o ${P_OUTPUT}
        DEPENDS ${skin_files} ${P_ORDER} ${pack}
        COMMENT "Packing skin ${P_SKIN_DIR}"
        VERBATIM)
    add_custom_target(${P_TARGET} DEPENDS ${P_OUTPUT})
    # The tool is built by its own target first: two targets building it at
    # once would race.
    add_dependencies(${P_TARGET} mc_pack_host)
endfunction()

set(MC_SKIN_PACKAGE ${CMAKE_BINARY_DIR}/skin.zip)

# The manifest names the processor the program is built for: 64-bit Windows
# refuses to start a program whose manifest says x86.
set(MC_MANIFEST ${CMAKE_BINARY_DIR}/MicroClient.manifest)
configure_file(${CMAKE_SOURCE_DIR}/resources/MicroClient.manifest.in ${MC_MANIFEST} @ONLY)
mc_add_skin_package(OUTPUT ${MC_SKIN_PACKAGE} SKIN_DIR ${MC_SKIN_DIR} TARGET mc_skin_package)

# mc_add_shell_resources(target [SETTINGS file] [SKIN_PACKAGE zip]): compiles
# the shell's resources (settings, skin package, icon, menu, manifest,
# version) into a program; test programs use it to run the shell's windows.
function(mc_add_shell_resources target)
    cmake_parse_arguments(R "" "SETTINGS;SKIN_PACKAGE" "" ${ARGN})
    if(NOT R_SETTINGS)
        set(R_SETTINGS ${MC_SETTINGS_FILE})
    endif()
    if(NOT R_SKIN_PACKAGE)
        set(R_SKIN_PACKAGE ${MC_SKIN_PACKAGE})
    endif()
    set(MC_RC_SETTINGS ${R_SETTINGS})
    set(MC_RC_SKIN_PACKAGE ${R_SKIN_PACKAGE})
    set(MC_RC_DIR ${CMAKE_SOURCE_DIR}/resources)
    set(MC_RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(MC_RC_VERSION "${PROJECT_VERSION}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/resources/MicroClient.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # The package is made in the top directory; targets elsewhere wait for it.
    add_dependencies(${target} mc_skin_package)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
        "${R_SETTINGS};${R_SKIN_PACKAGE};${CMAKE_SOURCE_DIR}/resources/app.ico;${MC_MANIFEST}")
endfunction()

# mc_add_shell(NAME target [SETTINGS file] [SKIN_PACKAGE zip] [LOGIN url] [SERVICE url] [HOOKS file]):
# one build of the shell with its own settings text and skin package compiled
# in, stamped with its launch block (the cache addresses unless given). HOOKS
# links a file of start-up hooks (app/startup_hooks.h) in place of the shell's.
function(mc_add_shell)
    cmake_parse_arguments(S "" "NAME;SETTINGS;SKIN_PACKAGE;LOGIN;SERVICE;HOOKS" "" ${ARGN})
    if(NOT S_HOOKS)
        set(S_HOOKS ${CMAKE_SOURCE_DIR}/app/startup_hooks.cpp)
    endif()
    add_executable(${S_NAME} WIN32 ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/quiet_terminate.cpp ${S_HOOKS})
    mc_add_shell_resources(${S_NAME} SETTINGS "${S_SETTINGS}" SKIN_PACKAGE "${S_SKIN_PACKAGE}")
    target_link_libraries(${S_NAME} PRIVATE mc_windows)
    # Released stripped: no symbol table after the last section, where the
    # launch block is appended.
    target_link_options(${S_NAME} PRIVATE ${MC_STATIC_LINK} -mwindows -s -Wl,--gc-sections)
    set(stamp_args)
    if(DEFINED S_LOGIN)
        list(APPEND stamp_args LOGIN "${S_LOGIN}")
    endif()
    if(DEFINED S_SERVICE)
        list(APPEND stamp_args SERVICE "${S_SERVICE}")
    endif()
    mc_stamp_shell(${S_NAME} ${stamp_args})
endfunction()
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

mc_add_shell(NAME MicroClient)

# Core unit tests as a Windows program too.
mc_add_test(NAME core_tests_win32 SOURCES ${MC_CORE_TEST_SOURCES} LIBS mc_core mc_pack_lib mc_test_files)
mc_add_test(NAME shell_core_tests_win32 SOURCES ${MC_SHELL_CORE_TEST_SOURCES} LIBS mc_shell_core)
