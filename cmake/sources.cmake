# The library's sources: every .cc of the subsystem folders and of this platform's
# layer. Adding a file to a folder adds it to the build.
set(KORVALIS_SOURCE_DIRS base map shrink resize rotate pixelops media)

function(korvalis_collect_sources out)
  set(sources)
  foreach(dir IN LISTS KORVALIS_SOURCE_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cc)
    list(APPEND sources ${found})
  endforeach()
  if(WIN32)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/win32/*.cc)
  else()
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/portable/*.cc)
  endif()
  list(APPEND sources ${found})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# SSE2 is the baseline of both builds; files named *_avx2.cc are built for AVX2 and
# only ever called after the runtime check.
function(korvalis_set_simd_flags target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "_avx2\\.cc$")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES COMPILE_OPTIONS "-mavx2")
    elseif(source MATCHES "_ssse3\\.cc$")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES COMPILE_OPTIONS "-mssse3")
    elseif(source MATCHES "_sse41\\.cc$")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES COMPILE_OPTIONS "-msse4.1")
    endif()
  endforeach()
endfunction()

# The ELF export list from the module definition: plain names as they stand, the
# decorated C++ names by their function name (every overload of it).
function(korvalis_version_script def out)
  file(STRINGS ${def} lines REGEX "@[0-9]+")
  set(plain "")
  set(cxx "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[ \t]*([^ \t]+)[ \t]+@" _ "${line}")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "^\\?([A-Za-z0-9_]+)@@")
      string(APPEND cxx "      ${CMAKE_MATCH_1}*;\n")
    else()
      string(APPEND plain "    ${name};\n")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES cxx)
  file(WRITE ${out}.tmp "{\n  global:\n${plain}    extern \"C++\" {\n${cxx}    };\n  local: *;\n};\n")
  configure_file(${out}.tmp ${out} COPYONLY)
endfunction()
