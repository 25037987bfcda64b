# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, for std::thread and friends); scripts/windows uses it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NAVIK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NAVIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NAVIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${NAVIK_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${NAVIK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only Windows' own DLLs at run time: the C++ runtime, the threads and zlib
# are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
