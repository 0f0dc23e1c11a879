#include "imaging/QtImageDecoder.h"

#include "core/files/FileOps.h"

#include "r13_abi.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

int codeOfReaderError(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return R13_IMAGE_NOT_EXISTING;
    case QImageReader::DeviceError:
        return R13_IMAGE_FILE_ERROR;
    case QImageReader::UnsupportedFormatError:
        return R13_IMAGE_WRONG_TYPE;
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
        break;
    }
    return R13_IMAGE_FILE_STRUCTURE;
}

// Whether an uncompressed BMP holds the rows its header announces. Qt's BMP reader stops at
// the end of the file without saying so, and the rows it did not read would show whatever
// the memory held before.
bool holdsAnnouncedBmpRows(int fd, qint64 fileSize)
{
    unsigned char h[34];
    if (::pread(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h))
        return true; // too short to hold a header: the reader refuses it itself
    auto le16 = [&](int at) { return qint64(h[at]) | qint64(h[at + 1]) << 8; };
    auto le32 = [&](int at) { return le16(at) | le16(at + 2) << 16; };
    const qint64 infoSize = le32(14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (infoSize == 12) { // the old header, with 16-bit sizes
        width = le16(18);
        height = le16(20);
        bits = le16(24);
    } else {
        width = std::abs(qint64(static_cast<int32_t>(le32(18))));
        height = std::abs(qint64(static_cast<int32_t>(le32(22))));
        bits = le16(28);
        compression = le32(30);
    }
    constexpr qint64 kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;
    if (compression != kRgb && compression != kBitfields && compression != kAlphaBitfields)
        return true; // run-length data: its length follows from the data, not from the header
    // The rows start at the offset the file header gives, but never inside the headers.
    const qint64 rowsStart = std::max(le32(10), 14 + infoSize);
    // A row is below 2^45 bytes, but rows times height need not fit in 64 bits: compared
    // by division.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    if (rowsStart > fileSize)
        return false;
    return rowBytes == 0 || height <= (fileSize - rowsStart) / rowBytes;
}

int decode(const NativePath& path, int frame, Picture& out, qint64 maxPixels)
{
    if (path.empty() || path.find('\0') != NativePath::npos)
        return R13_IMAGE_NOT_EXISTING;
    // Opened by its native path: QImageReader(fileName) would need the path as text, and a
    // name that is not UTF-8 would not survive the conversion. openPath takes a path of any
    // length, as deep as a plug-in tree may be. Without blocking: a named pipe in place of a
    // picture would otherwise wait for a writer for ever; it is refused below as not a
    // regular file, and on a regular file the flag changes nothing.
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? R13_IMAGE_NOT_EXISTING : R13_IMAGE_FILE_ERROR;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R13_IMAGE_FILE_ERROR;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return R13_IMAGE_FILE_ERROR;
    }

    QImageReader reader(&file);
    // Qt's cap is in MiB of the decoded picture; round up so the limit itself still fits.
    const qint64 limitMiB = (maxPixels * 4 + (1024 * 1024 - 1)) / (1024 * 1024);
    reader.setAllocationLimit(
        static_cast<int>(std::clamp<qint64>(limitMiB, 1, std::numeric_limits<int>::max())));

    if (!reader.canRead())
        return codeOfReaderError(reader.error() == QImageReader::UnknownError
                                     ? QImageReader::UnsupportedFormatError
                                     : reader.error());
    // Qt's TGA reader is not used. It skips the image ID and colour map twice, so it shows
    // any file that has them shifted (and one without them starts like a cursor and is taken
    // for one); and it reads byte by byte on past the end of the file, a system call for each
    // byte: a file of a few dozen bytes announcing a large colour map keeps it busy for hours.
    if (reader.format() == "tga")
        return R13_IMAGE_WRONG_TYPE;
    if (frame > 0 && !reader.jumpToImage(frame))
        return R13_IMAGE_FILE_STRUCTURE;

    const QSize announced = reader.size();
    if (announced.isValid() && qint64(announced.width()) * announced.height() > maxPixels)
        return R13_IMAGE_OUT_OF_MEMORY;
    if (reader.format() == "bmp" && !holdsAnnouncedBmpRows(fd, st.st_size))
        return R13_IMAGE_FILE_STRUCTURE;

    // Readers that decode into the picture they are given (when its size and format are
    // right) leave what they do not reach as they found it: given one of zeros, a picture
    // whose data ends early shows black there, never stale memory.
    QImage image;
    const QImage::Format announcedFormat = reader.imageFormat();
    if (announced.isValid() && announcedFormat != QImage::Format_Invalid &&
        qint64(announced.width()) * announced.height() *
                QImage::toPixelFormat(announcedFormat).bitsPerPixel() <=
            limitMiB * 1024 * 1024 * 8) {
        image = QImage(announced, announcedFormat);
        image.fill(0); // nothing to fill when the allocation failed
    }
    if (!reader.read(&image))
        return codeOfReaderError(reader.error());
    if (qint64(image.width()) * image.height() > maxPixels)
        return R13_IMAGE_OUT_OF_MEMORY;

    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return R13_IMAGE_OUT_OF_MEMORY;
    Picture picture;
    picture.width = argb.width();
    picture.height = argb.height();
    // Rows are appended to reserved room: filling the vector with zeros first would touch
    // every pixel of a large picture twice.
    picture.argb.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        picture.argb.insert(picture.argb.end(), row, row + picture.width);
    }
    out = std::move(picture);
    return R13_IMAGE_OK;
}

} // namespace

ImageDecoder makeQtImageDecoder(qint64 maxPixels)
{
    return [maxPixels](const NativePath& path, int frame, Picture& out) -> int {
        try {
            return decode(path, frame, out, maxPixels);
        } catch (const std::bad_alloc&) {
            return R13_IMAGE_OUT_OF_MEMORY;
        } catch (...) {
            return R13_IMAGE_FILE_STRUCTURE;
        }
    };
}

} // namespace r13
