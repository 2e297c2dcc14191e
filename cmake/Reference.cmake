# The reference board: its drivers and chip models, and the launcher and driver build that QEMU runs.

foyer_sources(reference_sources reference/board)
foyer_library(reference ${reference_sources})
add_dependencies(reference_efi generated_headers setup_forms)
add_dependencies(reference_host generated_headers setup_forms)
target_link_libraries(reference_host PUBLIC support_host)

# Linked into the driver in place of the real instructions and a real board's settings.
foyer_sources(forwarder_sources reference/forwarder)
foyer_library(forwarder ${forwarder_sources})
target_link_libraries(forwarder_host PUBLIC support_host)
target_link_libraries(driver_host PUBLIC forwarder_host)

set(FOYER_REFERENCE ${CMAKE_BINARY_DIR}/reference)
foyer_driver(${FOYER_REFERENCE} forwarder_efi)

foyer_sources(launcher_sources reference/launcher)
add_library(launcher_efi OBJECT EXCLUDE_FROM_ALL ${launcher_sources})
target_link_libraries(launcher_efi PRIVATE for_firmware)
add_dependencies(launcher_efi generated_headers)
foyer_efi_image(${FOYER_REFERENCE}/Launcher.efi SUBSYSTEM efi_application ENTRY LauncherEntry
  OBJECTS launcher_efi reference_efi support_efi)

# The flasher that the board's update images carry (tools/flashimage puts it in).
foyer_sources(flasher_sources reference/flasher)
add_library(flasher_efi OBJECT EXCLUDE_FROM_ALL ${flasher_sources})
target_link_libraries(flasher_efi PRIVATE for_firmware)
add_dependencies(flasher_efi generated_headers)
foyer_efi_image(${FOYER_REFERENCE}/Flasher.efi SUBSYSTEM efi_application ENTRY FlasherEntry
  OBJECTS flasher_efi support_efi)

add_custom_target(reference_board ALL DEPENDS ${FOYER_REFERENCE}/Foyer.fv ${FOYER_REFERENCE}/Launcher.efi
  ${FOYER_REFERENCE}/Flasher.efi)
