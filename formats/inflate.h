// A zlib stream (RFC 1950 around RFC 1951's deflate) inflated piece by piece, so that a picture's
// rows can be taken as they come out instead of the whole stream being held inflated. Every
// length, distance and code read is checked: a damaged stream is refused, never followed out of
// its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the compressed bytes come from: up to most bytes into into, the count given back (0 at
// the end of the stream's bytes or on a failed read).
struct CompressedSource {
    std::size_t (*pull)(void* context, uint8_t* into, std::size_t most) = nullptr;
    void* context = nullptr;
};

// A Huffman code's lookup: the codes of up to kFastBits bits straight from the table, longer
// ones by their lengths' counts.
struct HuffmanCode {
    static constexpr int kFastBits = 10;
    static constexpr int kLongestCode = 15;
    uint16_t fast[1 << kFastBits] = {}; // (symbol << 4) | length for each kFastBits-bit pattern; 0 when longer
    uint16_t counts[kLongestCode + 1] = {};
    uint16_t symbols[288] = {};         // in code order
};

// One stream being inflated. Its output window holds at least the last 32 KiB inflated (what a
// distance may reach back to) and whatever has not been taken yet.
struct Inflater {
    CompressedSource source;
    // The compressed bytes read ahead, and the bits taken from them but not yet used.
    std::vector<uint8_t> input;
    std::size_t inputAt = 0;
    std::size_t inputEnd = 0;
    bool inputEnded = false;
    uint64_t bits = 0;
    int bitCount = 0;
    int paddedBits = 0; // zero bits put past the input's end: reading into them is a damaged stream
    // The output window: bytes [taken, written) are ready to be taken.
    std::vector<uint8_t> window;
    std::size_t taken = 0;
    std::size_t written = 0;
    uint64_t total = 0; // bytes inflated since the start
    // Where the stream stands.
    enum class Stage { kHeader, kBlockHead, kStored, kCoded, kEnded, kFailed };
    Stage stage = Stage::kHeader;
    bool lastBlock = false;
    uint32_t storedLeft = 0;
    HuffmanCode lengths;
    HuffmanCode distances;
};

// Ready to inflate the stream of source.
void StartInflating(Inflater& inflater, const CompressedSource& source);

// Inflates until at least count bytes (at most kLongestTake) are ready to be taken, or the stream
// ends. The ready bytes start at Ready(inflater). False when the stream is damaged (or its bytes
// end before it does): then nothing more comes out.
constexpr std::size_t kLongestTake = 1 << 17;
bool InflateAtLeast(Inflater& inflater, std::size_t count);

// The bytes ready to be taken, and how many there are.
const uint8_t* Ready(const Inflater& inflater);
std::size_t ReadyCount(const Inflater& inflater);

// Marks count of the ready bytes (at most ReadyCount) taken.
void Take(Inflater& inflater, std::size_t count);

// True once the stream's last block has been inflated whole.
bool InflateEnded(const Inflater& inflater);
