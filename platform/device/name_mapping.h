#pragma once
// The mapping between host file names (bytes, usually UTF-8) and device names (UTF-16).
//
// It is lossless for every host name: a byte that does not start a valid UTF-8 sequence maps
// to the unit U+DC00 + byte (U+DC80..U+DCFF, as no byte below 0x80 is ever undecodable), and a
// host "\" (0x5C), which would read as a separator on the device, maps to the private-use unit
// U+F05C. So that this escape is itself lossless, the three UTF-8 bytes of U+F05C in a host name
// are treated as undecodable bytes. The way back undoes both.

#include <cstddef>
#include <string>
#include <string_view>

namespace kovra {

inline constexpr char16_t kHostBackslashUnit = 0xF05C;

// Writes the device form of a host name into out (a field of outUnits units), cut to
// outUnits - 1 units without splitting a surrogate pair; gives the units written.
std::size_t HostNameToDeviceName(std::string_view hostName, char16_t* out, std::size_t outUnits);

std::u16string HostNameToDeviceName(std::string_view hostName);

// Appends the host bytes of one device name to out. False when the name cannot name a host
// entry: it holds "/", NUL or a lone surrogate outside U+DC80..U+DCFF, or it is empty, "." or
// "..". On false, out is left as it was.
bool DeviceNameToHostName(std::u16string_view deviceName, std::string& out);

}  // namespace kovra
