# cmake -DINPUT=file -DOUTPUT=header -DNAME=identifier -P embed_file.cmake
# Writes a header holding the file's bytes as assets::embedded::NAME, a
# std::string_view over constant data (a NUL follows the last byte, outside
# the view).
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" hex HEX)
# Sixteen bytes to a line keeps the generated header readable in a diff tool.
string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${INPUT}; do not edit.\n"
  "#pragma once\n\n#include <string_view>\n\nnamespace assets::embedded {\n\n"
  "inline constexpr char ${NAME}_bytes[] = {\n${body}'\\0'};\n"
  "inline constexpr std::string_view ${NAME}{${NAME}_bytes, sizeof(${NAME}_bytes) - 1};\n\n"
  "}  // namespace assets::embedded\n")
# Unchanged content keeps its time stamp, so dependants do not rebuild.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
