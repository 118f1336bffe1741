# The web game (included by CMakeLists.txt in an emscripten build, from scripts/web.sh): the web
# side of the platform, the link settings of brigfort.js / .wasm / .data, the page, its manifest,
# service worker and icons, all in <build>/site, ready to be served as they are.
set(BRIGFORT_SITE ${CMAKE_BINARY_DIR}/site)

file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
# Objects rather than an archive: the functions only the page calls are linked too.
add_library(brigfort_web OBJECT ${WEB_PLATFORM_SOURCES})
target_link_libraries(brigfort_web PUBLIC brigfort_frontend)
target_link_libraries(brigfort PRIVATE brigfort_web)

set_target_properties(brigfort PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRIGFORT_SITE})
set(WEB_PRE_JS ${CMAKE_SOURCE_DIR}/platform/web/pre.js)
target_link_options(brigfort PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/sdl_audio_library.js"
  -lidbfs.js
  "SHELL:--pre-js ${WEB_PRE_JS}"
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

# The page and its companions, copied as they are.
set(WEB_PAGE_FILES index.html page.js manifest.webmanifest sw.js)
set(WEB_PAGE_OUT)
foreach(f ${WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${BRIGFORT_SITE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${BRIGFORT_SITE}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND WEB_PAGE_OUT ${BRIGFORT_SITE}/${f})
endforeach()
add_custom_target(brigfort_site ALL DEPENDS ${WEB_ICONS} ${WEB_PAGE_OUT} brigfort)

# Exceptions are caught on the web only in the functions CMakeLists.txt lists: a catch in any
# other file would not catch here, so the build stops until the list names it.
set(WEB_CATCHING_FILES platform/ads_sdk.cpp platform/store.cpp services/ad_config.cpp)
file(GLOB_RECURSE WEB_BUILT_SOURCES RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/flow/*.cpp ${CMAKE_SOURCE_DIR}/stage/*.cpp
  ${CMAKE_SOURCE_DIR}/player/*.cpp ${CMAKE_SOURCE_DIR}/enemy/*.cpp ${CMAKE_SOURCE_DIR}/terrain/*.cpp
  ${CMAKE_SOURCE_DIR}/menus/*.cpp ${CMAKE_SOURCE_DIR}/services/*.cpp ${CMAKE_SOURCE_DIR}/scenes/*.cpp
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
