# GoogleTest for the Windows build, compiled from Debian's googletest sources with
# the cross compiler, and wine as the emulator that CTest runs every test program in.

set(KORVALIS_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${KORVALIS_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
foreach(target gtest gtest_main)
  # GoogleTest's own code is not held to this project's warning rules.
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    list(REMOVE_ITEM options -Werror -Wshadow)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  target_compile_options(${target} PRIVATE -w)
endforeach()
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

find_program(KORVALIS_WINE NAMES wine REQUIRED)
find_program(KORVALIS_WINESERVER NAMES wineserver REQUIRED)
# The prefix of a plain `ctest` run; scripts/test.sh uses a fresh temporary one.
set(KORVALIS_DEFAULT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine.sh.in ${CMAKE_BINARY_DIR}/wine.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(KORVALIS_WINE_SCRIPT ${CMAKE_BINARY_DIR}/wine.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVALIS_WINE_SCRIPT};run)

# The first test makes the prefix (once), the last one waits for the wine server to end.
function(korvalis_require_wine_prefix)
  add_test(NAME wine_prefix COMMAND ${KORVALIS_WINE_SCRIPT} prepare)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
  add_test(NAME wine_server_end COMMAND ${KORVALIS_WINE_SCRIPT} finish)
  set_tests_properties(wine_server_end PROPERTIES FIXTURES_CLEANUP wine)
  get_property(tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT test MATCHES "^wine_(prefix|server_end)$")
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
    endif()
  endforeach()
endfunction()
