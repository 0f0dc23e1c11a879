// Picture files r13host did not write: truncated, corrupt, of a kind it does not decode, or
// with a header that claims a size that would need gigabytes. BaseBitmap::Init answers the
// documented error number through the table, and the bitmap keeps what it held.

#include "hostile/HostileSupport.h"

#include "imaging/QtImageDecoder.h"
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <r13_abi.h>

#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

QByteArray flipped(QByteArray bytes, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

struct PictureCase {
    const char* name;
    std::function<void(const NativePath& file)> make;
    int32_t answer;        // BaseBitmap::Init's result
    const char* sizeAfter; // what the bitmap holds afterwards
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Pictures are encoded when the case runs: Qt's image writers need the application object.
std::function<void(const NativePath&)> bytes(std::function<QByteArray()> content)
{
    return [content](const NativePath& file) { writeBytes(file, content()); };
}

QByteArray png()
{
    return encodedPicture("PNG", 64, 48);
}

QByteArray tiff()
{
    return encodedPicture("TIFF", 64, 48);
}

class HostilePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(HostilePicture, BaseBitmapInitAnswersItsErrorNumberAndKeepsTheOldPicture)
{
    const PictureCase& c = GetParam();
    TestTree tree;
    const NativePath res = joinPath(installProbe(tree), "res");
    writeBytes(joinPath(res, "good"), encodedPicture("PNG", 3, 2));
    c.make(joinPath(res, "picture"));
    const HostRun run = runHost(tree, QStringLiteral("command %1\n").arg(kProbePictureCommand));
    EXPECT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.count("hostileprobe: good answered 1, now 3x2"), 1) << run.out.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("hostileprobe: picture answered %1, now %2")
                            .arg(c.answer)
                            .arg(c.sizeAfter)),
              1)
        << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePicture,
    ::testing::Values(
        PictureCase{"png", bytes([] { return encodedPicture("PNG", 5, 4); }), R13_IMAGE_OK, "5x4"},
        PictureCase{"tiff", bytes([] { return encodedPicture("TIFF", 5, 4); }), R13_IMAGE_OK,
                    "5x4"},
        PictureCase{"truncatedPng", bytes([] { return png().left(png().size() / 2); }),
                    R13_IMAGE_FILE_STRUCTURE, "3x2"},
        PictureCase{"truncatedTiff", bytes([] { return tiff().left(tiff().size() / 2); }),
                    R13_IMAGE_FILE_STRUCTURE, "3x2"},
        PictureCase{"headerOnlyPng", bytes([] { return png().left(33); }), R13_IMAGE_FILE_STRUCTURE,
                    "3x2"},
        // The image stream's bytes turned over; its chunk checksum no longer matches.
        PictureCase{"corruptPng", bytes([] { return flipped(png(), 41, 16); }),
                    R13_IMAGE_FILE_STRUCTURE, "3x2"},
        PictureCase{"corruptTiffDirectory", bytes([] { return flipped(tiff(), 4, 4); }),
                    R13_IMAGE_FILE_STRUCTURE, "3x2"},
        PictureCase{"empty", bytes([] { return QByteArray(); }), R13_IMAGE_WRONG_TYPE, "3x2"},
        PictureCase{"text", bytes([] { return QByteArray("no picture here"); }),
                    R13_IMAGE_WRONG_TYPE, "3x2"},
        PictureCase{"photoshop", bytes([] { return QByteArray("8BPS\0\1\0\0\0\0\0\0\0\3", 14); }),
                    R13_IMAGE_WRONG_TYPE, "3x2"},
        PictureCase{"pngClaiming100000Squared", bytes([] { return pngClaiming(100000, 100000); }),
                    R13_IMAGE_OUT_OF_MEMORY, "3x2"},
        PictureCase{"tiffClaiming100000Squared", bytes([] { return tiffClaiming(100000, 100000); }),
                    R13_IMAGE_OUT_OF_MEMORY, "3x2"},
        PictureCase{"pngJustOverTheLimit", bytes([] { return pngClaiming(8193, 8192); }),
                    R13_IMAGE_OUT_OF_MEMORY, "3x2"},
        PictureCase{"missing", [](const NativePath&) {}, R13_IMAGE_NOT_EXISTING, "3x2"},
        PictureCase{"folder", [](const NativePath& file) { TestTree::makeFolder(file); },
                    R13_IMAGE_FILE_ERROR, "3x2"},
        PictureCase{
            "device",
            [](const NativePath& file) { ASSERT_EQ(::symlink("/dev/zero", file.c_str()), 0); },
            R13_IMAGE_FILE_ERROR, "3x2"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The decoder itself, in a child whose address space is capped 64 MiB above what it uses:
// a picture that claims 40 GB is refused with the documented number, and the refusal needs
// no more than that; should the decoder ever try the allocation, the cap keeps the test
// from taking the machine's memory with it.
TEST(HostilePictureDecoder, AHeaderThatClaimsGigabytesIsRefusedWithinAFewMegabytes)
{
    TestTree tree;
    for (const auto& [format, content] : {std::pair{"PNG", pngClaiming(100000, 100000)},
                                          std::pair{"TIFF", tiffClaiming(100000, 100000)}}) {
        const NativePath file = joinPath(tree.base(), "huge");
        writeBytes(file, content);
        const ChildEnd end = runInChild(
            [&] {
                Picture picture;
                picture.width = 7;
                const int answer = makeQtImageDecoder()(file, -1, picture);
                return picture.width == 7 ? 10 + answer : 1; // the picture stays as it was
            },
            60, 64LL << 20);
        ASSERT_TRUE(end.exited) << format << ": the decoder " << end.describe();
        EXPECT_EQ(end.status - 10, R13_IMAGE_OUT_OF_MEMORY)
            << format << " (1: the picture was changed)";
    }
}

// A named pipe where a picture should be: nothing ever writes to it.
TEST(HostilePictureDecoder, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    TestTree tree;
    const NativePath pipe = joinPath(tree.base(), "banner.tif");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const ChildEnd end = runInChild(
        [&] {
            Picture picture;
            return 10 + makeQtImageDecoder()(pipe, -1, picture);
        },
        20);
    ASSERT_TRUE(end.exited) << "the decoder " << end.describe();
    EXPECT_EQ(end.status - 10, R13_IMAGE_FILE_ERROR);
}

} // namespace
} // namespace r13::test
