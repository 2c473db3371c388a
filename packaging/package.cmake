# What the Debian package adds to the installed program (src/install.cmake):
# the manual page, the AppStream metadata, the user's guide with the record
# sheet, and the package's own documents; then CPack's settings for the .deb
# that scripts/package writes.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/install_with_paths.cmake)

set(SIZEMATCH_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SIZEMATCH_MAINTAINER "The sizematch developers <sizematch@example.org>")
set(SIZEMATCH_APPSTREAM_ID io.github.sizematch.sizematch)

# The release date, written in each of the forms its readers want.
execute_process(COMMAND date -u -d ${SIZEMATCH_RELEASE_DATE} +%B\ %Y
  OUTPUT_VARIABLE SIZEMATCH_MAN_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND env LC_ALL=C date -u -R -d ${SIZEMATCH_RELEASE_DATE}
  OUTPUT_VARIABLE SIZEMATCH_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${SIZEMATCH_PACKAGING_DIR}/changelog.in ${packaging_out}/changelog @ONLY)
configure_file(${SIZEMATCH_PACKAGING_DIR}/${SIZEMATCH_APPSTREAM_ID}.metainfo.xml.in
  ${packaging_out}/${SIZEMATCH_APPSTREAM_ID}.metainfo.xml @ONLY)

# Compressed without a name or a time stamp, so that equal input gives equal bytes.
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
  COMMAND gzip -9 -n -c ${packaging_out}/changelog > ${packaging_out}/changelog.gz
  DEPENDS ${packaging_out}/changelog
  COMMENT "Compressing the changelog")

# The user's guide and the pages it links, as HTML beside the pictures they
# show and the record sheet they name: one folder, as in docs/, so that every
# link between them holds in both places.
set(user_pages guide.md saving.md desktop.md)
set(user_files screenshot.png window-guide.png record-sheet.pdf record-sheet.csv)
list(TRANSFORM user_pages PREPEND ${PROJECT_SOURCE_DIR}/docs/ OUTPUT_VARIABLE user_page_sources)
list(TRANSFORM user_files PREPEND ${PROJECT_SOURCE_DIR}/docs/ OUTPUT_VARIABLE user_file_sources)
list(TRANSFORM user_pages REPLACE "\\.md$" ".html" OUTPUT_VARIABLE user_html)
list(TRANSFORM user_html PREPEND ${packaging_out}/doc/)
add_custom_command(OUTPUT ${user_html}
  COMMAND python3 ${SIZEMATCH_PACKAGING_DIR}/guide_html.py ${packaging_out}/doc ${user_page_sources} ${user_file_sources}
  DEPENDS ${SIZEMATCH_PACKAGING_DIR}/guide_html.py ${user_page_sources}
  COMMENT "Writing the user's guide as HTML")
add_custom_target(sizematch_documents ALL DEPENDS ${packaging_out}/changelog.gz ${user_html})

# The manual page and the guide's entry for documentation browsers (doc-base)
# name the guide's folder where it is installed.
sizematch_install_with_paths(${SIZEMATCH_PACKAGING_DIR}/sizematch.1.in ${CMAKE_INSTALL_MANDIR}/man1 sizematch.1 GZIP)
sizematch_install_with_paths(${SIZEMATCH_PACKAGING_DIR}/sizematch.doc-base.in ${CMAKE_INSTALL_DATADIR}/doc-base sizematch)
install(FILES ${packaging_out}/${SIZEMATCH_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${SIZEMATCH_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_out}/changelog.gz ${user_html} ${user_file_sources} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sizematch)
set(CPACK_PACKAGE_VENDOR "The sizematch developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour contrast and perceived size, by the method of adjustment")
set(CPACK_PACKAGE_DESCRIPTION
  "A program for a visual-perception experiment. The observer steps the side of a\n"
  "white outlined comparison square with the arrow keys until it looks as large\n"
  "as a coloured test square on a coloured background. The experimenter sets the\n"
  "colours, the sizes and the series in the window, whose captions are Japanese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SIZEMATCH_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps; the window font, the
# Wayland platform plugin and Qt's Japanese translation (the text fields'
# menus) are loaded at run time, where shlibdeps sees nothing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-horai-umefont, qt6-wayland, qt6-translations-l10n")
include(CPack)
