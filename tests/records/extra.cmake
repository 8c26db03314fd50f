# The records tests load the shared library itself and copies of it placed in the
# sibling-library variant folders: one folder without any sibling library, one
# beside a sibling that lacks MVXRotate3D. The complete variant of search_path/ is
# put on the test program's library search path, where it must never be used.
set(records_tests korvalis_records_tests)
set(variants ${KORVALIS_MVX_VARIANTS_DIR})
add_dependencies(${records_tests} korvalis_mvx_fixture korvalis_mvx_fixture_no_rotate3d
                 korvalis_mvx_fixture_search_path)
if(TARGET korvalis)
  add_dependencies(${records_tests} korvalis)
endif()
target_compile_definitions(${records_tests} PRIVATE
                           KORVALIS_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                           KORVALIS_TEST_MVX_VARIANTS_DIR="${variants}")
if(NOT WIN32)
  set(module_file libkorvalis.so)
  add_custom_command(
    OUTPUT ${variants}/missing/${module_file} ${variants}/no_rotate3d/${module_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${variants}/missing ${variants}/no_rotate3d
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:korvalis> ${variants}/missing/${module_file}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:korvalis>
            ${variants}/no_rotate3d/${module_file}
    DEPENDS korvalis
    COMMENT "Placing copies of the library beside the sibling-library variants")
  add_custom_target(korvalis_records_module_copies
                    DEPENDS ${variants}/missing/${module_file}
                            ${variants}/no_rotate3d/${module_file})
  add_dependencies(${records_tests} korvalis_records_module_copies)
  # An old-style RPATH: unlike RUNPATH it also serves searches that the loader makes
  # for code outside the program (the sanitizers' dlopen wrapper among it).
  set_target_properties(${records_tests} PROPERTIES BUILD_RPATH ${variants}/search_path)
  target_link_options(${records_tests} PRIVATE -Wl,--disable-new-dtags)
endif()
