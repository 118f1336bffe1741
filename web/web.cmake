# The web game (included by CMakeLists.txt in an emscripten build, from scripts/web.sh): the web
# side of the platform, the link settings of brigfort.js / .wasm / .data, the page, its manifest,
# service worker and icons, all in <build>/site, ready to be served as they are.
set(BRIGFORT_SITE ${CMAKE_BINARY_DIR}/site)
# The browser tests' build: window.brigfort and the wasm's answers to it (platform/web/test_hook.*).
# The page players get has neither.
option(BRIGFORT_WEB_TEST_HOOK "Build the page with the browser tests' window.brigfort" OFF)

file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
if(NOT BRIGFORT_WEB_TEST_HOOK)
  list(REMOVE_ITEM WEB_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/test_hook.cpp)
endif()
# Objects rather than an archive: the functions only the page calls are linked too.
add_library(brigfort_web OBJECT ${WEB_PLATFORM_SOURCES})
target_link_libraries(brigfort_web PUBLIC brigfort_frontend)
target_link_libraries(brigfort PRIVATE brigfort_web)

set_target_properties(brigfort PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRIGFORT_SITE})
set(WEB_PRE_JS ${CMAKE_SOURCE_DIR}/platform/web/save_sync.js)
if(BRIGFORT_WEB_TEST_HOOK)
  list(APPEND WEB_PRE_JS ${CMAKE_SOURCE_DIR}/platform/web/test_hook.js)
endif()
set(WEB_PRE_JS_OPTIONS)
foreach(f ${WEB_PRE_JS})
  list(APPEND WEB_PRE_JS_OPTIONS "SHELL:--pre-js ${f}")
endforeach()
# MODULARIZE: the game is made by the page (page.js) and kept inside it, with its file system and
# its calls, rather than left in the page's globals for any script to use.
target_link_options(brigfort PRIVATE
  -sENVIRONMENT=web
  -sMODULARIZE=1
  -sEXPORT_NAME=BrigfortGame
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/sdl_audio_library.js"
  ${WEB_PRE_JS_OPTIONS}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/art@/data/art"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/stages@/data/stages")
# The data and the start-up script are part of the link: a change to them links again.
file(GLOB WEB_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/art/* ${CMAKE_SOURCE_DIR}/data/stages/*)
set_property(TARGET brigfort APPEND PROPERTY LINK_DEPENDS ${WEB_PRE_JS} ${CMAKE_SOURCE_DIR}/platform/web/sdl_audio_library.js ${WEB_DATA_FILES})

# The home-screen icons, drawn at build time from our own tank sprite by a small tool that runs
# under node (the same compiler, so no second toolchain is needed).
add_executable(brigfort_icon ${CMAKE_SOURCE_DIR}/web/icon/make_icon.cpp)
target_link_libraries(brigfort_icon PRIVATE brigfort_engine)
target_link_options(brigfort_icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
set(WEB_ICONS ${BRIGFORT_SITE}/icon-192.png ${BRIGFORT_SITE}/icon-512.png)
add_custom_command(OUTPUT ${WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRIGFORT_SITE}
  COMMAND node --no-experimental-fetch $<TARGET_FILE:brigfort_icon> ${CMAKE_SOURCE_DIR}/data/art ${BRIGFORT_SITE}/icon-192.png 192
  COMMAND node --no-experimental-fetch $<TARGET_FILE:brigfort_icon> ${CMAKE_SOURCE_DIR}/data/art ${BRIGFORT_SITE}/icon-512.png 512
  DEPENDS brigfort_icon ${WEB_DATA_FILES}
  COMMENT "Drawing the home-screen icons")

# The page and its companions, written once the game's files are built: the build's name (the
# project's version and a digest of every file) goes into the page, the service worker and the
# manifest (web/site_files.cmake).
set(WEB_PAGE_FILES index.html page.js manifest.webmanifest sw.js)
set(WEB_PAGE_SOURCES)
set(WEB_PAGE_OUT)
foreach(f ${WEB_PAGE_FILES})
  list(APPEND WEB_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND WEB_PAGE_OUT ${BRIGFORT_SITE}/${f})
endforeach()
string(REPLACE ";" "," WEB_PAGE_LIST "${WEB_PAGE_FILES}")
add_custom_command(OUTPUT ${WEB_PAGE_OUT}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DSITE=${BRIGFORT_SITE} -DVERSION=${PROJECT_VERSION}
    -DPAGES=${WEB_PAGE_LIST} -P ${CMAKE_SOURCE_DIR}/web/site_files.cmake
  DEPENDS ${WEB_PAGE_SOURCES} ${WEB_ICONS} brigfort ${CMAKE_SOURCE_DIR}/web/site_files.cmake
  COMMENT "Writing the page of this build")
add_custom_target(brigfort_site ALL DEPENDS ${WEB_PAGE_OUT})

# Exceptions are caught on the web only in the functions CMakeLists.txt lists: a catch in any
# other file would not catch here, so the build stops until the list names it.
set(WEB_CATCHING_FILES platform/ads_sdk.cpp platform/store.cpp services/ad_config.cpp)
file(GLOB_RECURSE WEB_BUILT_SOURCES RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/flow/*.cpp ${CMAKE_SOURCE_DIR}/vocabulary/*.cpp
  ${CMAKE_SOURCE_DIR}/sound/*.cpp ${CMAKE_SOURCE_DIR}/stage/*.cpp
  ${CMAKE_SOURCE_DIR}/player/*.cpp ${CMAKE_SOURCE_DIR}/enemy/*.cpp ${CMAKE_SOURCE_DIR}/terrain/*.cpp
  ${CMAKE_SOURCE_DIR}/menus/*.cpp ${CMAKE_SOURCE_DIR}/services/*.cpp ${CMAKE_SOURCE_DIR}/autoplay/*.cpp
  ${CMAKE_SOURCE_DIR}/scenes/*.cpp
  ${CMAKE_SOURCE_DIR}/editor/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp)
foreach(f ${WEB_BUILT_SOURCES})
  if(f STREQUAL "platform/http.cpp" OR f IN_LIST WEB_CATCHING_FILES)
    continue()  # the desktop's HTTP client is not in the web build
  endif()
  file(STRINGS ${CMAKE_SOURCE_DIR}/${f} catches REGEX "catch[ ]*\\((const|\\.\\.\\.)")
  if(catches)
    message(FATAL_ERROR "${f} catches an exception; the web build catches only in the functions "
      "BRIGFORT_WEB_CATCHING lists in CMakeLists.txt: add the function's mangled name there and the file here")
  endif()
endforeach()
