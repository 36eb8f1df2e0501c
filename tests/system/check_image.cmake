cmake_minimum_required(VERSION 3.25)
# Checks the shell's file without running it: a GUI program of the build's
# format (FORMAT: pei-i386 for the shipped 32-bit shell, pei-x86-64 for the
# 64-bit build), stripped, importing nothing but Windows' own DLLs, carrying
# its resources with a manifest for its processor (PROCESSOR), and stamped
# with a launch block, as the build machine's mc-pack (PACK) reads them.
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "objdump could not read ${EXE}")
endif()
if(NOT headers MATCHES "file format ${FORMAT}")
    message(FATAL_ERROR "not a Windows image of the format ${FORMAT}")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000002")
    message(FATAL_ERROR "not a GUI-subsystem program")
endif()
# The COFF file header's PointerToSymbolTable and NumberOfSymbols must both be 0.
file(READ ${EXE} lfanew OFFSET 60 LIMIT 4 HEX)
string(SUBSTRING "${lfanew}" 6 2 b3)
string(SUBSTRING "${lfanew}" 4 2 b2)
string(SUBSTRING "${lfanew}" 2 2 b1)
string(SUBSTRING "${lfanew}" 0 2 b0)
math(EXPR symbols_offset "0x${b3}${b2}${b1}${b0} + 4 + 8")
file(READ ${EXE} symbols OFFSET ${symbols_offset} LIMIT 8 HEX)
if(NOT symbols STREQUAL "0000000000000000")
    message(FATAL_ERROR "the image carries a symbol table (${symbols}): it is not stripped")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
set(system_dlls KERNEL32.DLL USER32.DLL GDI32.DLL ADVAPI32.DLL SHELL32.DLL OLE32.DLL OLEAUT32.DLL
    COMCTL32.DLL GDIPLUS.DLL MSVCRT.DLL SHLWAPI.DLL MSIMG32.DLL URLMON.DLL)
list(LENGTH imports count)
if(count EQUAL 0)
    message(FATAL_ERROR "no imports found")
endif()
foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOUPPER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
        message(FATAL_ERROR "imports ${dll}, which Windows does not provide")
    endif()
    message(STATUS "imports ${dll}")
endforeach()

execute_process(COMMAND ${PACK} show ${EXE} OUTPUT_VARIABLE shown RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "mc-pack show ${EXE} failed (${failed}):\n${shown}")
endif()
set(expected
    "\"ZIPRES\" 101 language 1033: [0-9]+ bytes"
    "\"XML\" 104 language 1033: [0-9]+ bytes"
    "GROUP_ICON 103 language 1033: [0-9]+ bytes"
    "ICON 1 language 1033: [0-9]+ bytes"
    "MENU 105 language 2052: [0-9]+ bytes"
    "VERSION 1 language 0: [0-9]+ bytes"
    "MANIFEST 1 language 1033: [0-9]+ bytes, for processor ${PROCESSOR}\n"
    "login page \\(field 0\\): about:blank\n"
    "customer service \\(field 1\\): about:blank\n")
foreach(line IN LISTS expected)
    if(NOT shown MATCHES "${line}")
        message(FATAL_ERROR "mc-pack show does not find \"${line}\" in ${EXE}:\n${shown}")
    endif()
endforeach()
message(STATUS "${shown}")
