// What the two desktop backends (sdl_x11/ and win32/) say alike of the files a program writes for
// the user and of the maps it flies: files stay where they were written, under their paths, and a
// folder of maps is named by its path, with the map checker to run on it.
#include "platform/platform.h"

// A desktop's files stay where the program wrote them.
bool WrittenFilesAreDownloads()
{
    return false;
}

// The window shows the maps itself; nothing else names them.
void NoticeMapsFlown(const char* /*heightPath*/, const char* /*colorPath*/)
{
}

// The folder's path, and the map checker on it.
MapsFolderWords WordsForMapsFolder(const std::string& folder)
{
    return {"in " + folder, "run 'gorsk-mapcheck " + folder + "' to check the maps"};
}
