# Fails when a file under a core/ folder of SOURCE_DIR includes a Qt header
# (<QString>, <QtCore/QString>, <qglobal.h>), a header of our Qt layer or of
# the program, or a moc file. When none does, touches STAMP and writes
# DEPFILE, which makes STAMP depend on every file and folder read.
#   cmake -DSOURCE_DIR=src -DSTAMP=file -DDEPFILE=file.d -P check_core_includes.cmake
set(include_line "^[ \t]*#[ \t]*include[ \t]*")
set(not_core "<Q[A-Za-z0-9_]*>|<Qt[A-Za-z0-9_]*/[^>]*>|<q[a-z0-9_]*\\.h>|[<\"]([^>\"]*/)?(qt|program|build_tools)/|\"[^\"]*\\.moc\"")

file(GLOB_RECURSE core_files LIST_DIRECTORIES false "${SOURCE_DIR}/*/core/*")
# Adding a file or a core/ folder anywhere changes the time of one of these.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
set(folders "${SOURCE_DIR}")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
set(offences "")
foreach(file IN LISTS core_files)
  file(STRINGS "${file}" includes REGEX "${include_line}")
  foreach(line IN LISTS includes)
    if(line MATCHES "${include_line}(${not_core})")
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      string(APPEND offences "\n  src/${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "The toolkit-free core includes Qt or the Qt layer:${offences}\n"
    "Move the file to a qt/ folder, or the Qt part of it out of the core.")
endif()
file(TOUCH "${STAMP}")
set(depends "")
foreach(path IN LISTS core_files folders)
  string(REPLACE " " "\\ " path "${path}")
  string(APPEND depends " \\\n  ${path}")
endforeach()
file(WRITE "${DEPFILE}" "${STAMP}:${depends}\n")
