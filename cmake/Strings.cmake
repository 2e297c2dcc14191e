# The driver's string packages: their token names as a header, and the package list as a file and as a PE resource.

file(GLOB FOYER_STRING_FILES CONFIGURE_DEPENDS strings/*.txt)
set(folder ${FOYER_GENERATED}/strings)
set(FOYER_STRING_PACKAGES ${folder}/Strings.hii)
set(FOYER_STRING_RESOURCE ${folder}/Strings.o)

add_custom_command(OUTPUT ${folder}/Tokens.h ${FOYER_STRING_PACKAGES}
  COMMAND strings_tool ${CMAKE_SOURCE_DIR}/strings ${folder}/Tokens.h ${FOYER_STRING_PACKAGES}
  DEPENDS strings_tool ${FOYER_STRING_FILES}
  COMMENT "Compiling the strings" VERBATIM)

file(CONFIGURE OUTPUT ${folder}/Strings.rc CONTENT "1 HII \"Strings.hii\"\n")
add_custom_command(OUTPUT ${FOYER_STRING_RESOURCE}
  COMMAND ${WINDRES} --preprocessor=cat Strings.rc ${FOYER_STRING_RESOURCE}
  WORKING_DIRECTORY ${folder}
  DEPENDS ${FOYER_STRING_PACKAGES} VERBATIM)

add_custom_target(strings DEPENDS ${folder}/Tokens.h ${FOYER_STRING_PACKAGES})
add_dependencies(generated_headers strings)
