// What the two desktop backends (sdl_x11/ and win32/) say alike of the files a program writes for
// the user and of the maps it flies: files stay where they were written, under their paths, and a
// folder of maps is named by its path, with the map checker to run on it where it is installed.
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

// A desktop's words name files by the paths the person knows them by.
std::string WordsForWindow(const std::string& text)
{
    return text;
}

// The folder's path, and the map checker on it where there is one.
MapsFolderWords WordsForMapsFolder(const std::string& folder, const char* checker)
{
    const std::string command = CompanionToolCommand(checker);
    return {"in " + folder, command.empty() ? "" : "run '" + command + " " + folder + "' to check the maps"};
}
