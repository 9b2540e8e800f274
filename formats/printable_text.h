// Text from a file or a file name made safe to quote in a one-line message: nothing in it can move
// a terminal's cursor, ring its bell, end the line or the string, and a long word is cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of a file's word a message quotes before it is cut.
constexpr std::size_t kMostQuotedBytes = 40;
// A file's name in a message is shown whole up to this many bytes.
constexpr std::size_t kMostNameBytes = 4096;

// The text with every control character (C0, DEL and C1) and every byte that is no part of
// well-formed UTF-8 written as \xNN; the rest, accented letters included, kept as it is. Past
// mostBytes of the text (cut between characters), "..." follows instead of the rest.
std::string PrintableText(std::string_view text, std::size_t mostBytes = kMostQuotedBytes);
