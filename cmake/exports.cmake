# Generates the linker version script of liblexova16.so from engine/exports.inc,
# the one list of exported functions: their names are global, all else local.
set(LEXOVA_EXPORT_LIST ${CMAKE_SOURCE_DIR}/engine/exports.inc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LEXOVA_EXPORT_LIST})
file(STRINGS ${LEXOVA_EXPORT_LIST} export_lines REGEX "^LEXOVA_EXPORT\\(")
set(version_script "{\n  global:\n")
foreach(line IN LISTS export_lines)
  string(REGEX REPLACE "^LEXOVA_EXPORT\\(([A-Z0-9_]+), *[0-9]+,.*" "\\1" name "${line}")
  string(APPEND version_script "    ${name};\n")
endforeach()
string(APPEND version_script "  local:\n    *;\n};\n")
set(LEXOVA_VERSION_SCRIPT ${CMAKE_BINARY_DIR}/lexova16.map)
file(CONFIGURE OUTPUT ${LEXOVA_VERSION_SCRIPT} CONTENT "${version_script}")
