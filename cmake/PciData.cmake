# The board's PCI data: which bridge each of its slots sits behind.

set(table ${FOYER_GENERATED}/PciData.bin)
add_custom_command(OUTPUT ${table}
  COMMAND pcidata_tool ${table}
  DEPENDS pcidata_tool VERBATIM)
add_custom_target(pci_data DEPENDS ${table})
add_dependencies(volume_contents pci_data)

file(CONFIGURE OUTPUT ${FOYER_GENERATED}/PciData.txt
  CONTENT "7B9A0A12-42F8-4D4C-82B6-32F0CA1953F4 freeform 9BEC7109-6D7A-413A-8E4B-019CED0503E1 ${table}\n")
list(APPEND FOYER_VOLUME_LISTS ${FOYER_GENERATED}/PciData.txt)
