# The web style table, generated from every rows-*.json present (read in name order).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB style_rows CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/styles/rows-*.json)
list(SORT style_rows)
set(style_out ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(style_generated ${style_out}/design/styles/WebStyleKeys.hpp ${style_out}/design/styles/WebStyleRows.cpp)

add_custom_command(
  OUTPUT ${style_generated}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/styles/generate.py --out ${style_out} ${style_rows}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/styles/generate.py ${style_rows}
  COMMENT "Generating the web style table"
  VERBATIM)

target_sources(design PRIVATE ${style_generated})
target_include_directories(design PUBLIC ${style_out})

if(QUORIN_TESTS)
  enable_testing()
  # The data files' own checks, box sums included.
  add_test(NAME design_style_rows_check
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/styles/check_rows.py ${style_rows})

  # A literal key is checked while compiling: a key of the table builds, any other fails.
  foreach(style_case known:acct.caps unknown:acct.nothing)
    string(REPLACE ":" ";" style_case ${style_case})
    list(GET style_case 0 style_name)
    list(GET style_case 1 style_key)
    set(style_probe ${CMAKE_CURRENT_BINARY_DIR}/style-key-${style_name}.cpp)
    file(CONFIGURE OUTPUT ${style_probe} CONTENT
      "#include \"design/styles/WebStyles.hpp\"\nint main() { return static_cast<int>(quorin::StyleKey(\"${style_key}\").index()); }\n")
    add_test(NAME design_style_key_${style_name}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${PROJECT_SOURCE_DIR} -I${style_out} ${style_probe})
  endforeach()
  set_tests_properties(design_style_key_unknown PROPERTIES PASS_REGULAR_EXPRESSION "styleKeyIsNotInTheTable")
endif()
