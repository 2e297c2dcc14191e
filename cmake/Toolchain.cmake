# One compiler builds everything: a target that links `for_firmware` becomes PE/COFF code, one that links `for_host`
# runs in a test process, and one that links neither is a build tool.

set(FOYER_HOST test CACHE STRING "What host code is built for: test, coverage, bench or fuzz")
set(FOYER_EFI_LINK_FLAGS "" CACHE STRING "Further options for linking UEFI images")

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(LLD_LINK lld-link-19 REQUIRED)
find_program(WINDRES x86_64-w64-mingw32-windres REQUIRED)
# Debian's Python modules belong to this interpreter, which need not be the first on the path.
set(PYTHON /usr/bin/python3)

include_directories(${CMAKE_SOURCE_DIR} ${FOYER_GENERATED})
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=
  "$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Werror;-Wno-missing-field-initializers>")
add_link_options(-fuse-ld=lld)

# Code that runs as firmware, wherever it is built: no exceptions, no RTTI, and no constructor or destructor of a global.
add_library(freestanding INTERFACE)
target_compile_options(freestanding INTERFACE -fno-strict-aliasing
  "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti;-fno-threadsafe-statics;-fno-c++-static-destructors>"
  "$<$<COMPILE_LANGUAGE:CXX>:-Wglobal-constructors>")

add_library(for_firmware INTERFACE)
target_link_libraries(for_firmware INTERFACE freestanding)
target_compile_options(for_firmware INTERFACE --target=x86_64-w64-mingw32 -O2 -mno-red-zone -mno-stack-arg-probe
  -mno-ms-bitfields -fno-stack-protector -fno-unwind-tables -fno-asynchronous-unwind-tables -ffunction-sections
  -fdata-sections -Wframe-larger-than=16384)

add_library(for_host INTERFACE)
if(FOYER_HOST STREQUAL "bench")
  target_compile_options(for_host INTERFACE -O2 -g1)
else()
  set(sanitizers -fsanitize=address,undefined -fno-sanitize=vptr,function -fno-sanitize-recover=all)
  target_compile_options(for_host INTERFACE -O1 -g1 -fno-omit-frame-pointer ${sanitizers})
  target_compile_definitions(for_host INTERFACE _GLIBCXX_ASSERTIONS)
  target_link_options(for_host INTERFACE ${sanitizers})
  if(FOYER_HOST STREQUAL "fuzz")
    target_compile_options(for_host INTERFACE -fsanitize=fuzzer-no-link)
  elseif(FOYER_HOST STREQUAL "coverage")
    target_compile_options(for_host INTERFACE -fprofile-instr-generate -fcoverage-mapping)
    target_link_options(for_host INTERFACE -fprofile-instr-generate)
  endif()
endif()

# All C++ sources below the given folders.
function(foyer_sources variable)
  list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# Builds firmware sources twice: as the objects `<name>_efi`, and as the archive `<name>_host`.
function(foyer_library name)
  add_library(${name}_efi OBJECT EXCLUDE_FROM_ALL ${ARGN})
  target_link_libraries(${name}_efi PRIVATE for_firmware)
  add_library(${name}_host STATIC EXCLUDE_FROM_ALL ${ARGN})
  target_link_libraries(${name}_host PUBLIC for_host PRIVATE freestanding)
endfunction()

# foyer_efi_image(<file> SUBSYSTEM <kind> ENTRY <symbol> OBJECTS <object libraries> [FILES <object files>])
function(foyer_efi_image output)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUBSYSTEM;ENTRY" "OBJECTS;FILES")
  list(APPEND arg_OBJECTS runtime_efi)
  list(TRANSFORM arg_OBJECTS REPLACE ".+" "$<TARGET_OBJECTS:\\0>" OUTPUT_VARIABLE objects)
  cmake_path(GET output PARENT_PATH folder)
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${output}
    COMMAND ${LLD_LINK} /nologo /lldmingw /subsystem:${arg_SUBSYSTEM} /entry:${arg_ENTRY} /nodefaultlib /opt:ref
            /opt:icf /timestamp:0 /map:${output}.map /out:${output} ${FOYER_EFI_LINK_FLAGS} ${objects} ${arg_FILES}
    DEPENDS ${arg_OBJECTS} ${objects} ${arg_FILES}
    COMMENT "Linking ${output}" COMMAND_EXPAND_LISTS VERBATIM)
endfunction()

# A firmware volume of everything in FOYER_VOLUME_LISTS, and of the driver if its image follows.
function(foyer_volume output)
  if(ARGN)
    set(driver --driver ${FOYER_DRIVER_FILE_GUID} ${ARGN})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND volume_tool ${output} --depfile ${output}.d ${driver} ${FOYER_VOLUME_LISTS}
    DEPENDS volume_tool volume_contents ${ARGN} ${FOYER_VOLUME_LISTS}
    DEPFILE ${output}.d
    COMMENT "Packing ${output}" VERBATIM)
endfunction()

# What must exist before the driver compiles, and before a volume is packed. Each generator adds its own target.
add_custom_target(generated_headers)
add_custom_target(volume_contents)
