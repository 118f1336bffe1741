# Writes the page's files of one web build into the site folder (cmake -P, from web.cmake):
# @BRIGFORT_BUILD@ becomes the build's name, the project's version and a digest of the game's files
# and of the page's own sources (so that any change makes a new name, and the service worker a new
# cache), and @BRIGFORT_VERSION@ the version.
#   SOURCE: web/   SITE: the site folder   VERSION: the project's version   PAGES: the page's files,
#   with commas between them
string(REPLACE "," ";" PAGES "${PAGES}")
set(parts)
foreach(f brigfort.js brigfort.wasm brigfort.data icon-192.png icon-512.png)
  file(SHA256 ${SITE}/${f} digest)
  list(APPEND parts ${digest})
endforeach()
foreach(f ${PAGES})
  file(SHA256 ${SOURCE}/${f} digest)
  list(APPEND parts ${digest})
endforeach()
string(SHA256 digest "${parts}")
string(SUBSTRING ${digest} 0 12 digest)
set(BRIGFORT_BUILD ${VERSION}-${digest})
set(BRIGFORT_VERSION ${VERSION})
foreach(f ${PAGES})
  configure_file(${SOURCE}/${f} ${SITE}/${f} @ONLY)
endforeach()
