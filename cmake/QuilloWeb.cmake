# The browser build (emcmake cmake, Debian's emscripten): the client alone, as a page under
# <build>/play. SDL2, its companions, mbed TLS and libsodium come from the web setup's prefix
# (scripts/setup --web builds them from Debian's source packages, CMAKE_PREFIX_PATH points at it),
# fmt too; the header-only libraries from the same Debian -dev packages as on a desktop, through the
# prefix's include-host.
# No threads: the game runs on the page's one thread, and the browser calls each frame.
set(QUILLO_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(QUILLO_BUILD_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(QUILLO_FUZZ OFF CACHE BOOL "" FORCE)

find_path(QUILLO_HOST_HEADERS spdlog/spdlog.h PATH_SUFFIXES include-host REQUIRED)
foreach(lib spdlog nlohmann_json CLI11)
  add_library(quillo_web_${lib} INTERFACE)
  target_include_directories(quillo_web_${lib} SYSTEM INTERFACE ${QUILLO_HOST_HEADERS})
endforeach()
# Debian's spdlog is built against an outside fmt: spdlog is used here as headers only (one file
# includes it), fmt as the library the web setup built from Debian's fmtlib.
find_package(fmt CONFIG REQUIRED)
target_compile_definitions(quillo_web_spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
target_link_libraries(quillo_web_spdlog INTERFACE fmt::fmt)
add_library(spdlog::spdlog ALIAS quillo_web_spdlog)
add_library(nlohmann_json::nlohmann_json ALIAS quillo_web_nlohmann_json)
add_library(CLI11::CLI11 ALIAS quillo_web_CLI11)
add_library(quillo_web_threads INTERFACE)
add_library(Threads::Threads ALIAS quillo_web_threads)

# pkg-config (libsodium's package file) reads the web setup's prefix alone: the machine's own
# package files describe libraries built for the desktop.
set(QUILLO_WEB_PKG_CONFIG "")
foreach(dir ${CMAKE_PREFIX_PATH})
  list(APPEND QUILLO_WEB_PKG_CONFIG "${dir}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" QUILLO_WEB_PKG_CONFIG "${QUILLO_WEB_PKG_CONFIG}")
set(ENV{PKG_CONFIG_LIBDIR} "${QUILLO_WEB_PKG_CONFIG}")
set(ENV{PKG_CONFIG_PATH} "")

# SDL2_image's package file asks for libpng whenever PNG is on, whatever decodes it; here its own
# stb_image does, inside the library.
add_library(PNG::PNG INTERFACE IMPORTED)

# This emscripten's libc++ keeps coroutines under <experimental/coroutine>; cmake/web-compat gives
# them their standard header.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Bad data from the network or the files is caught where it is read (JSON records), as on a desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The game's data as the page sees it: preloaded into the page's memory file system.
set(QUILLO_ASSETS_DIR "/assets")
set(QUILLO_WEB_DIR ${CMAKE_BINARY_DIR}/play)

# The client program as a page: index.html, the script, the WebAssembly and the packed data, each
# with a gzip copy beside it for the server to send to browsers that take it.
function(quillo_web_page target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUILLO_WEB_DIR} OUTPUT_NAME quillo-truco)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sENVIRONMENT=web
    -sFETCH=1 -lwebsocket.js -sEXPORTED_RUNTIME_METHODS=ccall,FS -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets/Fonts@/assets/Fonts")
  set(page ${CMAKE_SOURCE_DIR}/src/platform/web/index.html)
  set(runtime ${CMAKE_SOURCE_DIR}/src/platform/web/sdl_runtime.js)
  target_link_options(${target} PRIVATE "SHELL:--js-library ${runtime}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page} ${runtime})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${QUILLO_WEB_DIR}/index.html
    COMMAND gzip -9 -k -f -n ${QUILLO_WEB_DIR}/index.html ${QUILLO_WEB_DIR}/quillo-truco.js
            ${QUILLO_WEB_DIR}/quillo-truco.wasm ${QUILLO_WEB_DIR}/quillo-truco.data
    VERBATIM)
endfunction()
