#include "imaging/QtImageDecoder.h"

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

int decode(const NativePath& path, int frame, Picture& out, qint64 maxPixels)
{
    if (path.empty() || path.find('\0') != NativePath::npos)
        return R13_IMAGE_NOT_EXISTING;
    // Opened by its native path: QImageReader(fileName) would need the path as text, and a
    // name that is not UTF-8 would not survive the conversion.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    reader.setAllocationLimit(static_cast<int>(std::clamp<qint64>(limitMiB, 1, std::numeric_limits<int>::max())));

    if (!reader.canRead())
        return codeOfReaderError(reader.error() == QImageReader::UnknownError ? QImageReader::UnsupportedFormatError
                                                                               : reader.error());
    if (frame > 0 && !reader.jumpToImage(frame))
        return R13_IMAGE_FILE_STRUCTURE;

    const QSize announced = reader.size();
    if (announced.isValid() && qint64(announced.width()) * announced.height() > maxPixels)
        return R13_IMAGE_OUT_OF_MEMORY;

    QImage image;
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
    picture.argb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        std::copy(row, row + picture.width, picture.argb.begin() + static_cast<ptrdiff_t>(y) * picture.width);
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
