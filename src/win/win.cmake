# The Windows program (cross-built with mingw-w64, cmake/mingw-w64.cmake;
# included by the top-level CMakeLists.txt): the same engine sources as the
# desktop program, with the Windows side of the platform seam from src/win
# instead of the *_desktop.cpp files (window and GDI, waveOut music, the
# performance counter, the browser build's PNG decoder, a zlib PNG writer,
# ffmpeg through CreateProcess), and the program itself from src/winapp.
#   virl.exe        the program, one static executable (no DLL beside it);
#   virl_tests.exe  the engine's unit tests that need no Linux platform,
#                   which ctest runs under Wine.
# The data comes from a desktop build: -DVIRL_WIN_DATA_DIR=<build>/data.
set(VIRL_WIN_DATA_DIR "" CACHE PATH "The generated data/ folder of a desktop build")

# One executable that runs on a bare Windows: the C and C++ runtimes and
# the thread library linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

file(GLOB_RECURSE VIRL_WIN_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER VIRL_WIN_ENGINE_SOURCES EXCLUDE REGEX ".*_desktop\\.cpp$")
list(FILTER VIRL_WIN_ENGINE_SOURCES EXCLUDE REGEX ".*/src/(web|win|winapp)/.*")
# Of the desktop program only its option parsing is shared.
list(FILTER VIRL_WIN_ENGINE_SOURCES EXCLUDE REGEX ".*/src/app/(main|data_folder)\\.cpp$")
# libpng and posix_spawn have Windows counterparts in src/win.
list(FILTER VIRL_WIN_ENGINE_SOURCES EXCLUDE REGEX ".*/src/render/(png_writer|render_video)\\.cpp$")
file(GLOB VIRL_WIN_LAYER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/win/*.cpp ${CMAKE_SOURCE_DIR}/src/win/*.c)
list(APPEND VIRL_WIN_LAYER_SOURCES ${CMAKE_SOURCE_DIR}/src/web/inflate.cpp ${CMAKE_SOURCE_DIR}/src/web/png_decoder.cpp
  ${CMAKE_SOURCE_DIR}/src/web/web_image_load.cpp)

find_path(VIRL_STB_DIR stb_vorbis.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VIRL_STB_DIR)
  message(FATAL_ERROR "stb_vorbis.h not found: install libstb-dev (scripts/deps.sh windows)")
endif()
# zlib from libz-mingw-w64-dev, linked in (its import library would need zlib1.dll beside the program).
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_library(virlwin STATIC ${VIRL_WIN_ENGINE_SOURCES} ${VIRL_WIN_LAYER_SOURCES})
# The shared code's <SDL.h> is the Windows layer's own subset (src/win/sdl).
target_include_directories(virlwin PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/win/sdl)
target_compile_definitions(virlwin PRIVATE VIRL_VERSION="${PROJECT_VERSION}")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/win/music_win.cpp ${CMAKE_SOURCE_DIR}/src/win/vorbis_unit.c
  PROPERTIES INCLUDE_DIRECTORIES ${VIRL_STB_DIR})
# The decoder is someone else's code: its warnings are not ours to fix.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/win/vorbis_unit.c PROPERTIES COMPILE_OPTIONS "-w")
target_link_libraries(virlwin PUBLIC ZLIB::ZLIB winmm gdi32 user32 shell32)

file(GLOB VIRL_WINAPP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/winapp/*.cpp ${CMAKE_SOURCE_DIR}/src/winapp/*.rc)
if(VIRL_WINAPP_SOURCES)
  add_executable(virl WIN32 ${VIRL_WINAPP_SOURCES})
  target_link_libraries(virl PRIVATE virlwin)
  target_compile_definitions(virl PRIVATE VIRL_VERSION="${PROJECT_VERSION}")
  target_link_options(virl PRIVATE -municode)
endif()

# The engine's unit tests, built with Debian's GoogleTest sources.
enable_testing()
set(VIRL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${VIRL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(${CMAKE_SOURCE_DIR}/tests/win/tests.cmake)
