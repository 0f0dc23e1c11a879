#include "core/FileOps.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

bool usable(const NativePath& path)
{
    return !path.empty() && path.find('\0') == NativePath::npos;
}

// Index of the '.' that starts the suffix, or npos when the last element has none.
size_t suffixDot(const NativePath& path)
{
    const size_t slash = path.rfind('/');
    const size_t elementStart = slash == NativePath::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot != NativePath::npos && dot >= elementStart ? dot : NativePath::npos;
}

} // namespace

bool linkThenUnlink(const NativePath& from, const NativePath& to)
{
    if (!usable(from) || !usable(to))
        return false;
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (::link(from.c_str(), to.c_str()) != 0)
        return false; // EEXIST for an existing target
    if (::unlink(from.c_str()) != 0) {
        const int reason = errno;
        ::unlink(to.c_str());
        errno = reason;
        return false;
    }
    return true;
}

bool renameNoReplace(const NativePath& from, const NativePath& to)
{
    if (!usable(from) || !usable(to))
        return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems (and old kernels) do not know the flag. A plain rename would
    // replace an existing target, so never fall back to it.
    if (errno == EINVAL || errno == ENOSYS)
        return linkThenUnlink(from, to);
    return false;
}

bool checkSuffix(const NativePath& path, const QString& suffix)
{
    const size_t dot = suffixDot(path);
    if (dot == NativePath::npos)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(path.data() + dot + 1, static_cast<qsizetype>(path.size() - dot - 1)));
    if (decoder.hasError())
        return false;
    return text.compare(suffix, Qt::CaseInsensitive) == 0;
}

NativePath clearSuffix(const NativePath& path)
{
    const size_t dot = suffixDot(path);
    return dot == NativePath::npos ? path : path.substr(0, dot);
}

NativePath setSuffix(const NativePath& path, const QString& suffix)
{
    return clearSuffix(path) + "." + textToPath(suffix);
}

QString pathToText(const NativePath& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

NativePath textToPath(const QString& text)
{
    const QByteArray bytes = QFile::encodeName(text);
    return NativePath(bytes.constData(), static_cast<size_t>(bytes.size()));
}

NativePath realPath(const NativePath& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? NativePath(resolved.get()) : NativePath();
}

} // namespace r13
