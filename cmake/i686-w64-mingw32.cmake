# Cross build for 32-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-i686), with the posix thread model, whose C++ library has the
# std::mutex that GoogleTest needs. Everything from the compiler's runtime (the thread
# library included) is linked statically, so Korvalis.dll and the test programs need
# nothing beside the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KORVALIS_MINGW_TRIPLE i686-w64-mingw32)
find_program(KORVALIS_MINGW_CXX NAMES ${KORVALIS_MINGW_TRIPLE}-g++-posix ${KORVALIS_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(KORVALIS_MINGW_CC NAMES ${KORVALIS_MINGW_TRIPLE}-gcc-posix ${KORVALIS_MINGW_TRIPLE}-gcc
             REQUIRED)
set(CMAKE_C_COMPILER ${KORVALIS_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KORVALIS_MINGW_CXX})
set(CMAKE_RC_COMPILER ${KORVALIS_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KORVALIS_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KORVALIS_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_NM ${KORVALIS_MINGW_TRIPLE}-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${KORVALIS_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${KORVALIS_MINGW_TRIPLE}-dlltool CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${KORVALIS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles round the same as in the 64-bit build: SSE2 arithmetic, no x87, no
# contraction into fused multiply-adds. Hosts built with other compilers only keep the
# stack 4-byte aligned, so functions that spill SSE registers realign it themselves.
set(KORVALIS_MINGW_FLAGS "-msse2 -mfpmath=sse -ffp-contract=off -mincoming-stack-boundary=2")
set(CMAKE_C_FLAGS_INIT "${KORVALIS_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${KORVALIS_MINGW_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
