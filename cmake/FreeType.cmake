# FreeType, built from Debian's source package with the configuration in graphics/text/freetype. The firmware and the
# host get the same one, so that their pixels agree.

if(DEFINED ENV{XDG_CACHE_HOME})
  set(cache $ENV{XDG_CACHE_HOME})
else()
  set(cache $ENV{HOME}/.cache)
endif()
set(FOYER_CACHE ${cache}/foyer CACHE PATH "Where fetched sources and cut-down fonts are kept between builds")
set(FOYER_FREETYPE ${FOYER_CACHE}/freetype CACHE PATH "A FreeType source tree; fetched if it does not exist")

if(NOT EXISTS ${FOYER_FREETYPE})
  file(LOCK ${FOYER_FREETYPE}.lock)
  if(NOT EXISTS ${FOYER_FREETYPE})
    message(STATUS "Fetching FreeType into ${FOYER_FREETYPE}")
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-freetype ${FOYER_FREETYPE} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(LOCK ${FOYER_FREETYPE}.lock RELEASE)
endif()

set(freetype_sources base/ftbase.c base/ftbitmap.c base/ftdebug.c base/ftinit.c
  truetype/truetype.c sfnt/sfnt.c smooth/smooth.c)
list(TRANSFORM freetype_sources PREPEND ${FOYER_FREETYPE}/src/)
foyer_library(freetype ${freetype_sources})
# Its warnings are not ours to mend, and it computes with wrapping integers on purpose.
set_source_files_properties(${freetype_sources} PROPERTIES
  COMPILE_DEFINITIONS FT2_BUILD_LIBRARY COMPILE_OPTIONS "-w;-fno-sanitize=undefined")

# Lets sources include FreeType's headers.
function(foyer_uses_freetype)
  set(folder graphics/text/freetype)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -isystem${FOYER_FREETYPE}/include)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_DEFINITIONS
    FT_CONFIG_OPTIONS_H="${folder}/Options.h"
    FT_CONFIG_MODULES_H="${folder}/Modules.h"
    FT_CONFIG_STANDARD_LIBRARY_H="${folder}/StandardLibrary.h")
endfunction()
foyer_uses_freetype(${freetype_sources} graphics/text/FontEngine.cpp)
