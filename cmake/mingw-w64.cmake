# Cross build for 64-bit Windows with Debian's mingw-w64 compilers:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# libgcc, libstdc++ and the thread library are linked in statically, so the programs need only
# Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GORSK_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model: its C++ library has std::mutex and std::thread, which GoogleTest needs.
set(CMAKE_C_COMPILER ${GORSK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GORSK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GORSK_MINGW_TRIPLE}-windres)

# Headers and libraries come from the cross sysroot only; programs (python, the native map
# generator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${GORSK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs are started through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
