# Fails when a file of one layer includes a file of a later layer.
#   cmake -DROOT=<source dir> "-DLAYERS=a;b/c;d" -P CheckLayerOrder.cmake
# LAYERS are folders under ROOT, lowest first. A file belongs to the longest listed folder
# its path starts with (so a listed subfolder is a layer of its own, an unlisted one is
# part of its parent); includes of files outside every listed folder are not judged.
# A layer may also be one source file named without its extension ("core/Settings":
# core/Settings.h and core/Settings.cpp), which then is not part of its folder's layer.
# A listed folder that does not exist yet is skipped.

include(${CMAKE_CURRENT_LIST_DIR}/QuotedIncludes.cmake)

if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DROOT=dir -DLAYERS=first;second;... -P CheckLayerOrder.cmake")
endif()

# The index of the layer a path (relative to ROOT) belongs to, or -1.
function(layer_of path out)
  set(best -1)
  set(best_length 0)
  set(index 0)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${path}")
  foreach(layer IN LISTS LAYERS)
    if(stem STREQUAL layer)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer IN LISTS LAYERS)
  if(IS_DIRECTORY "${ROOT}/${layer}")
    file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  elseif(EXISTS "${ROOT}/${layer}.h" OR EXISTS "${ROOT}/${layer}.cpp")
    file(GLOB files RELATIVE "${ROOT}" "${ROOT}/${layer}.h" "${ROOT}/${layer}.cpp")
  else()
    continue() # not built yet
  endif()
  foreach(file IN LISTS files)
    layer_of("${file}" own)
    list(GET LAYERS ${own} own_name)
    if(NOT own_name STREQUAL layer)
      continue() # judged with the listed subfolder it lies in
    endif()
    quoted_includes("${ROOT}/${file}" includes)
    foreach(included IN LISTS includes)
      layer_of("${included}" other)
      if(other GREATER own)
        list(GET LAYERS ${other} other_name)
        list(APPEND faults "${file} (${own_name}) includes ${included} (${other_name}, a later layer)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  string(REPLACE ";" " -> " order "${LAYERS}")
  message(FATAL_ERROR "layer order ${order} broken:\n  ${text}")
endif()
