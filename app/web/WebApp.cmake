# The game for the browser (scripts/web): WebAssembly + WebGL 2, the page in
# app/web/shell.html, the content and the cut UI font preloaded into the
# game's file system, the store on an IDBFS folder (app/web/store.js).
#
# Played, the game's frames are called by the browser's own frame loop
# (emscripten_set_main_loop, app/web/WebPlatform.cpp). A scenario script
# keeps the runner's loop, whose steps wait frames: each of its frames hands
# the browser its turn through Asyncify, so the steps work as they do
# natively.
target_sources(window PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WebPlatform.cpp)

# Debian's Python, which has the font tools (python3-fonttools).
find_program(HAULAGE_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(web_font ${CMAKE_BINARY_DIR}/web-font/ui.ttf)
# The cut is made again whenever a text the game shows may have changed.
file(GLOB_RECURSE web_font_texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/* ${CMAKE_SOURCE_DIR}/game/*
     ${CMAKE_SOURCE_DIR}/services/* ${CMAKE_SOURCE_DIR}/engine/* ${CMAKE_SOURCE_DIR}/app/*.cpp
     ${CMAKE_SOURCE_DIR}/app/*.h)
add_custom_command(OUTPUT ${web_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
  COMMAND ${HAULAGE_WEB_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/font_subset.py ${HAULAGE_WEB_FONT_SOURCE} ${web_font}
          ${CMAKE_SOURCE_DIR}/content ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/services
          ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/app
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/font_subset.py ${HAULAGE_WEB_FONT_SOURCE} ${web_font_texts}
  COMMENT "Cutting the UI font to the game's characters")
add_custom_target(web_font DEPENDS ${web_font})

file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
add_dependencies(haulage web_font)
set_property(TARGET haulage APPEND PROPERTY LINK_DEPENDS ${web_content} ${web_font}
             ${CMAKE_CURRENT_LIST_DIR}/store.js)
target_link_options(haulage PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # SDL's browser audio calls the runtime functions listed there.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl-runtime.json
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/store.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@${HAULAGE_FONT_FILE}")

# The site: the page, the game and the scenario scripts beside it.
set(site ${CMAKE_BINARY_DIR}/site)
add_custom_target(haulage-site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/shell.html ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:haulage>/haulage.js $<TARGET_FILE_DIR:haulage>/haulage.wasm
          $<TARGET_FILE_DIR:haulage>/haulage.data ${site}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/tests/scenarios ${site}/tests/scenarios
  DEPENDS haulage ${CMAKE_CURRENT_LIST_DIR}/shell.html
  COMMENT "The browser site in ${site}")
