# The font pack: two fonts, each cut down to a common repertoire and to every character of the texts that we ship.

set(FOYER_ALPHABET_FONT /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  CACHE FILEPATH "The TrueType font for Latin, Greek and Cyrillic")
set(FOYER_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  CACHE FILEPATH "The TrueType font for symbols, Chinese, Japanese and Korean")

set(folder ${FOYER_GENERATED}/fonts)
file(MAKE_DIRECTORY ${folder})
set(shipped_texts ${FOYER_STRING_FILES} ${FOYER_FORM_TEXTS})

function(foyer_cut_font name source range)
  set(script ${CMAKE_SOURCE_DIR}/tools/fonts/subset.py)
  add_custom_command(OUTPUT ${folder}/${name}.ttf
    COMMAND ${PYTHON} ${script} ${source} ${range} ${folder}/${name}.ttf ${FOYER_CACHE}/fonts ${shipped_texts}
    DEPENDS ${script} ${source} ${shipped_texts}
    COMMENT "Cutting the ${name} font" VERBATIM)
  set(cut_fonts ${cut_fonts} ${folder}/${name}.ttf PARENT_SCOPE)
  set(pack_entries ${pack_entries} ${range} ${folder}/${name}.ttf PARENT_SCOPE)
endfunction()

foyer_cut_font(alphabet ${FOYER_ALPHABET_FONT} 0000-218F)
foyer_cut_font(CJK ${FOYER_CJK_FONT} 2190-FFFF)

add_custom_command(OUTPUT ${folder}/Fonts.pack ${folder}/files.txt
  COMMAND fonts_tool ${folder}/Fonts.pack ${folder}/files.txt ${pack_entries}
  DEPENDS fonts_tool ${cut_fonts}
  COMMENT "Packing the fonts" VERBATIM)
add_custom_target(fonts DEPENDS ${folder}/Fonts.pack ${folder}/files.txt)
add_dependencies(volume_contents fonts)
list(APPEND FOYER_VOLUME_LISTS ${folder}/files.txt)
