# Embeds the font files into a generated source of spw_platform, so that the
# programs need no font file at run time. The Hershey fonts come from Debian's
# hershey-fonts-data, the 8x8 font from console-setup-linux.
set(SPW_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Directory of the Hershey .jhf fonts")
# The first 8x8 font has the double box lines, the second the letters the
# first lacks.
set(SPW_BITMAP_FONT /usr/share/consolefonts/FullGreek-VGA8.psf.gz CACHE FILEPATH
  "8x8 PSF1 console font with a Unicode table, gzipped")
set(SPW_BITMAP_FONT_EXTRA /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH
  "8x8 PSF1 console font for the characters the first lacks, gzipped")
find_program(SPW_GZIP gzip REQUIRED)
foreach(font_file ${SPW_HERSHEY_DIR}/futural.jhf ${SPW_HERSHEY_DIR}/futuram.jhf
    ${SPW_BITMAP_FONT} ${SPW_BITMAP_FONT_EXTRA})
  if(NOT EXISTS ${font_file})
    message(FATAL_ERROR "${font_file} is missing: install hershey-fonts-data and console-setup-linux")
  endif()
endforeach()

set(SPW_FONT_DATA_SOURCE ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
add_custom_command(
  OUTPUT ${SPW_FONT_DATA_SOURCE}
  COMMAND ${CMAKE_COMMAND}
    -DOUTPUT=${SPW_FONT_DATA_SOURCE}
    -DSMALL_FONT=${SPW_HERSHEY_DIR}/futural.jhf
    -DSANS_FONT=${SPW_HERSHEY_DIR}/futuram.jhf
    -DBITMAP_FONT=${SPW_BITMAP_FONT}
    -DBITMAP_FONT_EXTRA=${SPW_BITMAP_FONT_EXTRA}
    -DGZIP=${SPW_GZIP}
    -P ${CMAKE_CURRENT_LIST_DIR}/embed_fonts.cmake
  DEPENDS ${SPW_HERSHEY_DIR}/futural.jhf ${SPW_HERSHEY_DIR}/futuram.jhf ${SPW_BITMAP_FONT}
    ${SPW_BITMAP_FONT_EXTRA} ${CMAKE_CURRENT_LIST_DIR}/embed_fonts.cmake
  COMMENT "Embedding the font data"
  VERBATIM)
