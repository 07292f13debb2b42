# Copies the committed run-directory files (help texts, samples) next to the
# built ones; files that the build generates (fonts) are made by tools/.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  configure_file(${SRC}/${f} ${DST}/${f} COPYONLY)
endforeach()
