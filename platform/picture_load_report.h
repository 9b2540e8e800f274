// What the image store made of the last file loaded into each slot: whether and why the file could
// not be used, the reader's verdict and the picture's declared form. Every backend keeps these
// records; the programs use them to say why a map was not read, the companion tools to explain how
// it was read.
#pragma once

#include <cstdint>
#include <string>

#include "formats/bmp_decode.h"
#include "formats/regular_file.h"

// Why a file did not go into its slot; kNone when it did.
enum class PictureFailure : uint8_t {
    kNone,
    kMissing,          // nothing at the path
    kIsFolder,         // the path names a folder
    kNotRegularFile,   // a device, a pipe or a socket
    kPermissionDenied, // there, but this user may not read it
    kCannotOpen,       // there, but opening it failed for another reason (systemReason says why)
    kNotBitmap,        // it does not begin with "BM"; lookalike may say what it is instead
    kRefused,          // it begins with "BM" but the reader (Windows: GDI) refused it
    kTooLarge,         // Windows: far more pixels than a map can use, refused before loading
};

// The outcome of one LoadPicture call.
struct PictureLoadReport {
    PictureFailure failure = PictureFailure::kMissing;
    bool opened = false;         // the path named a regular file that could be opened for reading
    uint64_t fileSize = 0;       // bytes in the file; 0 when it was not opened
    const char* lookalike = nullptr; // kNotBitmap: what the first bytes announce ("a PNG picture"), or null
    std::string systemReason;    // kCannotOpen: the system's own words
    BmpResult result;            // our reader's verdict (Windows: of the headers only)
    BmpForm form;                // the declared form; meaningful only when result.status is kOk
};

// For the backends: the failure a record gives a file the shared opener (formats/regular_file.h)
// refused.
PictureFailure PictureFailureOf(FileRefusal refusal);

// For the backends: an empty record for a LoadPicture into the slot that starts now, replacing
// the slot's earlier one; valid until the next call of this.
PictureLoadReport& StartPictureLoadRecord(int slot);

// The report of the most recent LoadPicture into the slot, kept until the next LoadPicture into
// it (freeing the picture does not clear it); false, with the report untouched, when no file was
// ever loaded into the slot.
bool LastPictureLoad(int slot, PictureLoadReport* report);

// Why the file was not used, in a few words for a one-line message: "is missing", "is a folder",
// "permission denied", "not a Windows bitmap: it is a PNG picture", "not a Windows bitmap: the
// pixel data run past the end of the file", ... Empty for kNone.
std::string PictureFailureText(const PictureLoadReport& report);
