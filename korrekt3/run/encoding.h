// How the bytes of a document are read as characters: code page 437, one
// character a byte, as a DOS file always was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace korrekt3 {

enum class Encoding : uint8_t { Cp437 };

// Reads up to count bytes into the buffer: the count read, 0 at the end,
// below 0 on an error.
using ByteSource = std::function<long(char*, size_t)>;

}  // namespace korrekt3
