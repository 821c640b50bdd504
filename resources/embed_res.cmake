# Writes the bytes of INPUT as a C++ array in OUTPUT, read through EmbeddedResources().
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes
       "${bytes}")
file(WRITE ${OUTPUT}
     "// Generated from kovra.res at build time.\n#include <cstddef>\n#include <cstdint>\n\n"
     "namespace kovra {\nextern const std::uint8_t kKovraResData[];\n"
     "extern const std::size_t kKovraResSize;\n"
     "alignas(4) const std::uint8_t kKovraResData[] = {\n${bytes}};\n"
     "const std::size_t kKovraResSize = ${size};\n}  // namespace kovra\n")
