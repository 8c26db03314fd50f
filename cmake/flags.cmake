# Compiler flags of every build. Doubles must round the same in every build: no
# contraction into fused multiply-adds and no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wshadow
                    -Wno-missing-field-initializers)
if(KORVALIS_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i[3-6]86" OR CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mfpmath=sse)
endif()
