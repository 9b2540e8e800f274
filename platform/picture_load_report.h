// What the image store made of the last file loaded into each slot: whether the file could be
// opened, the reader's verdict and the picture's declared form. Read only; companion tools use it
// to explain why a map picture was refused or how it was read. Only the image store over our own
// reader keeps these records; the Windows build, where GDI loads pictures, has none.
#pragma once

#include <cstdint>

#include "platform/bmp_decode.h"

// The outcome of one LoadPicture call.
struct PictureLoadReport {
    bool opened = false;  // the path named a regular file that could be opened for reading
    uint64_t fileSize = 0; // bytes in the file; 0 when it was not opened
    BmpResult result;      // kOk when the picture went into the slot; otherwise why it did not
    BmpForm form;          // the declared form; meaningful only when result.status is kOk
};

// The report of the most recent LoadPicture into the slot, kept until the next LoadPicture into
// it (freeing the picture does not clear it); false, with the report untouched, when no file was
// ever loaded into the slot.
bool LastPictureLoad(int slot, PictureLoadReport* report);
