# Run by cmake/Fonts.cmake: unpacks the variable weight faces of Instrument Sans and JetBrains
# Mono and the static Spectral faces (every unicode-range subset), converts WOFF2 to TrueType,
# and adds Inter and the licences.
file(REMOVE_RECURSE "${OUT}")
set(work "${OUT}.unpack")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${OUT}" "${work}")
foreach(package fontsource-variable-instrument-sans-5.3.0 fontsource-variable-jetbrains-mono-5.3.0
        fontsource-spectral-5.3.0)
  file(ARCHIVE_EXTRACT INPUT "${CACHE}/${package}.tgz" DESTINATION "${work}/${package}")
endforeach()
file(GLOB woff2_files
  "${work}/fontsource-variable-instrument-sans-5.3.0/package/files/*-wght-*.woff2"
  "${work}/fontsource-variable-jetbrains-mono-5.3.0/package/files/*-wght-*.woff2"
  "${work}/fontsource-spectral-5.3.0/package/files/*.woff2")
foreach(woff2 ${woff2_files})
  execute_process(COMMAND "${WOFF2_DECOMPRESS}" "${woff2}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  string(REGEX REPLACE "\\.woff2$" ".ttf" ttf "${woff2}")
  if(NOT result EQUAL 0 OR NOT EXISTS "${ttf}")
    message(FATAL_ERROR "woff2_decompress failed on ${woff2}")
  endif()
  file(COPY "${ttf}" DESTINATION "${OUT}")
endforeach()
file(COPY "${INTER}/Inter-roman.var.ttf" "${INTER}/Inter-italic.var.ttf" DESTINATION "${OUT}")
file(GLOB licences "${LICENCES}/*.txt")
file(COPY ${licences} DESTINATION "${OUT}")
file(REMOVE_RECURSE "${work}")
file(TOUCH "${OUT}/.stamp")
