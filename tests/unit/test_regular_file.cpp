// The one way files are opened: a regular file is opened and read, anything else is refused at
// once by what it is (a pipe with no writer never holds the caller), and a size limit refuses a
// file before it is read. Also the quoting of file text in messages.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "formats/printable_text.h"
#include "formats/regular_file.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// A socket bound at path (left open for the test's length); false when none can be made.
bool BindSocket(const std::string& path, int* descriptor)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    *descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    return *descriptor >= 0 && bind(*descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// Each kind of thing a name can stand for, opened, and what the opener makes of it.
TEST(RegularFile, OnlyARegularFileIsOpenedAndTheRestRefusedAtOnce)
{
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("plain"), {1, 2, 3, 4, 5}));
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.File("fifo"), folder.File("link-to-fifo"));
    std::filesystem::create_symlink(folder.File("plain"), folder.File("link-to-plain"));
    int socketDescriptor = -1;
    const bool socketMade = BindSocket(folder.File("socket"), &socketDescriptor);
    struct KindCase {
        std::string path;
        FileRefusal refusal;
        const char* said;
    };
    std::vector<KindCase> cases = {
        {folder.File("plain"), FileRefusal::kNone, ""},
        {folder.File("link-to-plain"), FileRefusal::kNone, ""},
        {folder.File("fifo"), FileRefusal::kIsPipe, "is a named pipe, not a file"},
        {folder.File("link-to-fifo"), FileRefusal::kIsPipe, "is a named pipe, not a file"},
        {folder.path.string(), FileRefusal::kIsFolder, "is a folder, not a file"},
        {"/dev/null", FileRefusal::kIsDevice, "is a device, not a file"},
        {folder.File("missing"), FileRefusal::kMissing, "cannot be opened: there is no such file"},
        {folder.File("plain/below"), FileRefusal::kMissing, "cannot be opened: there is no such file"},
    };
    if (socketMade) {
        cases.push_back({folder.File("socket"), FileRefusal::kIsSocket, "is a socket, not a file"});
    }
    for (const KindCase& c : cases) {
        OpenedFile file;
        FileProblem problem;
        EXPECT_EQ(OpenRegularFile(c.path, &file, &problem), c.refusal == FileRefusal::kNone) << c.path;
        EXPECT_EQ(problem.refusal, c.refusal) << c.path;
        EXPECT_EQ(FileProblemText(problem), c.said) << c.path;
        EXPECT_EQ(file.IsOpen(), c.refusal == FileRefusal::kNone) << c.path;
        if (file.IsOpen()) {
            uint8_t bytes[5] = {};
            EXPECT_EQ(file.Size(), 5u);
            EXPECT_TRUE(ReadFileAt(file, 0, bytes, 5));
            EXPECT_EQ(bytes[4], 5);
            EXPECT_FALSE(ReadFileAt(file, 1, bytes, 5)) << "a read past the end";
        }
    }
    if (socketDescriptor >= 0) {
        close(socketDescriptor);
    }
}

// The limit refuses a file larger than it before a byte is read, and takes one of its size.
TEST(RegularFile, AWholeFileIsReadOnlyWithinTheLimit)
{
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("ten"), std::vector<uint8_t>(10, 'x')));
    std::string bytes;
    FileProblem problem;
    EXPECT_TRUE(ReadWholeFile(folder.File("ten"), 10, &bytes, &problem));
    EXPECT_EQ(bytes, std::string(10, 'x'));
    EXPECT_FALSE(ReadWholeFile(folder.File("ten"), 9, &bytes, &problem));
    EXPECT_EQ(FileProblemText(problem), "is 10 bytes, more than the 9 bytes it may have");
}

// Control characters, C1 controls and broken UTF-8 escaped; letters of any script kept; long text
// cut between characters.
TEST(PrintableText, QuotesFileTextSafely)
{
    struct TextCase {
        std::string text;
        std::size_t most;
        std::string shown;
    };
    const TextCase cases[] = {
        {"height.bmp", 40, "height.bmp"},
        {"a\x1B[31mb\a", 40, "a\\x1B[31mb\\x07"},
        {std::string("o\0n\r\n\x7F", 6), 40, "o\\x00n\\x0D\\x0A\\x7F"},
        {"H\xC3\xB6he \xE5\x9C\xB0\xE5\x9B\xB3", 40, "H\xC3\xB6he \xE5\x9C\xB0\xE5\x9B\xB3"},
        {"\xC2\x9B" "2J", 40, "\\xC2\\x9B2J"},
        {"\xFF\xC0\xAF\xED\xA0\x80", 40, "\\xFF\\xC0\\xAF\\xED\\xA0\\x80"},
        {"\xE5\x9C", 40, "\\xE5\\x9C"},
        {std::string(50, 'w'), 40, std::string(40, 'w') + "..."},
        {std::string(40, 'w'), 40, std::string(40, 'w')},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9..."},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(PrintableText(c.text, c.most), c.shown);
    }
}

} // namespace
