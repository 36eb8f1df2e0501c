# Stamping built shells with their launch block: the login page address and
# the customer-service address, written by mc-pack after the link.
#
#   include(${CMAKE_SOURCE_DIR}/tools/pack/stamp.cmake)
#   mc_stamp_shell(MicroClient)                      # the cache addresses below
#   mc_stamp_shell(Other LOGIN url SERVICE url)      # addresses of its own
#
# When cross-compiling, mc-pack is built for the build machine with its C++
# compiler, since the Windows build of the tool cannot run during the build.

set(MC_LOGIN_URL "about:blank" CACHE STRING "Login page address stamped into the built shell")
set(MC_SERVICE_URL "about:blank" CACHE STRING "Customer-service address stamped into the built shell")

set(MC_PACK_DIR ${CMAKE_CURRENT_LIST_DIR})

# Sets out_var to a command that runs mc-pack on this machine during the
# build, and makes sure a target named mc_pack_host provides it.
function(mc_pack_host_tool out_var)
    if(NOT CMAKE_CROSSCOMPILING)
        set(${out_var} $<TARGET_FILE:mc-pack> PARENT_SCOPE)
        if(NOT TARGET mc_pack_host)
            add_custom_target(mc_pack_host)
            add_dependencies(mc_pack_host mc-pack)
        endif()
        return()
    endif()
    set(tool ${CMAKE_BINARY_DIR}/host-tools/mc-pack)
    if(NOT TARGET mc_pack_host)
        find_program(MC_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
        # The tool reads images, packages and settings with the shell's own
        # platform-free core, so it is built from all of it.
        file(GLOB sources CONFIGURE_DEPENDS ${MC_PACK_DIR}/*.cpp)
        list(APPEND sources ${MC_CORE_SOURCES})
        file(GLOB headers CONFIGURE_DEPENDS ${MC_PACK_DIR}/*.h ${CMAKE_SOURCE_DIR}/toolkit/core/*.h
             ${CMAKE_SOURCE_DIR}/config/*.h ${CMAKE_SOURCE_DIR}/resources/resource_ids.h
             ${CMAKE_SOURCE_DIR}/skin/layout_names.h)
        add_custom_command(OUTPUT ${tool}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
            COMMAND ${MC_HOST_CXX} -std=c++17 -O2 -Wall -I${CMAKE_SOURCE_DIR} ${sources} -lz -o ${tool}
            DEPENDS ${sources} ${headers}
            COMMENT "Building mc-pack for the build machine"
            VERBATIM)
        add_custom_target(mc_pack_host DEPENDS ${tool})
    endif()
    set(${out_var} ${tool} PARENT_SCOPE)
endfunction()

# mc_stamp_shell(target [LOGIN url] [SERVICE url]): stamps the linked
# executable of target in place after every link. Call it in the directory
# that creates target.
function(mc_stamp_shell target)
    cmake_parse_arguments(S "" "LOGIN;SERVICE" "" ${ARGN})
    if(NOT DEFINED S_LOGIN)
        set(S_LOGIN "${MC_LOGIN_URL}")
    endif()
    if(NOT DEFINED S_SERVICE)
        set(S_SERVICE "${MC_SERVICE_URL}")
    endif()
    mc_pack_host_tool(pack)
    add_dependencies(${target} mc_pack_host)
    # The addresses are a link input, so changing them relinks and restamps.
    set(addresses ${CMAKE_BINARY_DIR}/stamp/${target}.addresses)
    file(CONFIGURE OUTPUT ${addresses} CONTENT "${S_LOGIN}\n${S_SERVICE}\n")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${addresses})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${pack} stamp --login "${S_LOGIN}" --service "${S_SERVICE}" --in-place $<TARGET_FILE:${target}>
        COMMENT "Stamping ${target} with its launch block"
        VERBATIM)
endfunction()
