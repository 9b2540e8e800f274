// The records of how each slot's last picture was loaded, and the words for why a picture was not
// loaded, the same on every backend.
#include "platform/picture_load_report.h"

#include <map>

namespace {
struct LoadRecords {
    std::map<int, PictureLoadReport> loads; // the last LoadPicture into each slot, kept when freed
} records;
} // namespace

// A pipe, a device, a socket: no regular file; what the opener cannot say more of: cannot open.
PictureFailure PictureFailureOf(FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::kNone:
        return PictureFailure::kNone;
    case FileRefusal::kMissing:
        return PictureFailure::kMissing;
    case FileRefusal::kPermissionDenied:
        return PictureFailure::kPermissionDenied;
    case FileRefusal::kIsFolder:
        return PictureFailure::kIsFolder;
    case FileRefusal::kIsPipe:
    case FileRefusal::kIsDevice:
    case FileRefusal::kIsSocket:
    case FileRefusal::kNotRegular:
        return PictureFailure::kNotRegularFile;
    case FileRefusal::kCannotOpen:
    case FileRefusal::kTooLarge:
    case FileRefusal::kCannotRead:
        return PictureFailure::kCannotOpen;
    }
    return PictureFailure::kCannotOpen;
}

// The slot's record, emptied.
PictureLoadReport& StartPictureLoadRecord(int slot)
{
    PictureLoadReport& report = records.loads[slot];
    report = PictureLoadReport{};
    return report;
}

// A copy of the record, so later loads cannot change what the caller holds.
bool LastPictureLoad(int slot, PictureLoadReport* report)
{
    const auto found = records.loads.find(slot);
    if (found == records.loads.end()) {
        return false;
    }
    *report = found->second;
    return true;
}

// A few words per failure; the reader's own sentence where it refused the file.
std::string PictureFailureText(const PictureLoadReport& report)
{
    switch (report.failure) {
    case PictureFailure::kNone:
        return "";
    case PictureFailure::kMissing:
        return "is missing";
    case PictureFailure::kIsFolder:
        return "is a folder";
    case PictureFailure::kNotRegularFile:
        return "is not a regular file";
    case PictureFailure::kPermissionDenied:
        return "permission denied";
    case PictureFailure::kCannotOpen:
        return "cannot be opened: " + (report.systemReason.empty() ? std::string("no reason given") : report.systemReason);
    case PictureFailure::kNotBitmap:
        return report.lookalike != nullptr ? std::string("not a Windows bitmap: it is ") + report.lookalike
                                           : std::string("not a Windows bitmap: it does not begin with \"BM\"");
    case PictureFailure::kRefused:
        return std::string("not a readable Windows bitmap: ") +
               (report.result.reason[0] != '\0' ? report.result.reason : "the system could not load it");
    case PictureFailure::kTooLarge:
        return "too large: " + std::to_string(report.form.width) + " x " + std::to_string(report.form.height) +
               " pixels, far more than a map uses";
    }
    return "";
}
