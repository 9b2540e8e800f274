// The image store's slot bookkeeping, shared by every backend: which slots hold a picture, the one
// pixel access and the slot it reads, and the rule that an access open on a slot being emptied is
// detached first, so it never reads a released picture. Each backend keeps its own kind of picture
// (decoded pixels, a GDI bitmap) and says how one is released and how its access lets go.
#pragma once

#include <map>

// Picture is the backend's record of one filled slot; it has the declared int width and height.
template <class Picture>
struct PictureSlots {
    std::map<int, Picture> filled; // filled slots only
    bool accessOpen = false;       // between BeginPixelAccess and EndPixelAccess
    int accessSlot = 0;            // the slot the open access reads
};

// The slot's picture, or null when the slot is empty.
template <class Picture>
Picture* FindPicture(PictureSlots<Picture>& slots, int slot)
{
    const auto found = slots.filled.find(slot);
    return found == slots.filled.end() ? nullptr : &found->second;
}

// The declared size of the slot's picture, 0 x 0 for an empty slot; null outputs are skipped.
template <class Picture>
void SlotPictureSize(PictureSlots<Picture>& slots, int slot, int* width, int* height)
{
    const Picture* picture = FindPicture(slots, slot);
    if (width != nullptr) {
        *width = picture != nullptr ? picture->width : 0;
    }
    if (height != nullptr) {
        *height = picture != nullptr ? picture->height : 0;
    }
}

// Empties the slot: detach() runs first when the open access reads it, then release(picture).
template <class Picture, class Detach, class Release>
void EmptySlot(PictureSlots<Picture>& slots, int slot, Detach detach, Release release)
{
    if (slots.accessOpen && slots.accessSlot == slot) {
        detach();
    }
    const auto found = slots.filled.find(slot);
    if (found != slots.filled.end()) {
        release(found->second);
        slots.filled.erase(found);
    }
}

// Empties every slot: detach() runs first when an access is open, then release() for each picture.
template <class Picture, class Detach, class Release>
void EmptyAllSlots(PictureSlots<Picture>& slots, Detach detach, Release release)
{
    if (slots.accessOpen) {
        detach();
    }
    for (auto& entry : slots.filled) {
        release(entry.second);
    }
    slots.filled.clear();
}

// Marks the access open on the slot (the caller has ended any earlier one); returns the slot's
// picture, or null for an empty slot, whose access reads nothing.
template <class Picture>
Picture* OpenSlotAccess(PictureSlots<Picture>& slots, int slot)
{
    slots.accessOpen = true;
    slots.accessSlot = slot;
    return FindPicture(slots, slot);
}

// Marks the access closed; the caller has let go of what it read through.
template <class Picture>
void CloseSlotAccess(PictureSlots<Picture>& slots)
{
    slots.accessOpen = false;
}
