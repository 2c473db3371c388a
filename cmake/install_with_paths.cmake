# Files that name where the documents are installed (the manual page, the menu
# entry) are written when they are installed, when the prefix is known: /usr
# in the Debian package, whatever --prefix says for cmake --install.
include(GNUInstallDirs)

# Installs TEMPLATE as DESTINATION/NAME, its @VARIABLE@s filled in: those of
# the configuration now, and SIZEMATCH_DOC_DIR, the installed documents'
# folder, at install time. GZIP compresses it there, without a name or a time
# stamp, so that equal input gives equal bytes.
function(sizematch_install_with_paths template destination name)
  cmake_parse_arguments(PARSE_ARGV 3 arg "GZIP" "" "")
  set(SIZEMATCH_DOC_DIR "@SIZEMATCH_DOC_DIR@")  # kept for the install step
  set(configured ${PROJECT_BINARY_DIR}/install-templates/${name}.in)
  configure_file(${template} ${configured} @ONLY)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_DOCDIR})
    set(doc_dir ${CMAKE_INSTALL_DOCDIR})
  else()
    set(doc_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}")
  endif()
  set(target "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}")
  set(compress "")
  set(installed "${target}")
  if(arg_GZIP)
    set(compress "execute_process(COMMAND gzip -9 -n -f \"${target}\" COMMAND_ERROR_IS_FATAL ANY)")
    set(installed "${target}.gz")
  endif()
  install(CODE "
    set(SIZEMATCH_DOC_DIR \"${doc_dir}\")
    message(STATUS \"Installing: ${installed}\")
    configure_file(\"${configured}\" \"${target}\" @ONLY)
    ${compress}
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"${installed}\")")
endfunction()
