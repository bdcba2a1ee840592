# Desktop integration and the Debian package. Included at the end of the top-level
# CMakeLists.txt, when every program target exists.
#
# Installed beside the programs and the data folder (resources/CMakeLists.txt):
#   share/icons/hicolor/NxN/apps/quillmar.png and scalable/apps/quillmar.svg (the art script's)
#   share/mime/packages/quillmar.xml            playlists, disk images and C64 pictures
#   share/thumbnailers/quillmar.thumbnailer     file managers' thumbnails of those
#   share/metainfo/ID.metainfo.xml              AppStream
#   share/man/man1/quillmar.1.gz, quillmar-tool.1.gz
#   share/bash-completion/completions/quillmar, quillmar-tool
#   share/doc/quillmar/copyright, changelog.gz
#
# `cpack -G DEB` in the build folder makes quillmar_VERSION_ARCH.deb of that tree.
include(GNUInstallDirs)

set(QUILLMAR_APPSTREAM_ID "org.example.quillmar.Quillmar" CACHE STRING "AppStream component id (reverse DNS)")
set(QUILLMAR_HOMEPAGE "https://quillmar.example.org/" CACHE STRING "The project's home page")
set(QUILLMAR_SCREENSHOT_URL "https://quillmar.example.org/main-window.png" CACHE STRING
  "Where the AppStream screenshot (docs/main-window.png) is published")
set(QUILLMAR_MAINTAINER "Quillmar maintainers <maintainers@quillmar.example.org>" CACHE STRING
  "The Debian package's maintainer")

set(res ${CMAKE_SOURCE_DIR}/resources)
set(gen ${CMAKE_BINARY_DIR}/generated/install)
find_program(QUILLMAR_GZIP gzip REQUIRED)

# INPUT compressed to INPUT.gz (as Debian installs manual pages and changelogs), made by
# the target quillmar_install_docs.
set(docs_outputs "")
macro(quillmar_gzip input output)
  add_custom_command(OUTPUT ${output} COMMAND ${QUILLMAR_GZIP} -9nc ${input} > ${output} DEPENDS ${input} VERBATIM)
  list(APPEND docs_outputs ${output})
endmacro()

foreach(size 16 32 48 64 128 256)
  install(FILES ${res}/art/icons/quillmar-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quillmar.png)
endforeach()
install(FILES ${res}/art/icons/quillmar.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${res}/mime/quillmar.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${res}/thumbnailers/quillmar.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)

configure_file(${res}/metainfo/quillmar.metainfo.xml.in ${gen}/${QUILLMAR_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${gen}/${QUILLMAR_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages (compressed as Debian installs them) and the completions. quillmar-tool's
# page and completion are made from its own --help texts.
configure_file(${res}/man/quillmar.1.in ${gen}/quillmar.1 @ONLY)
quillmar_gzip(${gen}/quillmar.1 ${gen}/quillmar.1.gz)
if(TARGET quillmar-tool)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${gen}/tool/quillmar-tool.1 ${gen}/tool/quillmar-tool
    COMMAND Python3::Interpreter ${res}/man/make_tool_docs.py $<TARGET_FILE:quillmar-tool> ${PROJECT_VERSION}
      ${gen}/tool
    DEPENDS quillmar-tool ${res}/man/make_tool_docs.py
    COMMENT "quillmar-tool's manual page and completion, from its help" VERBATIM)
  quillmar_gzip(${gen}/tool/quillmar-tool.1 ${gen}/quillmar-tool.1.gz)
  list(APPEND docs_outputs ${gen}/tool/quillmar-tool)
  install(FILES ${gen}/quillmar-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${gen}/tool/quillmar-tool DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()
install(FILES ${gen}/quillmar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The companion that runs play and sendkeys shares quillmar-tool's page.
file(WRITE ${gen}/quillmar-session-tool.1 ".so man1/quillmar-tool.1\n")
quillmar_gzip(${gen}/quillmar-session-tool.1 ${gen}/quillmar-session-tool.1.gz)
install(FILES ${gen}/quillmar-session-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${res}/completion/quillmar DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

configure_file(${res}/packaging/changelog.in ${gen}/changelog @ONLY)
quillmar_gzip(${gen}/changelog ${gen}/changelog.gz)
install(FILES ${res}/packaging/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmar)
# quillmar-tool is linked statically, for its start-up time (src/tool).
install(FILES ${res}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME quillmar)
add_custom_target(quillmar_install_docs ALL DEPENDS ${docs_outputs})

# The Debian package.
set(CPACK_PACKAGE_NAME quillmar)
set(CPACK_PACKAGE_VENDOR "Quillmar")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse C64 disk images and play their programs in VICE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillmar_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLMAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)  # where Debian keeps emulators and their tools
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLMAR_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS vice)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillmar shows a Commodore 64 disk image's directory the way a C64 user
knows it, in the C64 font, with file types, blocks and GEOS details, and
composes playlists of programs from D64, D71, D81, G64 and G71 images.
Playing a playlist starts the VICE emulator for each entry, presses a
chosen key at an interval and goes on to the next entry after the play time.
.
The command-line tool quillmar-tool lists disks, extracts files, draws
thumbnails of the pictures on a disk and decodes C64 picture files. File
managers show disk images as their C64 directory and C64 picture files as
their pictures through its thumbnailer.")
include(CPack)
