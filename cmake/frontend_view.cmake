# The front end's view of the source tree: frontend/ whole and, of the
# compiler core, only compiler/core.h and the headers it includes (followed
# when the build is configured). The front end compiles against this view,
# so a front-end source that includes any other core header does not build.

# Sets `out` to `first` and every header it includes, directly or not
# (quoted includes, paths from the top of the tree).
function(jexqcc_header_closure out first)
  set(todo ${first})
  set(seen)
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${header})
    file(STRINGS ${CMAKE_SOURCE_DIR}/${header} lines REGEX "^#include \"")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND todo ${included})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(JEXQCC_FRONTEND_VIEW ${CMAKE_BINARY_DIR}/layer_views/frontend)
file(REMOVE_RECURSE ${JEXQCC_FRONTEND_VIEW})
file(MAKE_DIRECTORY ${JEXQCC_FRONTEND_VIEW})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/frontend ${JEXQCC_FRONTEND_VIEW}/frontend SYMBOLIC)
jexqcc_header_closure(JEXQCC_CORE_INTERFACE_HEADERS compiler/core.h)
foreach(header ${JEXQCC_CORE_INTERFACE_HEADERS})
  get_filename_component(dir ${JEXQCC_FRONTEND_VIEW}/${header} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${JEXQCC_FRONTEND_VIEW}/${header} SYMBOLIC)
endforeach()
