# Run at build time (cmake -P) by zvl_embed() in CMakeLists.txt: writes
# OUTPUT, a C++ source that defines NAME, a std::string_view declared in
# HEADER, as the bytes of INPUT (named SHOWN in the source's first line).
# A byte array takes any file as it is: no delimiter to clash with, no line
# ends or characters for the compiler to read otherwise.
foreach(var INPUT OUTPUT NAME HEADER SHOWN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_file.cmake: ${var} is not set")
  endif()
endforeach()
file(READ "${INPUT}" hex HEX)
if(hex STREQUAL "")
  set(bytes "")
  set(value "")
else()
  # Twelve bytes to a line.
  string(REPEAT "[0-9a-f]" 24 line)
  string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
  # Character literals, as a number above 127 would not fit a signed char.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," hex "${hex}")
  string(REGEX REPLACE ",\n" ",\n    " hex "${hex}")
  string(REGEX REPLACE "[ \n]+$" "" hex "${hex}")
  set(bytes "constexpr char kBytes[] = {\n    ${hex}};\n")
  set(value "kBytes, sizeof kBytes")
endif()
set(text "// Made at build time from ${SHOWN}: edit that file, not this one.
#include \"${HEADER}\"

namespace {
${bytes}}  // namespace

constinit const std::string_view ${NAME}{${value}};
")
file(WRITE "${OUTPUT}" "${text}")
