# The artwork. `picture_names` writes assets/Pictures.h, so that code compiles without waiting for `pictures`, which
# renders the files for the firmware volume.

set(picture_tool ${PROJECT_SOURCE_DIR}/tools/pictures/render.py)
set(picture_manifest ${PROJECT_SOURCE_DIR}/assets/manifest.txt)
set(picture_output ${FOYER_GENERATED})
file(GLOB_RECURSE picture_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.svg)

add_custom_command(
  OUTPUT ${picture_output}/assets/Pictures.stamp
  BYPRODUCTS ${picture_output}/assets/Pictures.h
  COMMAND ${PYTHON} ${picture_tool} names ${picture_manifest} ${picture_output}
  COMMAND ${CMAKE_COMMAND} -E touch ${picture_output}/assets/Pictures.stamp
  DEPENDS ${picture_tool} ${picture_manifest}
  COMMENT "Naming the pictures"
  VERBATIM)
add_custom_target(picture_names DEPENDS ${picture_output}/assets/Pictures.stamp)

add_custom_command(
  OUTPUT ${picture_output}/pictures/files.txt
  COMMAND ${PYTHON} ${picture_tool} pictures ${picture_manifest} ${picture_output}
  DEPENDS ${picture_tool} ${picture_manifest} ${PROJECT_SOURCE_DIR}/assets/palette.txt ${picture_sources}
  COMMENT "Rendering the pictures"
  VERBATIM)
add_custom_target(pictures DEPENDS ${picture_output}/pictures/files.txt)

list(APPEND FOYER_VOLUME_LISTS ${picture_output}/pictures/files.txt)
