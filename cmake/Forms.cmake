# The reference board's setup forms. From them come the setup data for the firmware volume, and the package list and
# default values that the board's Setup driver is built with.

foyer_sources(form_sources reference/forms)
file(GLOB form_texts CONFIGURE_DEPENDS reference/forms/texts/*.txt reference/forms/lighting/texts/*.txt)
add_executable(forms_tool ${form_sources})
target_link_libraries(forms_tool PRIVATE tools_forms)
add_dependencies(forms_tool picture_names)
# Long chains of calls that run once.
set_source_files_properties(${form_sources} PROPERTIES COMPILE_OPTIONS -O0)

set(folder ${FOYER_GENERATED}/forms)
add_custom_command(
  OUTPUT ${folder}/SetupData.bin ${folder}/SetupFormData.h ${folder}/SetupTokens.h ${folder}/LightingFormData.h
    ${folder}/texts.txt
  COMMAND forms_tool ${CMAKE_SOURCE_DIR}/reference/forms ${folder}
  DEPENDS forms_tool ${form_texts}
  COMMENT "Compiling the setup forms" VERBATIM)
set(FOYER_FORM_TEXTS ${folder}/texts.txt)
add_custom_target(setup_forms DEPENDS ${folder}/SetupData.bin)
add_dependencies(volume_contents setup_forms)

file(CONFIGURE OUTPUT ${folder}/files.txt
  CONTENT "${FOYER_DRIVER_FILE_GUID} freeform ${FOYER_SETUP_DATA_SECTION_GUID} ${folder}/SetupData.bin\n")
list(APPEND FOYER_VOLUME_LISTS ${folder}/files.txt)
