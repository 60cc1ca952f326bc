# Refuses an #include that reaches a layer above the including file's own.
#   cmake -DSRC=<folder holding the sources> -P check_layers.cmake
# Fails with one line per wrong-way include.
if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P check_layers.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(errors "")
foreach(rel IN LISTS files)
  dustrider_layer_of("${rel}" own)
  if(own STREQUAL "")
    continue()   # the program entry and anything outside the layers
  endif()
  list(FIND DUSTRIDER_LAYERS ${own} own_rank)
  file(STRINGS ${SRC}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    dustrider_layer_of("${inc}" theirs)
    if(theirs STREQUAL "")
      continue()   # a file beside it, or outside src/
    endif()
    list(FIND DUSTRIDER_LAYERS ${theirs} their_rank)
    if(their_rank GREATER own_rank)
      string(APPEND errors "  ${rel} (${own}) includes ${inc} (${theirs})\n")
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "includes that reach a higher layer (see cmake/Layers.cmake):\n${errors}")
endif()
