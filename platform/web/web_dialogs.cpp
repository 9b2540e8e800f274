// What the user is shown or handed in a browser: page dialogs (the page's Module.gorskPage.ask and
// .tell) with the caption, the text and the buttons of the desktop's boxes, the files the program
// writes, offered as downloads (.download), since they live only in the page, and the maps flown,
// named beside the canvas (.mapsFlown). The program waits for a dialog's answer while the browser
// goes on (ASYNCIFY), and carries on from the click itself, so what it does next (asking for full
// screen) counts as the user's own doing.
#include <emscripten.h>

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace {

// The answer of the page's Yes/No dialog: 1 for Yes; 0 for No or where the page has no dialogs.
EM_ASYNC_JS(int, AskOnPage, (const char* text, const char* caption), {
    const page = Module["gorskPage"];
    if (!page || !page.ask) {
        return 0;
    }
    return (await page.ask(UTF8ToString(text), UTF8ToString(caption))) ? 1 : 0;
});

// Returns once the page's one-button dialog is confirmed (at once where the page has none).
EM_ASYNC_JS(void, TellOnPage, (const char* text, const char* caption), {
    const page = Module["gorskPage"];
    if (page && page.tell) {
        await page.tell(UTF8ToString(text), UTF8ToString(caption));
    }
});

// Offers the file at path of emscripten's file system as a download named after it, through the
// page (Module.gorskPage.download).
EM_JS(void, OfferDownload, (const char* path), {
    const page = Module["gorskPage"];
    const name = UTF8ToString(path);
    if (page && page.download) {
        page.download(name.substring(name.lastIndexOf("/") + 1), FS.readFile(name), name);
    }
});

// Tells the page the two files of the maps now flown (Module.gorskPage.mapsFlown).
EM_JS(void, TellMapsFlown, (const char* heightPath, const char* colorPath), {
    const page = Module["gorskPage"];
    if (page && page.mapsFlown) {
        page.mapsFlown(UTF8ToString(heightPath), UTF8ToString(colorPath));
    }
});

// The page's words for the text (Module.gorskPage.words) written into out, cut to capacity bytes
// with the ending zero; returns the bytes they take without it, or -1 where the page has none.
EM_JS(int, PageWordsFor, (const char* text, char* out, int capacity), {
    const page = Module["gorskPage"];
    if (!page || !page.words) {
        return -1;
    }
    const words = String(page.words(UTF8ToString(text)));
    if (capacity > 0) {
        stringToUTF8(words, out, capacity);
    }
    return lengthBytesUTF8(words);
});

} // namespace

// Returns once the page's OK button is pressed (or Return or Escape is).
void ShowMessage(const char* text, const char* caption)
{
    TellOnPage(text, caption);
}

// True only for Yes; Return answers Yes, Escape No, and a page without dialogs No.
bool AskYesNo(const char* text, const char* caption)
{
    return AskOnPage(text, caption) != 0;
}

// The file becomes the page's download.
void OfferWrittenFile(const char* path)
{
    OfferDownload(path);
}

// A page's files are downloads.
bool WrittenFilesAreDownloads()
{
    return true;
}

// The page names them and flies them again at its next start.
void NoticeMapsFlown(const char* heightPath, const char* colorPath)
{
    TellMapsFlown(heightPath, colorPath);
}

// The page's words, as its message list shows the same text.
std::string WordsForWindow(const std::string& text)
{
    const int length = PageWordsFor(text.c_str(), nullptr, 0);
    if (length < 0) {
        return text;
    }
    std::string words(static_cast<std::size_t>(length) + 1, '\0');
    PageWordsFor(text.c_str(), words.data(), static_cast<int>(words.size()));
    words.resize(static_cast<std::size_t>(length));
    return words;
}

// The page's own folder means nothing to the user: the maps are the ones chosen on the page.
MapsFolderWords WordsForMapsFolder(const std::string& /*folder*/, const char* /*checker*/)
{
    return {"among the maps chosen on the page", "choose two Windows bitmaps (.bmp) on the page"};
}
