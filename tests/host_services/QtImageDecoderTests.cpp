#include "imaging/QtImageDecoder.h"

#include "r13_abi.h"

#include "support/TestFolder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace r13::test {
namespace {

using r13::NativePath;
using r13::Picture;

// A picture with a distinct colour in every corner, so that orientation errors show.
QImage cornerImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(width - 1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(0, height - 1, qRgba(0, 0, 255, 255));
    image.setPixel(width - 1, height - 1, qRgba(255, 255, 255, 128));
    return image;
}

std::string encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes.toStdString();
}

uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

// A PNG that announces width x height in a valid header, followed by pixel data that is
// far too short (and not even compressed data).
std::string pngHeaderOnly(uint32_t width, uint32_t height)
{
    const std::string header =
        bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", "garbage") + pngChunk("IEND", "");
}

// Decodes with a fresh picture that holds a marker, so that a failure must leave it alone.
int decode(const r13::ImageDecoder& decoder, const NativePath& path, int frame,
           Picture* result = nullptr)
{
    Picture picture;
    picture.width = 7;
    picture.height = 1;
    picture.argb.assign(7, 0xDEADBEEFu);
    const int code = decoder(path, frame, picture);
    if (code != R13_IMAGE_OK) {
        EXPECT_EQ(picture.width, 7) << "a failed decode changed the picture";
        EXPECT_EQ(picture.argb, std::vector<uint32_t>(7, 0xDEADBEEFu));
    }
    if (result)
        *result = picture;
    return code;
}

TEST(QtImageDecoder, DecodesTiffToArgbRows)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.writeFile("banner.tif", encode(cornerImage(5, 3), "tiff")));
    const r13::ImageDecoder decoder = r13::makeQtImageDecoder();
    for (int frame : {-1, 0}) {
        Picture picture;
        ASSERT_EQ(decode(decoder, folder / "banner.tif", frame, &picture), R13_IMAGE_OK) << frame;
        ASSERT_EQ(picture.width, 5);
        ASSERT_EQ(picture.height, 3);
        ASSERT_EQ(picture.argb.size(), 15u);
        EXPECT_EQ(picture.argb[0], 0xFFFF0000u);
        EXPECT_EQ(picture.argb[4], 0xFF00FF00u);
        EXPECT_EQ(picture.argb[10], 0xFF0000FFu);
        EXPECT_EQ(picture.argb[14], 0x80FFFFFFu);
        EXPECT_EQ(picture.argb[7], 0xFF0A141Eu);
    }
}

TEST(QtImageDecoder, NameThatIsNotUtf8)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.writeFile("\xff\xfe.png", encode(cornerImage(2, 2), "png")));
    Picture picture;
    EXPECT_EQ(decode(r13::makeQtImageDecoder(), folder / "\xff\xfe.png", -1, &picture),
              R13_IMAGE_OK);
    EXPECT_EQ(picture.width, 2);
}

struct FailureCase {
    const char* what;
    const char* file;
    std::string contents; // not written when the file is "missing"
    int frame;
    int code;
};

TEST(QtImageDecoder, Failures)
{
    const std::string tiff = encode(cornerImage(64, 64), "tiff");
    const std::string bmp = encode(cornerImage(64, 64), "bmp");
    const FailureCase cases[] = {
        {"a missing file", "missing.tif", "", -1, R13_IMAGE_NOT_EXISTING},
        {"a file inside a missing folder", "none/missing.tif", "", -1, R13_IMAGE_NOT_EXISTING},
        {"a text file", "notes.tif", "This is not a picture, just a few words of text.\n", -1,
         R13_IMAGE_WRONG_TYPE},
        {"an empty file", "empty.tif", "", -1, R13_IMAGE_WRONG_TYPE},
        {"a truncated TIFF", "cut.tif", tiff.substr(0, tiff.size() / 2), -1,
         R13_IMAGE_FILE_STRUCTURE},
        // Qt's BMP reader would leave the rows it did not find as whatever memory held.
        {"a truncated BMP", "cut.bmp", bmp.substr(0, bmp.size() / 2), -1, R13_IMAGE_FILE_STRUCTURE},
        {"a frame the file lacks", "one.tif", tiff, 3, R13_IMAGE_FILE_STRUCTURE},
        {"a PNG announcing 100000 x 100000", "huge.png", pngHeaderOnly(100000, 100000), -1,
         R13_IMAGE_OUT_OF_MEMORY},
        {"a TIFF of a folder's name", "folder.tif", "", -1, R13_IMAGE_FILE_ERROR},
        // Qt's TGA reader would read this one byte a system call past its end for hours.
        {"a TGA announcing a colour map far past its end", "slow.tif",
         std::string("\x1c\x01\x02\x00\xff\xff\xff\xff\xff\xff\xf7\x12\x63\x00\x02\x00\x18\x00"
                     "\x00\x00\xff\x00\xff\x00\xff\x00\x00\x00TRUEVISION-XFILE.",
                     45) +
             '\0',
         -1, R13_IMAGE_WRONG_TYPE},
    };
    const r13::ImageDecoder decoder = r13::makeQtImageDecoder();
    for (const FailureCase& c : cases) {
        TestFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string what = c.what;
        if (what.find("folder's name") != std::string::npos) {
            ASSERT_TRUE(folder.makeFolders(c.file));
        } else if (what.find("missing") == std::string::npos) {
            ASSERT_TRUE(folder.writeFile(c.file, c.contents));
        }
        EXPECT_EQ(decode(decoder, folder / c.file, c.frame), c.code) << c.what;
    }
}

TEST(QtImageDecoder, LimitIsCheckedBeforeDecoding)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.writeFile("p.tif", encode(cornerImage(20, 10), "tiff")));
    EXPECT_EQ(decode(r13::makeQtImageDecoder(199), folder / "p.tif", -1), R13_IMAGE_OUT_OF_MEMORY);
    EXPECT_EQ(decode(r13::makeQtImageDecoder(200), folder / "p.tif", -1), R13_IMAGE_OK);
    // At the limit the announced size passes, and the broken pixel data is what fails.
    ASSERT_TRUE(folder.writeFile("edge.png", pngHeaderOnly(100, 100)));
    EXPECT_EQ(decode(r13::makeQtImageDecoder(100 * 100), folder / "edge.png", -1),
              R13_IMAGE_FILE_STRUCTURE);
    ASSERT_TRUE(folder.writeFile("over.png", pngHeaderOnly(100, 101)));
    EXPECT_EQ(decode(r13::makeQtImageDecoder(100 * 100), folder / "over.png", -1),
              R13_IMAGE_OUT_OF_MEMORY);
    // The default limit: 8192 x 8192 pixels, here in a different shape.
    ASSERT_TRUE(folder.writeFile("tall.png", pngHeaderOnly(8192 * 8 + 1, 1024)));
    EXPECT_EQ(decode(r13::makeQtImageDecoder(), folder / "tall.png", -1), R13_IMAGE_OUT_OF_MEMORY);
}

// The decoder's answer for `file` as an unprivileged user: root reads every file, so as
// root the decoding runs in a child process that has given up root first.
int decodeAsUnprivilegedUser(const NativePath& file)
{
    if (::geteuid() != 0)
        return decode(r13::makeQtImageDecoder(), file, -1);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(decode(r13::makeQtImageDecoder(), file, -1) + 10); // +10: codes from -5 to 1
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) < 100 ? WEXITSTATUS(status) - 10 : 100;
}

TEST(QtImageDecoder, UnreadableFile)
{
    TestFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0); // the folder itself must be reachable
    ASSERT_TRUE(folder.writeFile("locked.tif", encode(cornerImage(2, 2), "tiff")));
    ASSERT_TRUE(folder.writeFile("open.tif", encode(cornerImage(2, 2), "tiff")));
    ASSERT_EQ(::chmod((folder / "locked.tif").c_str(), 0), 0);
    ASSERT_EQ(::chmod((folder / "open.tif").c_str(), 0644), 0);
    EXPECT_EQ(decodeAsUnprivilegedUser(folder / "locked.tif"), R13_IMAGE_FILE_ERROR);
    EXPECT_EQ(decodeAsUnprivilegedUser(folder / "open.tif"), R13_IMAGE_OK)
        << "the check itself can fail";
}

} // namespace
} // namespace r13::test
