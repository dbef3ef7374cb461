# The bundled faces, unpacked from the pinned npm packages that scripts/setup.sh fetched and
# converted to TrueType at build time. Sets QUORIN_FONTS_DIR and the target quorin_fonts.
set(QUORIN_FONT_CACHE "$ENV{HOME}/.cache/quorin/npm" CACHE PATH "Where scripts/setup.sh keeps the npm font packages")
set(QUORIN_INTER_DIR "/usr/share/fonts/truetype/inter-vf" CACHE PATH "Debian's variable Inter faces")
set(quorin_font_packages
  fontsource-variable-instrument-sans-5.3.0.tgz
  fontsource-variable-jetbrains-mono-5.3.0.tgz
  fontsource-spectral-5.3.0.tgz)
set(quorin_font_inputs "")
foreach(package ${quorin_font_packages})
  if(NOT EXISTS "${QUORIN_FONT_CACHE}/${package}")
    message(FATAL_ERROR "Font package ${QUORIN_FONT_CACHE}/${package} is missing: run scripts/setup.sh")
  endif()
  list(APPEND quorin_font_inputs "${QUORIN_FONT_CACHE}/${package}")
endforeach()
foreach(face Inter-roman.var.ttf Inter-italic.var.ttf)
  if(NOT EXISTS "${QUORIN_INTER_DIR}/${face}")
    message(FATAL_ERROR "${QUORIN_INTER_DIR}/${face} is missing: run scripts/setup.sh")
  endif()
  list(APPEND quorin_font_inputs "${QUORIN_INTER_DIR}/${face}")
endforeach()
find_program(WOFF2_DECOMPRESS woff2_decompress REQUIRED)

set(QUORIN_FONTS_DIR "${PROJECT_BINARY_DIR}/resources/fonts" CACHE INTERNAL "The unpacked bundled fonts")
add_custom_command(
  OUTPUT "${QUORIN_FONTS_DIR}/.stamp"
  COMMAND ${CMAKE_COMMAND} -DCACHE=${QUORIN_FONT_CACHE} -DINTER=${QUORIN_INTER_DIR} -DOUT=${QUORIN_FONTS_DIR}
          -DWOFF2_DECOMPRESS=${WOFF2_DECOMPRESS} -DLICENCES=${PROJECT_SOURCE_DIR}/resources/fonts
          -P ${PROJECT_SOURCE_DIR}/cmake/UnpackFonts.cmake
  DEPENDS ${quorin_font_inputs} ${PROJECT_SOURCE_DIR}/cmake/UnpackFonts.cmake
  COMMENT "Unpacking the bundled fonts")
add_custom_target(quorin_fonts DEPENDS "${QUORIN_FONTS_DIR}/.stamp")
