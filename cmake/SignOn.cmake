# The two lines with which the power-on screen begins.

set(FOYER_SIGN_ON "Foyer %x.%02x.%04x on the reference board" CACHE STRING "First sign-on line, with the version")
set(FOYER_SIGN_ON_HINT "Press <F6> to update the firmware from a USB drive." CACHE STRING "Second sign-on line")

set(record ${FOYER_GENERATED}/SignOn.bin)
add_custom_command(OUTPUT ${record}
  COMMAND signon_tool ${record} ${FOYER_SIGN_ON} ${FOYER_SIGN_ON_HINT}
  DEPENDS signon_tool VERBATIM)
add_custom_target(sign_on DEPENDS ${record})
add_dependencies(volume_contents sign_on)

file(CONFIGURE OUTPUT ${FOYER_GENERATED}/SignOn.txt
  CONTENT "A59A0056-3341-44B5-9C9C-6D76F7673817 freeform 2EBE0275-6458-4AF9-91ED-D3F4EDB100AA ${record}\n")
list(APPEND FOYER_VOLUME_LISTS ${FOYER_GENERATED}/SignOn.txt)
