// Reading a picture file of any size up to a bound, whole or a row at a time (Windows bitmaps
// through our own reader; PNG in the forms maps come in through our own row decoder, the others
// through stb_image) and writing PNG files (stb_image_write), the same on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/bmp_decode.h"
#include "formats/pixel.h"

// A decoded picture: width x height pixels 0x00BBGGRR, rows from the top. A PNG of 16 bits a
// sample also keeps its first channel (grey, or red) whole in deepFirst, one sample per pixel in
// the same order; its pixels then hold each channel's top byte. Bitmaps and 8-bit PNGs leave
// deepFirst empty.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<PixelColor> pixels;
    std::vector<uint16_t> deepFirst;
};

// Reads the bitmap or PNG at path whole. False, with a few words on why in error ("not a Windows
// bitmap or a PNG picture: it is a JPEG picture", "1 x 5000 pixels, more than 4096 on a side",
// "is a named pipe, not a file", ...), when it is no regular file (refused without waiting), is
// neither, cannot be read, or either side lies outside minSide..maxSide. The sides, and for a PNG
// its decoded size (at most a maxSide x maxSide picture of 8-bit RGBA) and its chunks, are checked
// before any pixel is decoded; decoding allocates no more than a sound picture of that size needs.
bool ReadPictureFile(const std::string& path, int minSide, int maxSide, Picture* picture, std::string* error);

// What ReadPictureFile checks before it decodes a pixel, alone (headers and chunk heads are read,
// no pixel): true, with the sides the file declares in width and height, when those checks pass;
// else false with the words ReadPictureFile would give. A file that passes may still fail to
// decode (its pixel data damaged, say).
bool ProbePictureFile(const std::string& path, int minSide, int maxSide, int* width, int* height, std::string* error);

// The same over the bytes of a source (a file, or memory for the fuzz target); the words in error
// never name a file.
bool ReadPictureFrom(const ByteSource& source, int minSide, int maxSide, Picture* picture, std::string* error);

// What a read row by row hands out for each pixel.
enum class RowContent {
    kColors,       // its colour 0x00BBGGRR (grey as all three channels), and for a 16-bit PNG its first channel whole
    kFirstChannel, // its first channel alone (grey, or red): 0..255, or the whole sample of a 16-bit PNG
};

// Where a read row by row hands its picture. begin comes once, before any row, with the sides and
// whether the picture has 16 bits a sample; then row for each row from the top: width colours
// (null for kFirstChannel) and width first-channel samples (null for kColors of a picture of 8
// bits a sample). Either returning false stops the read. The rows are the reader's: a row is valid
// only during its call.
struct PictureRows {
    std::function<bool(int width, int height, bool deep)> begin;
    std::function<bool(int y, const PixelColor* colors, const uint16_t* firstChannel)> row;
};

// Reads the picture at path as ReadPictureFile does, with the same checks and refusals, handing
// its rows out one by one. A PNG that is not interlaced, of 8 or 16 bits a sample and no palette,
// (what map makers write) is inflated and unfiltered a row at a time, so no more than a few rows of
// it are held at once; any other picture is read whole first. With threads above 1 such a PNG is
// inflated on a thread of its own while the caller's thread undoes the rows' filters and receives
// them. False, with a few words on why in error, as ReadPictureFile refuses, or where the receiver
// stopped the read ("stopped").
bool ReadPictureRows(const std::string& path, int minSide, int maxSide, RowContent content, const PictureRows& rows,
                     std::string* error, int threads = 1);

// The same over the bytes of a source.
bool ReadPictureRowsFrom(const ByteSource& source, int minSide, int maxSide, RowContent content,
                         const PictureRows& rows, std::string* error, int threads = 1);

// Writes width x height pixels, rows from the top, each channels bytes (1: grey; 3: red, green,
// blue), as an 8-bit PNG of those channels. False when the file cannot be written.
bool WritePngFile(const std::string& path, const uint8_t* pixels, int width, int height, int channels);

// Writes width x height 16-bit grey samples, rows from the top, as a 16-bit grey PNG (what an
// elevation map keeps its full precision in). False when the file cannot be written.
bool WritePng16File(const std::string& path, const uint16_t* samples, int width, int height);
