# Cross-building the Windows program with Debian's mingw-w64 (x86_64, the
# posix thread model, which has std::thread). ctest runs the test programs
# under Wine (CMAKE_CROSSCOMPILING_EMULATOR).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVIRL_WIN_DATA_DIR=<build>/data
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VIRL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VIRL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIRL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VIRL_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VIRL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(VIRL_WINE wine)
if(VIRL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VIRL_WINE})
endif()
