# Installing the desktop game under a prefix, by the file system hierarchy and the freedesktop
# conventions: the program in bin/, its art and stages in share/brigfort/, a desktop entry, icons
# of every hicolor size, an AppStream metainfo file and a manual page. The program finds its data
# from where it is (app/main.cpp): a "data" folder beside it, or share/brigfort beside its folder.
include(GNUInstallDirs)

# The build folder's program finds the source tree's data as an installed one finds its own.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/data)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/data SYMBOLIC)
endif()

# The release: its version is the project's, its date and summary the newest entry of CHANGELOG.md,
# which must be this version's.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md BRIGFORT_RELEASE_HEADING REGEX "^## \\[" LIMIT_COUNT 1)
if(NOT BRIGFORT_RELEASE_HEADING MATCHES "^## \\[([^]]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the first release heading \"${BRIGFORT_RELEASE_HEADING}\" is not \"## [VERSION] - YYYY-MM-DD\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest release is ${CMAKE_MATCH_1}, but the project's version is ${PROJECT_VERSION}: add its entry")
endif()
set(BRIGFORT_RELEASE_DATE ${CMAKE_MATCH_2})
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md BRIGFORT_RELEASE_SUMMARY REGEX "^Summary: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Summary: " "" BRIGFORT_RELEASE_SUMMARY "${BRIGFORT_RELEASE_SUMMARY}")
set(BRIGFORT_RELEASE_SITE "https://brigfort.invalid" CACHE STRING
  "Site of the release: the metainfo's home page, and its screenshots under /screenshots/")

if(EMSCRIPTEN OR CMAKE_CROSSCOMPILING)
  return()  # the web build and the Windows zip ship in their own ways
endif()

set(BRIGFORT_DIST ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/brigfort.desktop.in ${BRIGFORT_DIST}/${BRIGFORT_PACKAGE_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/metainfo.xml.in ${BRIGFORT_DIST}/${BRIGFORT_PACKAGE_ID}.metainfo.xml @ONLY)

# The icons, drawn from the game's own tank sprite by the tool the web build draws its icons with.
add_executable(brigfort_icon ${CMAKE_SOURCE_DIR}/web/icon/make_icon.cpp)
target_link_libraries(brigfort_icon PRIVATE brigfort_engine)
set(BRIGFORT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(BRIGFORT_ICONS)
file(GLOB BRIGFORT_ART_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/art/*)
foreach(size ${BRIGFORT_ICON_SIZES})
  set(icon ${BRIGFORT_DIST}/icons/hicolor/${size}x${size}/apps/${BRIGFORT_PACKAGE_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRIGFORT_DIST}/icons/hicolor/${size}x${size}/apps
    COMMAND brigfort_icon ${CMAKE_SOURCE_DIR}/data/art ${icon} ${size}
    DEPENDS brigfort_icon ${BRIGFORT_ART_FILES}
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND BRIGFORT_ICONS ${icon})
endforeach()

# The manual page, its options from the program's --help, compressed as Debian keeps them.
set(BRIGFORT_MAN ${BRIGFORT_DIST}/brigfort.6)
add_custom_command(OUTPUT ${BRIGFORT_MAN} ${BRIGFORT_MAN}.gz
  COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:brigfort> -DIN=${CMAKE_SOURCE_DIR}/packaging/linux/brigfort.6.in
    -DOUT=${BRIGFORT_MAN} -DVERSION=${PROJECT_VERSION} -DDATE=${BRIGFORT_RELEASE_DATE} -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMAND gzip -9 -n -f -k ${BRIGFORT_MAN}
  DEPENDS brigfort ${CMAKE_SOURCE_DIR}/packaging/linux/brigfort.6.in ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMENT "Writing the manual page")
add_custom_target(brigfort_dist ALL DEPENDS ${BRIGFORT_ICONS} ${BRIGFORT_MAN})

install(TARGETS brigfort RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/art ${CMAKE_SOURCE_DIR}/data/stages DESTINATION ${CMAKE_INSTALL_DATADIR}/brigfort)
install(FILES ${BRIGFORT_DIST}/${BRIGFORT_PACKAGE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRIGFORT_DIST}/${BRIGFORT_PACKAGE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BRIGFORT_DIST}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${BRIGFORT_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
