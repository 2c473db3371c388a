# Fails when a file of SOURCE_DIR breaks one of the two rules of its includes:
# - a file under a core/ folder includes no Qt header (<QString>,
#   <QtCore/QString>, <qglobal.h>), no header of our Qt layer or of the
#   program, and no moc file;
# - a file of a subsystem (SOURCE_DIR/<subsystem>/...) includes headers of its
#   own subsystem and of lower layers only: shared, then stimulus, then app,
#   then trial and export, which hold TForm1's handlers by topic.
# When none does, touches STAMP and writes DEPFILE, which makes STAMP depend on
# every file and folder read.
#   cmake -DSOURCE_DIR=src -DSTAMP=file -DDEPFILE=file.d -P check_includes.cmake
set(include_line "^[ \t]*#[ \t]*include[ \t]*")
set(not_core "<Q[A-Za-z0-9_]*>|<Qt[A-Za-z0-9_]*/[^>]*>|<q[a-z0-9_]*\\.h>|[<\"]([^>\"]*/)?(qt|program|build_tools)/|\"[^\"]*\\.moc\"")
set(layers shared stimulus app "trial|export")

# The layer of a subsystem, its index in layers (-1 for none).
function(layer_of subsystem result)
  set(index 0)
  foreach(layer IN LISTS layers)
    if(subsystem MATCHES "^(${layer})$")
      set(${result} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${result} -1 PARENT_SCOPE)
endfunction()

# Every file in a subsystem's folder (the build's own files lie at the top).
file(GLOB_RECURSE source_files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
list(FILTER source_files INCLUDE REGEX "/")
list(TRANSFORM source_files PREPEND "${SOURCE_DIR}/")
# Adding a file or a folder anywhere changes the time of one of these.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
set(folders "${SOURCE_DIR}")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
set(offences "")
foreach(file IN LISTS source_files)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
  string(REGEX MATCH "^[^/]*" subsystem "${name}")
  layer_of("${subsystem}" own_layer)
  file(STRINGS "${file}" includes REGEX "${include_line}")
  foreach(line IN LISTS includes)
    if(name MATCHES "/core/" AND line MATCHES "${include_line}(${not_core})")
      string(APPEND offences "\n  src/${name}: ${line} (Qt in the core)")
    elseif(line MATCHES "${include_line}[<\"]([a-z_]+)/")
      layer_of("${CMAKE_MATCH_1}" included_layer)
      if(included_layer GREATER own_layer AND NOT CMAKE_MATCH_1 STREQUAL subsystem)
        string(APPEND offences "\n  src/${name}: ${line} (a higher layer)")
      endif()
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "An include runs against the layers:${offences}\n"
    "Move the file to a qt/ folder or to the layer it needs, or the part it needs down to a lower layer.")
endif()
file(TOUCH "${STAMP}")
set(depends "")
foreach(path IN LISTS source_files folders)
  string(REPLACE " " "\\ " path "${path}")
  string(APPEND depends " \\\n  ${path}")
endforeach()
file(WRITE "${DEPFILE}" "${STAMP}:${depends}\n")
