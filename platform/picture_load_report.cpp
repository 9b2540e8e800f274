// The words for why a picture was not loaded, the same on every backend.
#include "platform/picture_load_report.h"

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
