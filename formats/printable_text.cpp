// Quoting file contents and names in messages.
#include "formats/printable_text.h"

#include <cstdint>

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstLeadByte = 0xC2; // 0xC0 and 0xC1 only ever start overlong forms
constexpr unsigned char kLastLeadByte = 0xF4;  // past it, code points above U+10FFFF
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;
constexpr char32_t kFirstAfterC1 = 0xA0;       // U+0080..U+009F are control characters
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
const char* const kHexDigits = "0123456789ABCDEF";

// The length of the well-formed, printable UTF-8 character at text[at], or 0 when there is none.
std::size_t PrintableCharacterAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < kContinuation) {
        return lead >= kFirstPrintable && lead != kDelete ? 1 : 0;
    }
    if (lead < kFirstLeadByte || lead > kLastLeadByte) {
        return 0;
    }
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() - at < length) {
        return 0;
    }
    char32_t point = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & kContinuationMask) != kContinuation) {
            return 0;
        }
        point = (point << 6) | (next & 0x3Fu);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = point >= least[length] && point <= kLastCodePoint &&
                            (point < kFirstSurrogate || point > kLastSurrogate);
    return wellFormed && point >= kFirstAfterC1 ? length : 0;
}

} // namespace

// Character by character: kept, or each of its bytes escaped.
std::string PrintableText(std::string_view text, std::size_t mostBytes)
{
    std::string printable;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = PrintableCharacterAt(text, at);
        if (at + (length == 0 ? 1 : length) > mostBytes) {
            return printable + "...";
        }
        if (length > 0) {
            printable.append(text.substr(at, length));
            at += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at++]);
        printable += "\\x";
        printable += kHexDigits[byte >> 4];
        printable += kHexDigits[byte & 0x0F];
    }
    return printable;
}
