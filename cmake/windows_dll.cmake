# Korvalis.dll: the library's objects, the exports of include/korvalis.def with their
# ordinals (the C++ ones under the decorated names of the platform's own compiler),
# and two import libraries beside it: Korvalis.lib for hosts built with the platform's
# compiler (every export by its name) and Korvalis.dll.a for GNU hosts (the C names).

# The platform headers without the min/max macros and the rarely used parts.
target_compile_definitions(korvalis_objects PUBLIC NOMINMAX WIN32_LEAN_AND_MEAN)
target_link_libraries(korvalis_objects PUBLIC ddraw ole32 oleaut32 uuid strmiids dxguid)

find_program(KORVALIS_MINGW_CXXFILT NAMES i686-w64-mingw32-c++filt REQUIRED)
find_program(KORVALIS_MINGW_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
find_program(KORVALIS_MINGW_NM NAMES i686-w64-mingw32-nm REQUIRED)

set(KORVALIS_DLL_DEF ${CMAKE_BINARY_DIR}/Korvalis.def)
set(KORVALIS_IMPORT_DEF ${CMAKE_BINARY_DIR}/Korvalis.import.def)
set(KORVALIS_IMPORT_LIB ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Korvalis.lib)

# The module definition names only exports whose function the objects define, so the
# DLL links while parts of the library are still missing; the export test lists them.
add_custom_command(
  OUTPUT ${KORVALIS_DLL_DEF}
  BYPRODUCTS ${KORVALIS_IMPORT_DEF} ${KORVALIS_IMPORT_LIB}
  COMMAND ${CMAKE_COMMAND} -DDEF=${PROJECT_SOURCE_DIR}/include/korvalis.def
          -DARCHIVE=$<TARGET_FILE:korvalis_core> -DNM=${KORVALIS_MINGW_NM}
          -DCXXFILT=${KORVALIS_MINGW_CXXFILT} -DDLLTOOL=${KORVALIS_MINGW_DLLTOOL}
          -DLINK_DEF=${KORVALIS_DLL_DEF} -DIMPORT_DEF=${KORVALIS_IMPORT_DEF}
          -DIMPORT_LIB=${KORVALIS_IMPORT_LIB} -DDLL_NAME=Korvalis.dll -DDLL_BASE=Korvalis
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_def.cmake
  DEPENDS korvalis_core ${PROJECT_SOURCE_DIR}/include/korvalis.def
          ${PROJECT_SOURCE_DIR}/cmake/windows_def.cmake
  COMMENT "Module definition of Korvalis.dll"
  VERBATIM)

add_library(korvalis SHARED ${KORVALIS_DLL_DEF})
target_link_libraries(korvalis PRIVATE korvalis_objects)
# Only the module definition exports: without this, a definition with no entries yet
# would make the linker export every global symbol, the runtime's included.
target_link_options(korvalis PRIVATE -Wl,--exclude-all-symbols)
set_target_properties(korvalis PROPERTIES
  OUTPUT_NAME Korvalis
  PREFIX ""
  IMPORT_PREFIX ""
  IMPORT_SUFFIX ".dll.a"
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  LINKER_LANGUAGE CXX)
