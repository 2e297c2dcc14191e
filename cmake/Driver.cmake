# The driver, for the firmware and for a host process, and the two products for a board.

add_dependencies(generated_headers picture_names)
add_dependencies(volume_contents pictures)

foyer_sources(library_sources core/lib)
foyer_library(support ${library_sources})

foyer_sources(driver_sources core browser graphics ui board update)
list(REMOVE_ITEM driver_sources ${library_sources})
foyer_library(driver ${driver_sources})
add_dependencies(driver_efi generated_headers)
add_dependencies(driver_host generated_headers)
target_link_libraries(driver_host PUBLIC support_host freetype_host)
set(FOYER_DRIVER_OBJECTS driver_efi support_efi freetype_efi)

# What the compiler expects of a C and C++ runtime.
add_library(runtime_efi OBJECT EXCLUDE_FROM_ALL platform/Runtime.cpp)
target_link_libraries(runtime_efi PRIVATE for_firmware)
target_compile_options(runtime_efi PRIVATE -fno-builtin)

# Links the driver with one implementation of platform/Hardware.h and one set of board settings, and packs its volume.
function(foyer_driver folder hardware)
  foyer_efi_image(${folder}/Foyer.efi SUBSYSTEM efi_boot_service_driver ENTRY FoyerEntry
    OBJECTS ${FOYER_DRIVER_OBJECTS} ${hardware} FILES ${FOYER_STRING_RESOURCE})
  foyer_volume(${folder}/Foyer.fv ${folder}/Foyer.efi)
endfunction()

add_library(board_hardware OBJECT EXCLUDE_FROM_ALL platform/Hardware.cpp platform/BoardSettings.cpp)
target_link_libraries(board_hardware PRIVATE for_firmware)
foyer_driver(${CMAKE_BINARY_DIR} board_hardware)
add_custom_target(products ALL DEPENDS ${CMAKE_BINARY_DIR}/Foyer.fv)
