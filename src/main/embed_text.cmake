# cmake -DINPUT=file -DOUTPUT=file.cc -DFUNCTION=name -P embed_text.cmake
# Writes a C++ source whose function shell::NAME() returns the input file's
# bytes exactly, with no added terminator or line feed.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; edit that file.\n"
"#include <string_view>\n\n"
"namespace shell {\n"
"namespace {\n"
"constexpr unsigned char kBytes[${size} + 1] = {\n${bytes}0};\n"
"}  // namespace\n\n"
"std::string_view ${FUNCTION}() { return std::string_view(reinterpret_cast<const char*>(kBytes), ${size}); }\n\n"
"}  // namespace shell\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
