// Telling a picture format by the bytes a file begins with, for the messages that explain why a
// map file is not a Windows bitmap ("it is a PNG picture"). Pure code over bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a file's start that tell every format below apart.
constexpr std::size_t kSignatureBytes = 12;

// True when the bytes begin with a Windows bitmap's "BM".
bool BeginsWithBitmapSignature(const uint8_t* head, std::size_t count);

// What the first count bytes announce, as words for a sentence ("a PNG picture"), or null when
// they announce none of the formats people rename by mistake (or a bitmap).
const char* FormatFromSignature(const uint8_t* head, std::size_t count);
