# The compiler core, built layer by layer: the base headers of the driver
# (the session, the populator, the option tables, the targets) <- language
# <- codegen <- parser <- driver. Each layer compiles against a view of the
# source tree that shows only its own headers and those of the layers below
# it, so a source that includes a header of a higher layer does not build.
# The layers' objects make up the one library jexqcc_core.

set(JEXQCC_BASE_HEADERS session.h populator.h option_tables.h targets.h progs_format.h pragma_settings.h)

# Makes the view of a layer: the layer directories given, linked whole, and
# the base headers of the driver, linked one by one.
function(jexqcc_make_layer_view name)
  set(view ${CMAKE_BINARY_DIR}/layer_views/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/compiler/driver)
  foreach(header ${JEXQCC_BASE_HEADERS})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/compiler/driver/${header}
      ${view}/compiler/driver/${header} SYMBOLIC)
  endforeach()
  foreach(layer ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/compiler/${layer} ${view}/compiler/${layer} SYMBOLIC)
  endforeach()
endfunction()

# One layer: its sources as an object library compiled against `view`.
function(jexqcc_add_layer name view)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/compiler/${name}/*.cpp)
  add_library(jexqcc_${name} OBJECT ${sources})
  target_include_directories(jexqcc_${name} PRIVATE ${view})
  set_target_properties(jexqcc_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# The language layer reaches the parser and the code generator only at run
# time, through its table of their operations (compile_ops.h).
jexqcc_make_layer_view(language language)
jexqcc_make_layer_view(codegen language codegen)
jexqcc_make_layer_view(parser language codegen parser)

jexqcc_add_layer(language ${CMAKE_BINARY_DIR}/layer_views/language)
jexqcc_add_layer(codegen ${CMAKE_BINARY_DIR}/layer_views/codegen)
jexqcc_add_layer(parser ${CMAKE_BINARY_DIR}/layer_views/parser)
jexqcc_add_layer(driver ${CMAKE_SOURCE_DIR})
file(GLOB JEXQCC_CORE_TOP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/compiler/*.cpp)

add_library(jexqcc_core STATIC ${JEXQCC_CORE_TOP_SOURCES} $<TARGET_OBJECTS:jexqcc_language>
  $<TARGET_OBJECTS:jexqcc_codegen> $<TARGET_OBJECTS:jexqcc_parser> $<TARGET_OBJECTS:jexqcc_driver>)
set_target_properties(jexqcc_core PROPERTIES LINKER_LANGUAGE CXX POSITION_INDEPENDENT_CODE ON)
# Private: the front end sees the core through its own view (frontend_view.cmake);
# the tests, tools and fuzz targets name the source tree themselves.
target_include_directories(jexqcc_core PRIVATE ${CMAKE_SOURCE_DIR})
# The populator runs on a thread of its own.
find_package(Threads REQUIRED)
target_link_libraries(jexqcc_core PUBLIC Threads::Threads)
