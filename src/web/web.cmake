# The browser build (Emscripten, included by the top-level CMakeLists.txt):
# the same engine sources as the desktop program, with the browser's side of
# the platform seam from src/web instead of the *_desktop.cpp files, and no
# offline renderer. Two programs:
#   site/virl.{js,wasm,data}  the page's program; the data package holds the
#                             pictures (their pixels stored: web_data.py),
#                             meshes and pattern data;
#   site/virl.ogg             the soundtrack, apart: the page streams it while
#                             the show plays (decoded as it arrives);
#   virl_hashes.js            the hash run for Node (one file, host files).
# The data comes from a desktop build: -DVIRL_WEB_DATA_DIR=<build>/data.
set(VIRL_WEB_DATA_DIR "" CACHE PATH "The generated data/ folder of a desktop build")
if(NOT IS_DIRECTORY "${VIRL_WEB_DATA_DIR}")
  message(FATAL_ERROR "VIRL_WEB_DATA_DIR must name the data/ folder of a desktop build")
endif()

# WebAssembly SIMD lets the compiler vectorise the drawing loops: the whole
# timeline draws in about 0.7 of the time under Node, with the same frames
# (integer lanes; the golden hashes check it). Browsers without it are old.
# Bulk memory turns memcpy and memset into the wasm instructions instead of
# calls out to JavaScript (the frame's copy to the canvas's buffer was one per
# frame); every browser with SIMD has it.
add_compile_options(-msimd128 -mbulk-memory)
add_link_options(-msimd128 -mbulk-memory)

file(GLOB_RECURSE VIRL_WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER VIRL_WEB_ENGINE_SOURCES EXCLUDE REGEX ".*_desktop\\.cpp$")
list(FILTER VIRL_WEB_ENGINE_SOURCES EXCLUDE REGEX ".*/src/render/.*")
list(FILTER VIRL_WEB_ENGINE_SOURCES EXCLUDE REGEX ".*/src/(app|win|winapp)/.*")
list(FILTER VIRL_WEB_ENGINE_SOURCES EXCLUDE REGEX ".*/src/web/(web_main|web_facts|web_hashes_main|web_vorbis|vorbis_stream)\\.cpp$")
add_library(virlweb STATIC ${VIRL_WEB_ENGINE_SOURCES})
target_include_directories(virlweb PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(virlweb PRIVATE VIRL_VERSION="${PROJECT_VERSION}")

set(VIRL_WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/src/web/web_page_library.js)
set(VIRL_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The page's own Ogg Vorbis decoder, which decodes the track as it arrives,
# is Debian's stb_vorbis (libstb-dev), outside Emscripten's sysroot: only its
# folder is added, and only for these files.
find_path(VIRL_STB_DIR stb_vorbis.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VIRL_STB_DIR)
  message(FATAL_ERROR "stb_vorbis.h not found: install libstb-dev (scripts/deps.sh web)")
endif()
set(VIRL_WEB_VORBIS_SOURCES ${CMAKE_SOURCE_DIR}/src/web/web_vorbis.cpp ${CMAKE_SOURCE_DIR}/src/web/vorbis_stream.cpp
  ${CMAKE_SOURCE_DIR}/src/web/stb_vorbis_unit.c)
set_source_files_properties(${VIRL_WEB_VORBIS_SOURCES} PROPERTIES INCLUDE_DIRECTORIES ${VIRL_STB_DIR})
# The decoder is someone else's code: its warnings are not ours to fix.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/web/stb_vorbis_unit.c PROPERTIES COMPILE_OPTIONS "-w")

# The data package's copy of data/ (scripts/web_data.py): the same files,
# the pictures written again with their pixels stored instead of deflated,
# which the site's brotli and gzip twins compress better (and the page's PNG
# decoder reads at once). Remade when the generator writes the data anew.
find_program(VIRL_PYTHON python3 REQUIRED)
set(VIRL_WEB_PACKAGE_DIR ${CMAKE_BINARY_DIR}/webdata)
file(GLOB VIRL_WEB_DATA_FILES CONFIGURE_DEPENDS ${VIRL_WEB_DATA_DIR}/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/webdata.stamp
  COMMAND ${VIRL_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web_data.py ${VIRL_WEB_DATA_DIR} ${VIRL_WEB_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/webdata.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web_data.py ${VIRL_WEB_DATA_FILES})
add_custom_target(webdata DEPENDS ${CMAKE_BINARY_DIR}/webdata.stamp)

# The page's program. Asyncify lets the start-up hand control back to the
# browser between loading steps and while the music decodes.
add_executable(virl ${CMAKE_SOURCE_DIR}/src/web/web_main.cpp ${CMAKE_SOURCE_DIR}/src/web/web_facts.cpp
  ${VIRL_WEB_VORBIS_SOURCES})
target_link_libraries(virl PRIVATE virlweb)
set_target_properties(virl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VIRL_SITE_DIR} SUFFIX ".js"
  LINK_DEPENDS "${VIRL_WEB_JS_LIBRARY};${CMAKE_BINARY_DIR}/webdata.stamp")
add_dependencies(virl webdata)
target_link_options(virl PRIVATE
  --js-library ${VIRL_WEB_JS_LIBRARY}
  "SHELL:--preload-file ${VIRL_WEB_PACKAGE_DIR}@data"
  "SHELL:--exclude-file *.stamp"
  "SHELL:--exclude-file *.ogg"
  -sENVIRONMENT=web
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IMPORTS=virl_web_yield
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_virl_web_load,_virl_web_start,_virl_web_act,_virl_web_facts,_virl_web_shown_ms,_virl_web_song_ms,_virl_web_paused,_virl_web_set_prepare,_virl_web_measures,_virl_web_vorbis_reserve,_virl_web_vorbis_commit,_virl_web_vorbis_end,_virl_web_vorbis_headers,_virl_web_vorbis_restart,_virl_web_vorbis_channels,_virl_web_vorbis_rate,_virl_web_vorbis_read,_virl_web_vorbis_position,_virl_web_vorbis_close,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,UTF8ToString)

# The static files of the page.
# The page's script is ES modules (main.js and what it imports), served as they are.
set(VIRL_SITE_FILES index.html page.css main.js state.js program.js sound.js screen.js icons.js controls.js
  seekbar.js keys.js moment.js media_session.js player.js message.js loader.js hook.js heard.js vorbis.js decode.js
  volume.js sound_line.js output_time.js output_warmup.js track_chain.js)
foreach(file ${VIRL_SITE_FILES})
  add_custom_command(OUTPUT ${VIRL_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/web/site/${file} ${VIRL_SITE_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/web/site/${file})
  list(APPEND VIRL_SITE_OUTPUTS ${VIRL_SITE_DIR}/${file})
endforeach()
# The favicon is the desktop icon the generator draws; the share preview
# (poster.png) is the desktop program's screenshot of a title frame at twice
# the size; the poster behind the start button (poster.webp) is the same
# frame at its own size, lossless WebP (43 KB instead of 77 KB on a slow
# line; the page enlarges it without smoothing). All come from the desktop
# build that made the data.
get_filename_component(VIRL_WEB_NATIVE_DIR ${VIRL_WEB_DATA_DIR} DIRECTORY)
set(VIRL_POSTER_MS 22011)
add_custom_command(OUTPUT ${VIRL_SITE_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${VIRL_WEB_NATIVE_DIR}/icon/virl.png ${VIRL_SITE_DIR}/icon.png
  DEPENDS ${VIRL_WEB_NATIVE_DIR}/icon/virl.png)
add_custom_command(OUTPUT ${VIRL_SITE_DIR}/poster.png
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    ${VIRL_WEB_NATIVE_DIR}/virl --scale 2 --screenshot ${VIRL_POSTER_MS} ${VIRL_SITE_DIR}/poster.png
  WORKING_DIRECTORY ${VIRL_WEB_NATIVE_DIR}
  DEPENDS ${VIRL_WEB_NATIVE_DIR}/virl)
find_program(VIRL_CONVERT convert REQUIRED)
add_custom_command(OUTPUT ${VIRL_SITE_DIR}/poster.webp
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    ${VIRL_WEB_NATIVE_DIR}/virl --scale 1 --screenshot ${VIRL_POSTER_MS} ${CMAKE_BINARY_DIR}/poster-1x.png
  COMMAND ${VIRL_CONVERT} ${CMAKE_BINARY_DIR}/poster-1x.png -define webp:lossless=true ${VIRL_SITE_DIR}/poster.webp
  WORKING_DIRECTORY ${VIRL_WEB_NATIVE_DIR}
  DEPENDS ${VIRL_WEB_NATIVE_DIR}/virl)
# The soundtrack is served beside the program, not inside its data: the show
# starts with its first seconds and the rest arrives while it plays.
add_custom_command(OUTPUT ${VIRL_SITE_DIR}/virl.ogg
  COMMAND ${CMAKE_COMMAND} -E copy ${VIRL_WEB_DATA_DIR}/tirrowave.ogg ${VIRL_SITE_DIR}/virl.ogg
  DEPENDS ${VIRL_WEB_DATA_DIR}/tirrowave.ogg)
list(APPEND VIRL_SITE_OUTPUTS ${VIRL_SITE_DIR}/icon.png ${VIRL_SITE_DIR}/poster.png ${VIRL_SITE_DIR}/poster.webp
  ${VIRL_SITE_DIR}/virl.ogg)
add_custom_target(sitefiles ALL DEPENDS ${VIRL_SITE_OUTPUTS})

# The hash run under Node, reading the host's files directly.
add_executable(virl_hashes ${CMAKE_SOURCE_DIR}/src/web/web_hashes_main.cpp
  ${CMAKE_SOURCE_DIR}/src/render/offline_timeline.cpp ${CMAKE_SOURCE_DIR}/src/render/render_hashes.cpp)
target_link_libraries(virl_hashes PRIVATE virlweb)
set_target_properties(virl_hashes PROPERTIES SUFFIX ".js" LINK_DEPENDS ${VIRL_WEB_JS_LIBRARY})
target_link_options(virl_hashes PRIVATE
  --js-library ${VIRL_WEB_JS_LIBRARY}
  -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1)
