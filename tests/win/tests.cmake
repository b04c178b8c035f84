# The Windows build's unit tests (included by src/win/win.cmake): the
# engine's tests that need no Linux platform, and the Windows layer's own
# (tests/win). Left out: what tests SDL_mixer, SDL_image, libpng, the
# browser's streaming decoder or the desktop's sound clock, and the desktop's test entry and PNG fixture writer,
# whose Windows counterparts are here.
file(GLOB_RECURSE VIRL_WIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER VIRL_WIN_TEST_SOURCES EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/(gen|web/node_modules)/")
list(FILTER VIRL_WIN_TEST_SOURCES EXCLUDE REGEX
  "^${CMAKE_SOURCE_DIR}/tests/support/(test_main|png_fixture)\\.cpp$")
list(FILTER VIRL_WIN_TEST_SOURCES EXCLUDE REGEX
  "^${CMAKE_SOURCE_DIR}/tests/driver/music_(clock|device|reopen|seek_resume)_test\\.cpp$")
list(FILTER VIRL_WIN_TEST_SOURCES EXCLUDE REGEX
  "^${CMAKE_SOURCE_DIR}/tests/(gfx/image_test|render/render_png_test|web/web_png_decoder_test)\\.cpp$")
# The browser build's streaming decoder is checked on Linux (it is the page's, not the program's).
list(FILTER VIRL_WIN_TEST_SOURCES EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/web/web_vorbis_stream_test\\.cpp$")
# The desktop Screen's SDL surfaces.
list(FILTER VIRL_WIN_TEST_SOURCES EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/gfx/(screen|scale_enlarge)_test\\.cpp$")
add_executable(virl_tests ${VIRL_WIN_TEST_SOURCES})
target_include_directories(virl_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(virl_tests PRIVATE virlwin GTest::gtest)
# Wine sees the host's files on drive Z:.
target_compile_definitions(virl_tests PRIVATE
  VIRL_DATA_DIR="Z:${VIRL_WIN_DATA_DIR}"
  VIRL_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
  VIRL_BINARY="Z:$<TARGET_FILE:virl>"
  VIRL_FUZZ_REGRESSIONS_DIR="Z:${CMAKE_SOURCE_DIR}/tests/fuzz_regressions")
set(VIRL_TEST_WORKDIR ${CMAKE_BINARY_DIR}/testwork)
file(MAKE_DIRECTORY ${VIRL_TEST_WORKDIR})
# One run of the whole program under Wine (each start of Wine costs a while).
add_test(NAME virl_tests COMMAND virl_tests --gtest_brief=1 WORKING_DIRECTORY ${VIRL_TEST_WORKDIR})
