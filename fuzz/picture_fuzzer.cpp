// Fuzzes the host's picture loader (QtImageDecoder) with the host's own size limit: TIFF,
// which plug-in resources use, and every other kind the installed Qt image readers take.

#include "FuzzSupport.h"

#include "imaging/QtImageDecoder.h"

#include "r13_abi.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

// Qt's image readers and the libraries under them are not built with coverage, so the
// fuzzer would see only the decoder's few branches. These counters tell it more: which
// kind of file an input is, how the decode ended, the size it decoded to, and which
// warnings the readers gave (a warning marks a path through a reader). libFuzzer clears
// them before every input and keeps inputs that set new ones.
constexpr size_t kWarningCounters = 2048;
constexpr size_t kOutcomeCounters = 32 * 2 * 8; // kind, first or later frame, answer
constexpr size_t kSizeCounters = 32 * 16 * 16;
__attribute__((used, section("__libfuzzer_extra_counters")))
uint8_t readerCounters[kWarningCounters + kOutcomeCounters + kSizeCounters];

// A warning by its first five words of letters: readers quote numbers and bytes of the file
// in their warnings, which would make every input look new.
void countWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QString kind;
    int words = 0;
    qsizetype i = 0;
    while (i < message.size() && words < 5) {
        qsizetype end = i;
        while (end < message.size() && message[end].isLetter() && message[end].unicode() < 128)
            ++end;
        const bool plainWord = end - i >= 2 && (end == message.size() || message[end].isSpace() ||
                                                message[end] == u':');
        if (plainWord) {
            kind += message.mid(i, end - i) + u' ';
            ++words;
        }
        i = end;
        while (i < message.size() && !message[i].isSpace())
            ++i; // the rest of a word that is not only letters
        while (i < message.size() && message[i].isSpace())
            ++i;
    }
    readerCounters[qHash(kind) % kWarningCounters] = 1;
}

// The index of the file's kind among the kinds Qt reads (0 when none takes it).
size_t kindOf(const uint8_t* data, size_t size)
{
    static const QList<QByteArray> kinds = QImageReader::supportedImageFormats();
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const qsizetype index = kinds.indexOf(QImageReader::imageFormat(&buffer));
    return static_cast<size_t>(index + 1) % 32;
}

size_t bucketOf(int length)
{
    size_t bucket = 0;
    while (length > 1 && bucket < 15) {
        length >>= 1;
        ++bucket;
    }
    return bucket;
}

void countOutcome(size_t kind, int frame, int code, const r13::Picture& picture)
{
    const size_t frameSlot = frame < 1 ? 0 : 1;
    readerCounters[kWarningCounters + kind * 16 + frameSlot * 8 +
                   static_cast<size_t>(code - R13_IMAGE_FILE_STRUCTURE) % 8] = 1;
    if (code == R13_IMAGE_OK)
        readerCounters[kWarningCounters + kOutcomeCounters +
                       (kind * 16 + bucketOf(picture.width)) * 16 + bucketOf(picture.height)] = 1;
}

const r13::ImageDecoder& decoder()
{
    static const r13::ImageDecoder host = r13::makeQtImageDecoder();
    return host;
}

r13fuzz::MemoryFile& memoryFile()
{
    static r13fuzz::MemoryFile file;
    return file;
}

// A picture that a failed decode must leave as it was.
r13::Picture marker()
{
    r13::Picture picture;
    picture.width = 3;
    picture.height = 1;
    picture.argb = {0xDEADBEEFu, 0u, 0xDEADBEEFu};
    return picture;
}

bool isMarker(const r13::Picture& picture)
{
    const r13::Picture m = marker();
    return picture.width == m.width && picture.height == m.height && picture.argb == m.argb;
}

// Decodes one frame of the memory file and checks the decoder's promises.
int decodeChecked(int frame, r13::Picture& picture)
{
    picture = marker();
    const int code = decoder()(r13::NativePath(memoryFile().path()), frame, picture);
    // The file exists and can be read: only these answers are possible.
    R13_FUZZ_EXPECT(code == R13_IMAGE_OK || code == R13_IMAGE_WRONG_TYPE ||
                        code == R13_IMAGE_OUT_OF_MEMORY || code == R13_IMAGE_FILE_STRUCTURE,
                    QStringLiteral("answer %1 for frame %2").arg(code).arg(frame));
    if (code != R13_IMAGE_OK) {
        R13_FUZZ_EXPECT(isMarker(picture),
                        QStringLiteral("a failed decode (%1) changed the picture").arg(code));
        return code;
    }
    const qint64 pixels = qint64(picture.width) * picture.height;
    R13_FUZZ_EXPECT(picture.width > 0 && picture.height > 0,
                    QStringLiteral("decoded %1 x %2").arg(picture.width).arg(picture.height));
    R13_FUZZ_EXPECT(
        pixels <= r13::kDefaultMaxPicturePixels,
        QStringLiteral("decoded %1 x %2, over the limit").arg(picture.width).arg(picture.height));
    R13_FUZZ_EXPECT(picture.argb.size() == static_cast<size_t>(pixels),
                    QStringLiteral("%1 pixels for %2 x %3")
                        .arg(picture.argb.size())
                        .arg(picture.width)
                        .arg(picture.height));
    return code;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt finds its image-format plug-ins through the application object, as in the host.
    new QCoreApplication(*argc, *argv);
    // The readers' warnings about broken files become counters rather than output.
    qInstallMessageHandler(countWarning);
    // Load every reader once now, so that their first-use caches do not count against the
    // first input (libFuzzer's leak check compares allocations per input).
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    memoryFile().write(reinterpret_cast<const uint8_t*>(png.constData()),
                       static_cast<size_t>(png.size()));
    r13::Picture picture;
    decoder()(r13::NativePath(memoryFile().path()), -1, picture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memoryFile().write(data, size);
    const size_t kind = kindOf(data, size);
    r13::Picture first;
    const int code = decodeChecked(-1, first);
    countOutcome(kind, -1, code, first);
    if (code != R13_IMAGE_OK)
        return 0;
    // Frame 0 is the first picture as well, and decoding is repeatable (checked on the
    // smaller pictures only: a large one would slow every run down).
    if (qint64(first.width) * first.height > 1024 * 1024)
        return 0;
    r13::Picture again;
    R13_FUZZ_EXPECT(decodeChecked(0, again) == R13_IMAGE_OK,
                    QStringLiteral("frame -1 decodes, frame 0 does not"));
    R13_FUZZ_EXPECT(again.width == first.width && again.height == first.height &&
                        again.argb == first.argb,
                    QStringLiteral("frame 0 differs from frame -1"));
    // A second frame, present or not, is answered within the same promises.
    r13::Picture second;
    countOutcome(kind, 1, decodeChecked(1, second), second);
    return 0;
}
