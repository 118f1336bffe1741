# `cpack -G DEB` in a desktop build folder: brigfort_VERSION_ARCH.deb of what cmake --install puts
# under /usr, its dependencies worked out from the program by dpkg-shlibdeps.
if(EMSCRIPTEN OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brigfort)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down tank battle game")
set(CPACK_PACKAGE_DESCRIPTION "Drive one tank over a map of brick, rock, forest and water, break walls,
destroy waves of enemy tanks of four kinds, pick up power-ups and defend
your base inside its brick ring, over 85 stages; paint stages of your own
in the stage editor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pelvane <brigfort@pelvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_FILE_NAME brigfort_${PROJECT_VERSION})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
