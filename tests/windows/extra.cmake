# The Windows build's own checks, beside korvalis_windows_tests: the DLL's export
# table, the import library, a host program that loads the DLL at run time, and the
# reading of decorated names that the module definition relies on.

find_program(KORVALIS_MINGW_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)

# While parts of the library are still being written, exports whose function does not
# exist yet are listed and their checks skipped; with this option they fail.
option(KORVALIS_REQUIRE_ALL_EXPORTS "Fail the Windows checks for every missing export" OFF)

add_test(NAME dll_exports
         COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:korvalis>
                 -DIMPORT_LIB=${KORVALIS_IMPORT_LIB} -DDEF=${PROJECT_SOURCE_DIR}/include/korvalis.def
                 -DOBJDUMP=${KORVALIS_MINGW_OBJDUMP} -DNM=${KORVALIS_MINGW_NM}
                 -DREQUIRE_ALL=${KORVALIS_REQUIRE_ALL_EXPORTS}
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_dll_exports.cmake)

# The decorated-name reader of cmake/windows_def.cmake against LLVM's demangler.
find_program(KORVALIS_LLVM_UNDNAME NAMES llvm-undname)
if(KORVALIS_LLVM_UNDNAME)
  add_test(NAME decorated_names
           COMMAND ${CMAKE_COMMAND} -DDEF=${PROJECT_SOURCE_DIR}/include/korvalis.def
                   -DUNDNAME=${KORVALIS_LLVM_UNDNAME}
                   -DREADER=${PROJECT_SOURCE_DIR}/cmake/windows_def.cmake
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_decorated_names.cmake)
endif()

# The export list as a table for the host program: {"name", ordinal}.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/korvalis.def def_lines REGEX "@[0-9]+")
set(table "")
foreach(line IN LISTS def_lines)
  if(line MATCHES "^[ \t]*([^ \t]+)[ \t]+@([0-9]+)")
    string(APPEND table "{\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}},\n")
  endif()
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/host/def_exports.inc.tmp "${table}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/host/def_exports.inc.tmp
               ${CMAKE_CURRENT_BINARY_DIR}/host/def_exports.inc COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/include/korvalis.def)

# A host built apart from the library: it includes only the host header and reaches
# Korvalis.dll through LoadLibrary and GetProcAddress.
file(GLOB host_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/host/*.cc)
add_executable(korvalis_windows_host ${host_sources})
target_include_directories(korvalis_windows_host PRIVATE ${PROJECT_SOURCE_DIR}/include
                                                         ${CMAKE_CURRENT_BINARY_DIR}/host)
target_compile_definitions(korvalis_windows_host PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN
                           $<$<BOOL:${KORVALIS_REQUIRE_ALL_EXPORTS}>:KORVALIS_REQUIRE_ALL_EXPORTS>)
target_link_libraries(korvalis_windows_host PRIVATE GTest::gtest_main ddraw dxguid uuid)
add_dependencies(korvalis_windows_host korvalis)
foreach(fixture korvalis_mvx_fixture korvalis_mvx_fixture_no_rotate3d
                korvalis_mvx_fixture_search_path)
  if(TARGET ${fixture})
    add_dependencies(korvalis_windows_host ${fixture})
  endif()
endforeach()
add_test(NAME windows_host COMMAND korvalis_windows_host)

# A stand-in for the QuickTime client, so the dispatch of the client calls is seen.
add_library(korvalis_fake_quicktime_client SHARED
            ${CMAKE_CURRENT_LIST_DIR}/quicktime_client/fake_client.cc)
set_target_properties(korvalis_fake_quicktime_client PROPERTIES
  OUTPUT_NAME QTMLClient PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
target_link_options(korvalis_fake_quicktime_client PRIVATE -Wl,--kill-at)
add_dependencies(korvalis_windows_tests korvalis_fake_quicktime_client)
