# Reads every decorated name of include/korvalis.def with the reader that builds the
# DLL's module definition and with llvm-undname, and requires the same signature.
# Usage: cmake -DDEF= -DUNDNAME= -DREADER=cmake/windows_def.cmake -P check_decorated_names.cmake
cmake_minimum_required(VERSION 3.25)
include(${READER})

file(STRINGS ${DEF} def_lines REGEX "^[ \t]*\\?")
set(errors "")
foreach(line IN LISTS def_lines)
  string(REGEX MATCH "\\?[^ \t]+" name "${line}")
  korvalis_demangle_msvc("${name}" ours)
  execute_process(COMMAND ${UNDNAME} "${name}" OUTPUT_VARIABLE theirs RESULT_VARIABLE status)
  # llvm-undname echoes the name, then prints "<return> __cdecl Name(arguments)".
  string(REGEX MATCH "__cdecl ([^\n]+)" _ "${theirs}")
  set(theirs "${CMAKE_MATCH_1}")
  korvalis_signature_key("${ours}" our_key)
  korvalis_signature_key("${theirs}" their_key)
  if(NOT status EQUAL 0 OR NOT our_key STREQUAL their_key)
    list(APPEND errors "${name}: read as ${ours}, llvm-undname gives ${theirs}")
  endif()
endforeach()
if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "${text}")
endif()
