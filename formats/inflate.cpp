// Inflating a zlib stream into a sliding window, a block at a time: a bit buffer of 64 bits
// refilled a word at a time, Huffman codes looked up in a table of their first bits, every
// symbol, length and distance checked against what the format and the bytes so far allow.
#include "formats/inflate.h"

#include <algorithm>
#include <cstring>

namespace {

// The window: distances reach 32 KiB back, and what is not yet taken stays too.
constexpr std::size_t kHistoryBytes = 32768;
constexpr std::size_t kWindowBytes = 4 * kLongestTake + kHistoryBytes;
// The longest match, and what a match copy may write past its end (it copies eight at a time).
constexpr std::size_t kLongestMatch = 258;
constexpr std::size_t kCopyOverrun = 8;
// A coded block stops for the window to slide once less room than this is left.
constexpr std::size_t kRoomForSymbol = kLongestMatch + kCopyOverrun;
// Compressed bytes read ahead at a time.
constexpr std::size_t kInputBytes = 1 << 16;
// The bit buffer is refilled to more than this many bits, enough for a length and a distance
// with their extra bits (15 + 5 + 15 + 13).
constexpr int kRefilledBits = 56;
constexpr int kBitsPerByte = 8;
// Symbols of the literal and length code, and of the distance code, that a stream may hold.
constexpr int kLengthSymbols = 288;
constexpr int kDistanceSymbols = 32;
constexpr int kEndOfBlock = 256;
constexpr int kFirstLength = 257;
constexpr int kUsableLengths = 29;   // 257..285; 286 and 287 are in no sound stream
constexpr int kUsableDistances = 30; // 0..29; 30 and 31 likewise
// The code of the code lengths: its symbols, in the order their lengths are stored.
constexpr int kLengthCodeSymbols = 19;
constexpr uint8_t kLengthCodeOrder[kLengthCodeSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr int kRepeatPrevious = 16;
constexpr int kRepeatZero = 17;
constexpr int kRepeatZeroLong = 18;
// The lengths and distances each symbol stands for: base and extra bits.
constexpr uint16_t kLengthBase[kUsableLengths] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[kUsableLengths] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[kUsableDistances] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[kUsableDistances] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The fixed codes' lengths: literals 0..143 eight bits, 144..255 nine, 256..279 seven, the rest
// eight; every distance five.
constexpr int kFixedNineFrom = 144;
constexpr int kFixedSevenFrom = 256;
constexpr int kFixedEightAgainFrom = 280;
constexpr int kFixedDistanceBits = 5;
// The zlib header: deflate's method, the preset dictionary flag, the check's divisor.
constexpr uint32_t kDeflateMethod = 8;
constexpr uint32_t kPresetDictionary = 0x20;
constexpr uint32_t kHeaderCheck = 31;
constexpr uint32_t kMethodMask = 0x0F; // the method's bits of the header's first byte
constexpr uint32_t kHeaderByteBase = 256;
// A table entry of a code: the symbol above the code's length in the low bits.
constexpr int kEntryLengthBits = 4;
constexpr uint16_t kEntryLengthMask = (1u << kEntryLengthBits) - 1;
// Block types.
constexpr uint32_t kStoredBlock = 0;
constexpr uint32_t kFixedBlock = 1;
constexpr uint32_t kDynamicBlock = 2;

using Stage = Inflater::Stage;

// The next compressed bytes into the input buffer; false at the source's end.
bool Fetch(Inflater& f)
{
    if (f.inputEnded) {
        return false;
    }
    const std::size_t got = f.source.pull(f.source.context, f.input.data(), f.input.size());
    f.inputAt = 0;
    f.inputEnd = std::min(got, f.input.size());
    f.inputEnded = got == 0;
    return got > 0;
}

// The bit buffer refilled past kRefilledBits: a word at a time where eight bytes are at hand
// (the bits above the count are those bytes' own, so refilling them again changes nothing), else
// a byte at a time, and zero bits past the input's end, counted as padding.
void Refill(Inflater& f)
{
    if (f.inputEnd - f.inputAt >= sizeof(uint64_t)) {
        const uint8_t* at = f.input.data() + f.inputAt;
        uint64_t word = 0;
        for (int i = static_cast<int>(sizeof(uint64_t)) - 1; i >= 0; --i) {
            word = (word << kBitsPerByte) | at[i];
        }
        f.bits |= word << f.bitCount;
        f.inputAt += static_cast<std::size_t>((63 - f.bitCount) >> 3);
        f.bitCount |= kRefilledBits;
        return;
    }
    while (f.bitCount <= kRefilledBits) {
        if (f.inputAt == f.inputEnd && !Fetch(f)) {
            f.bitCount += kBitsPerByte;
            f.paddedBits += kBitsPerByte;
            continue;
        }
        f.bits |= static_cast<uint64_t>(f.input[f.inputAt++]) << f.bitCount;
        f.bitCount += kBitsPerByte;
    }
}

// The next count bits (at most 32; the buffer refilled before), low bit first; false where they
// run past the input's end.
bool TakeBits(Inflater& f, int count, uint32_t* value)
{
    *value = static_cast<uint32_t>(f.bits & ((uint64_t{1} << count) - 1));
    f.bits >>= count;
    f.bitCount -= count;
    return f.bitCount >= f.paddedBits;
}

// A code from the lengths of its symbols' codes: false when they are more than the bits can
// tell apart. An incomplete code is taken; a pattern it leaves out is refused when met.
bool BuildCode(HuffmanCode& code, const uint8_t* lengths, int symbols)
{
    std::fill(std::begin(code.counts), std::end(code.counts), uint16_t{0});
    std::fill(std::begin(code.fast), std::end(code.fast), uint16_t{0});
    for (int s = 0; s < symbols; ++s) {
        ++code.counts[lengths[s]];
    }
    code.counts[0] = 0;
    int left = 1;
    uint16_t offsets[HuffmanCode::kLongestCode + 2] = {};
    uint32_t next[HuffmanCode::kLongestCode + 2] = {};
    uint32_t canonical = 0;
    for (int length = 1; length <= HuffmanCode::kLongestCode; ++length) {
        left = (left << 1) - code.counts[length];
        if (left < 0) {
            return false;
        }
        offsets[length + 1] = static_cast<uint16_t>(offsets[length] + code.counts[length]);
        canonical = (canonical + code.counts[length - 1]) << 1;
        next[length] = canonical;
    }
    for (int s = 0; s < symbols; ++s) {
        const int length = lengths[s];
        if (length == 0) {
            continue;
        }
        code.symbols[offsets[length]++] = static_cast<uint16_t>(s);
        const uint32_t value = next[length]++;
        if (length > HuffmanCode::kFastBits) {
            continue;
        }
        // Stored first bit first: the table is indexed by the code's bits reversed.
        uint32_t reversed = 0;
        for (int bit = 0; bit < length; ++bit) {
            reversed |= ((value >> bit) & 1u) << (length - 1 - bit);
        }
        const auto entry = static_cast<uint16_t>((s << kEntryLengthBits) | length);
        for (uint32_t at = reversed; at < (1u << HuffmanCode::kFastBits); at += 1u << length) {
            code.fast[at] = entry;
        }
    }
    return true;
}

// A code's symbol longer than the table's bits, bit by bit from bits by the counts of each length
// (canonical codes run in order): the symbol, its length in length; -1 for a pattern the code
// does not hold.
int LongSymbol(const HuffmanCode& code, uint64_t bits, int* length)
{
    int value = 0;
    int first = 0;
    int index = 0;
    for (int bitsUsed = 1; bitsUsed <= HuffmanCode::kLongestCode; ++bitsUsed) {
        value |= static_cast<int>((bits >> (bitsUsed - 1)) & 1u);
        const int count = code.counts[bitsUsed];
        if (value - first < count) {
            *length = bitsUsed;
            return code.symbols[index + value - first];
        }
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -1;
}

// The next symbol of the code (the buffer refilled before); -1 for a pattern the code does not
// hold or one that runs past the input's end.
int DecodeSymbol(Inflater& f, const HuffmanCode& code)
{
    const uint16_t entry = code.fast[f.bits & ((1u << HuffmanCode::kFastBits) - 1)];
    int length = entry & kEntryLengthMask;
    int symbol = entry >> kEntryLengthBits;
    if (entry == 0) {
        symbol = LongSymbol(code, f.bits, &length);
        if (symbol < 0) {
            return -1;
        }
    }
    f.bits >>= length;
    f.bitCount -= length;
    return f.bitCount >= f.paddedBits ? symbol : -1;
}

// The fixed codes.
bool BuildFixedCodes(Inflater& f)
{
    uint8_t lengths[kLengthSymbols];
    for (int s = 0; s < kLengthSymbols; ++s) {
        lengths[s] = s < kFixedNineFrom ? 8 : s < kFixedSevenFrom ? 9 : s < kFixedEightAgainFrom ? 7 : 8;
    }
    uint8_t distances[kDistanceSymbols];
    std::fill(std::begin(distances), std::end(distances), static_cast<uint8_t>(kFixedDistanceBits));
    return BuildCode(f.lengths, lengths, kLengthSymbols) && BuildCode(f.distances, distances, kDistanceSymbols);
}

// A dynamic block's codes, read from its head.
bool ReadDynamicCodes(Inflater& f)
{
    constexpr int kLeastLengthSymbols = 257;
    uint32_t lengthCount = 0;
    uint32_t distanceCount = 0;
    uint32_t codeLengthCount = 0;
    Refill(f);
    if (!TakeBits(f, 5, &lengthCount) || !TakeBits(f, 5, &distanceCount) || !TakeBits(f, 4, &codeLengthCount)) {
        return false;
    }
    lengthCount += kLeastLengthSymbols;
    distanceCount += 1;
    codeLengthCount += 4;
    uint8_t codeLengths[kLengthCodeSymbols] = {};
    for (uint32_t i = 0; i < codeLengthCount; ++i) {
        uint32_t length = 0;
        Refill(f);
        if (!TakeBits(f, 3, &length)) {
            return false;
        }
        codeLengths[kLengthCodeOrder[i]] = static_cast<uint8_t>(length);
    }
    HuffmanCode lengthCode;
    if (!BuildCode(lengthCode, codeLengths, kLengthCodeSymbols)) {
        return false;
    }
    uint8_t lengths[kLengthSymbols + kDistanceSymbols] = {};
    const uint32_t count = lengthCount + distanceCount;
    for (uint32_t i = 0; i < count;) {
        Refill(f);
        const int symbol = DecodeSymbol(f, lengthCode);
        if (symbol < 0) {
            return false;
        }
        if (symbol < kRepeatPrevious) {
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        // The previous length 3..6 times, or zero 3..10 or 11..138 times.
        const bool previous = symbol == kRepeatPrevious;
        const int extraBits = previous ? 2 : symbol == kRepeatZero ? 3 : 7;
        const uint32_t least = symbol == kRepeatZeroLong ? 11 : 3;
        uint32_t repeat = 0;
        if ((previous && i == 0) || !TakeBits(f, extraBits, &repeat)) {
            return false;
        }
        repeat += least;
        const uint8_t value = previous ? lengths[i - 1] : 0;
        if (repeat > count - i) {
            return false;
        }
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    return BuildCode(f.lengths, lengths, static_cast<int>(lengthCount)) &&
           BuildCode(f.distances, lengths + lengthCount, static_cast<int>(distanceCount));
}

// The zlib header: deflate, no preset dictionary, its check sound.
bool ReadStreamHeader(Inflater& f)
{
    uint32_t method = 0;
    uint32_t flags = 0;
    Refill(f);
    if (!TakeBits(f, 8, &method) || !TakeBits(f, 8, &flags)) {
        return false;
    }
    if ((method * kHeaderByteBase + flags) % kHeaderCheck != 0 || (flags & kPresetDictionary) != 0 ||
        (method & kMethodMask) != kDeflateMethod) {
        return false;
    }
    f.stage = Stage::kBlockHead;
    return true;
}

// A block's head: the last-block bit, the type, and what the type needs before its data.
bool ReadBlockHead(Inflater& f)
{
    uint32_t last = 0;
    uint32_t type = 0;
    Refill(f);
    if (!TakeBits(f, 1, &last) || !TakeBits(f, 2, &type)) {
        return false;
    }
    f.lastBlock = last != 0;
    if (type == kStoredBlock) {
        // To a whole byte, then its length and the length's complement.
        uint32_t ignored = 0;
        uint32_t length = 0;
        uint32_t complement = 0;
        if (!TakeBits(f, f.bitCount % kBitsPerByte, &ignored)) {
            return false;
        }
        Refill(f);
        if (!TakeBits(f, 16, &length) || !TakeBits(f, 16, &complement) || (length ^ 0xFFFFu) != complement) {
            return false;
        }
        f.storedLeft = length;
        f.stage = Stage::kStored;
        return true;
    }
    const bool built = type == kFixedBlock ? BuildFixedCodes(f) : type == kDynamicBlock && ReadDynamicCodes(f);
    f.stage = Stage::kCoded;
    return built;
}

// A stored block's bytes, as many as there is room for: first those already in the bit buffer,
// then straight from the input.
bool CopyStored(Inflater& f)
{
    std::size_t room = std::min<std::size_t>(f.storedLeft, f.window.size() - f.written);
    while (room > 0 && f.bitCount >= kBitsPerByte) {
        uint32_t byte = 0;
        if (!TakeBits(f, kBitsPerByte, &byte)) {
            return false;
        }
        f.window[f.written++] = static_cast<uint8_t>(byte);
        --f.storedLeft;
        --room;
        ++f.total;
    }
    if (room > 0) {
        // The buffer is empty of whole bytes; the bits above its count are input not yet used.
        f.bits = 0;
        f.bitCount = 0;
    }
    while (room > 0) {
        if (f.inputAt == f.inputEnd && !Fetch(f)) {
            return false;
        }
        const std::size_t count = std::min(room, f.inputEnd - f.inputAt);
        std::memcpy(f.window.data() + f.written, f.input.data() + f.inputAt, count);
        f.inputAt += count;
        f.written += count;
        f.storedLeft -= static_cast<uint32_t>(count);
        f.total += count;
        room -= count;
    }
    if (f.storedLeft == 0) {
        f.stage = f.lastBlock ? Stage::kEnded : Stage::kBlockHead;
    }
    return true;
}

// A coded block's symbols until it ends or the window is nearly full. The hot loop keeps the bit
// buffer in locals, refilled a word at a time while eight input bytes are at hand, and hands it
// back to the inflater for the byte-at-a-time refill near the input's end.
bool DecodeCoded(Inflater& f)
{
    constexpr uint64_t kFastMask = (1u << HuffmanCode::kFastBits) - 1;
    uint8_t* window = f.window.data();
    const std::size_t limit = f.window.size() - kRoomForSymbol;
    std::size_t written = f.written;
    const uint64_t before = f.total - written; // bytes inflated before the window's start
    uint64_t bits = f.bits;
    int bitCount = f.bitCount;
    bool sound = true;
    // The next symbol of code into symbol, the bits it took dropped; false for a pattern the
    // code does not hold or one that runs past the input's end.
    const auto decode = [&](const HuffmanCode& code, int* symbol) {
        const uint16_t entry = code.fast[bits & kFastMask];
        int length = entry & kEntryLengthMask;
        *symbol = entry >> kEntryLengthBits;
        if (entry == 0) {
            *symbol = LongSymbol(code, bits, &length);
            if (*symbol < 0) {
                return false;
            }
        }
        bits >>= length;
        bitCount -= length;
        return bitCount >= f.paddedBits;
    };
    const auto take = [&](int count, uint32_t* value) {
        *value = static_cast<uint32_t>(bits & ((uint64_t{1} << count) - 1));
        bits >>= count;
        bitCount -= count;
        return bitCount >= f.paddedBits;
    };
    while (written < limit) {
        if (f.inputEnd - f.inputAt >= sizeof(uint64_t)) {
            const uint8_t* at = f.input.data() + f.inputAt;
            uint64_t word = 0;
            for (int i = static_cast<int>(sizeof(uint64_t)) - 1; i >= 0; --i) {
                word = (word << kBitsPerByte) | at[i];
            }
            bits |= word << bitCount;
            f.inputAt += static_cast<std::size_t>((63 - bitCount) >> 3);
            bitCount |= kRefilledBits;
        } else {
            f.bits = bits;
            f.bitCount = bitCount;
            Refill(f);
            bits = f.bits;
            bitCount = f.bitCount;
        }
        int symbol = 0;
        if (!decode(f.lengths, &symbol)) {
            sound = false;
            break;
        }
        if (symbol < kEndOfBlock) {
            window[written++] = static_cast<uint8_t>(symbol);
            continue;
        }
        if (symbol == kEndOfBlock) {
            f.stage = f.lastBlock ? Stage::kEnded : Stage::kBlockHead;
            break;
        }
        const int lengthAt = symbol - kFirstLength;
        uint32_t extra = 0;
        if (lengthAt >= kUsableLengths || !take(kLengthExtra[lengthAt], &extra)) {
            sound = false;
            break;
        }
        const std::size_t length = kLengthBase[lengthAt] + extra;
        int distanceAt = 0;
        if (!decode(f.distances, &distanceAt) || distanceAt >= kUsableDistances ||
            !take(kDistanceExtra[distanceAt], &extra)) {
            sound = false;
            break;
        }
        const std::size_t distance = kDistanceBase[distanceAt] + extra;
        if (distance > before + written) {
            sound = false;
            break;
        }
        // Eight at a time where the match lies at least eight back (each piece then reads only
        // bytes already written), else a byte at a time.
        uint8_t* to = window + written;
        const uint8_t* from = to - distance;
        if (distance >= kCopyOverrun) {
            for (std::size_t i = 0; i < length; i += kCopyOverrun) {
                std::memcpy(to + i, from + i, kCopyOverrun);
            }
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                to[i] = from[i];
            }
        }
        written += length;
    }
    f.bits = bits;
    f.bitCount = bitCount;
    f.total = before + written;
    f.written = written;
    return sound;
}

// The window slid back to keep the history a distance may reach and what is not yet taken.
void Slide(Inflater& f)
{
    const std::size_t keepFrom = std::min(f.taken, f.written - std::min(f.written, kHistoryBytes));
    std::memmove(f.window.data(), f.window.data() + keepFrom, f.written - keepFrom);
    f.taken -= keepFrom;
    f.written -= keepFrom;
}

} // namespace

// The buffers made, the stream's header next.
void StartInflating(Inflater& inflater, const CompressedSource& source)
{
    inflater.source = source;
    inflater.input.assign(kInputBytes, 0);
    inflater.inputAt = 0;
    inflater.inputEnd = 0;
    inflater.inputEnded = false;
    inflater.bits = 0;
    inflater.bitCount = 0;
    inflater.paddedBits = 0;
    inflater.window.assign(kWindowBytes, 0);
    inflater.taken = 0;
    inflater.written = 0;
    inflater.total = 0;
    inflater.stage = Stage::kHeader;
    inflater.lastBlock = false;
    inflater.storedLeft = 0;
}

// Each stage in turn until enough is ready, the window slid where the room runs short.
bool InflateAtLeast(Inflater& inflater, std::size_t count)
{
    count = std::min(count, kLongestTake);
    while (inflater.written - inflater.taken < count) {
        if (inflater.stage == Stage::kEnded) {
            return true;
        }
        if (inflater.window.size() - inflater.written < kRoomForSymbol + kLongestTake) {
            Slide(inflater);
        }
        bool sound = false;
        switch (inflater.stage) {
        case Stage::kHeader:
            sound = ReadStreamHeader(inflater);
            break;
        case Stage::kBlockHead:
            sound = ReadBlockHead(inflater);
            break;
        case Stage::kStored:
            sound = CopyStored(inflater);
            break;
        case Stage::kCoded:
            sound = DecodeCoded(inflater);
            break;
        default:
            sound = false;
            break;
        }
        if (!sound) {
            inflater.stage = Stage::kFailed;
            return false;
        }
    }
    return true;
}

// From the first byte not taken.
const uint8_t* Ready(const Inflater& inflater)
{
    return inflater.window.data() + inflater.taken;
}

// Written and not taken.
std::size_t ReadyCount(const Inflater& inflater)
{
    return inflater.written - inflater.taken;
}

// Taken, held to what is ready.
void Take(Inflater& inflater, std::size_t count)
{
    inflater.taken += std::min(count, ReadyCount(inflater));
}

// The last block inflated whole.
bool InflateEnded(const Inflater& inflater)
{
    return inflater.stage == Stage::kEnded;
}
