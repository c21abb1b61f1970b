# The browser build (scripts/web, preset "web"): everything is compiled by
# emscripten. Exceptions are on (the game reports bad input by throwing),
# and the C++ library's missing C++20 parts come from app/web/cxx.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/cxx)
