/*
 * Loads a plug-in folder's symbols and string tables at once, and its dialogs when they are first
 * asked for. load() reads the symbols before the tables, which are parsed against them, then
 * settles which table string() asks first. dialog() goes from number to symbol to file names,
 * parses the description, lays the texts over it and caches the result. Both rely on readFile
 * telling a missing file from an unusable one, because only a missing one may be passed over.
 */
#include "core/resources/ResourceSet.h"

#include "core/files/FileOps.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13 {

namespace {

enum class ReadResult { Ok, Missing, Failed };

// Reads a whole file by its native path (QFile would need the path as text, which is not
// lossless), of any length. Stops soon after maxSize + 1 bytes, so that an oversized file is
// never read whole and the parser still sees that it is too large. Opened without blocking:
// a named pipe in place of a resource file would otherwise wait for a writer for ever; it
// is refused as not a regular file instead.
ReadResult readFile(const NativePath& path, qsizetype maxSize, QByteArray* contents, QString* error)
{
    const QString shown = pathToText(path);
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR comes when a folder on the way is really a plain file, so the path names
        // nothing, just as with ENOENT. Other errors, such as a denied permission, count as Failed
        // and do not lead to a fallback.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        *error =
            missing
                ? QStringLiteral("%1: no such file").arg(shown)
                : QStringLiteral("%1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        return missing ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st;
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // is read next.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("%1: not a regular file").arg(shown);
        return ReadResult::Failed;
    }
    QByteArray data;
    // On failure the message is built before close(), which could overwrite errno.
    if (!readUpTo(fd, maxSize, data)) {
        *error = QStringLiteral("%1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return ReadResult::Failed;
    }
    ::close(fd);
    *contents = std::move(data);
    return ReadResult::Ok;
}

bool isDirectory(const NativePath& path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

// The code becomes part of a folder name, so a slash or a dot must not get in: "de" and "pt_BR"
// pass, "de/x" does not, and load() then takes English.
bool isUsableLanguage(const QString& language)
{
    if (language.isEmpty())
        return false;
    for (QChar c : language) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

NativePath stringsFile(const NativePath& res, const QString& language)
{
    return joinPath(joinPath(res, "strings_" + textToPath(language)), "strings.txt");
}

NativePath dialogTextsFile(const NativePath& res, const QString& language,
                           const QString& dialogSymbol)
{
    const NativePath folder = joinPath(joinPath(res, "strings_" + textToPath(language)), "dialogs");
    return joinPath(folder, textToPath(dialogSymbol) + ".txt");
}

// The string table of one language: a table, nothing with an empty *error when the file is
// missing, or nothing with *error set when it is there but cannot be used.
std::optional<StringTable> loadStrings(const NativePath& path, const SymbolTable& symbols,
                                       QString* error)
{
    QByteArray text;
    QString readError;
    switch (readFile(path, StringTable::kMaxFileSize, &text, &readError)) {
    case ReadResult::Missing:
        // The empty message is a signal to load(): no table and no message means fall back, no
        // table with a message means stop.
        error->clear();
        return std::nullopt;
    case ReadResult::Failed:
        *error = readError;
        return std::nullopt;
    case ReadResult::Ok:
        break;
    }
    return StringTable::parse(text, pathToText(path), symbols, error);
}

} // namespace

std::unique_ptr<ResourceSet> ResourceSet::load(const NativePath& pluginFolder,
                                               const QString& language, QString* error)
{
    QString scratch;
    // Bound to a real string even when the caller passed null, because the helpers write through
    // it without a test and the steps below read it to tell a missing table from a bad one.
    QString& why = error ? *error : scratch;
    // No folder is no folder: joined, it would name "res" of the current folder, outside
    // every plug-in root.
    if (pluginFolder.empty()) {
        why = QStringLiteral("resources not loaded: no plug-in folder was given");
        return nullptr;
    }
    const NativePath res = joinPath(pluginFolder, "res");
    if (!isDirectory(res)) {
        why = QStringLiteral("%1: no such file").arg(pathToText(res));
        return nullptr;
    }

    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ResourceSet> set(new ResourceSet);
    set->folder_ = pluginFolder;

    const NativePath symbolsPath = joinPath(res, "c4d_symbols.h");
    QByteArray symbolsText;
    if (readFile(symbolsPath, SymbolTable::kMaxFileSize, &symbolsText, &why) != ReadResult::Ok)
        return nullptr;
    std::optional<SymbolTable> symbols =
        SymbolTable::parse(symbolsText, pathToText(symbolsPath), &why);
    if (!symbols)
        return nullptr;
    set->symbols_ = std::move(*symbols);

    // Lower case applies to the folder name too: "DE" looks for strings_de.
    const QString wanted = isUsableLanguage(language) ? language.toLower() : QStringLiteral("en");
    const NativePath wantedPath = stringsFile(res, wanted);
    set->strings_ = loadStrings(wantedPath, set->symbols_, &why);
    // A table that is there but faulty ends the load instead of being hidden behind the English
    // one.
    if (!set->strings_ && !why.isEmpty())
        return nullptr;
    set->language_ = wanted;
    // Unlike language_, this stays as asked for when the table falls back to English, so a plug-in
    // with German dialog texts but no German strings.txt still shows those texts.
    set->textLanguage_ = wanted;

    if (wanted != QLatin1String("en")) {
        const NativePath englishPath = stringsFile(res, QStringLiteral("en"));
        set->fallback_ = loadStrings(englishPath, set->symbols_, &why);
        if (!set->fallback_ && !why.isEmpty())
            return nullptr;
        // Either table alone is enough; with "de" found and English missing, the set loads without
        // a fallback.
        if (!set->strings_ && !set->fallback_) {
            why = QStringLiteral("%1: no such file (nor %2)")
                      .arg(pathToText(wantedPath), pathToText(englishPath));
            return nullptr;
        }
        if (!set->strings_) {
            // English takes the first place, so string() asks it once. The reset is needed because
            // a moved-from optional still counts as holding a value.
            set->strings_ = std::move(set->fallback_);
            set->fallback_.reset();
            set->language_ = QStringLiteral("en");
        }
    } else if (!set->strings_) {
        why = QStringLiteral("%1: no such file").arg(pathToText(wantedPath));
        return nullptr;
    }
    why.clear();
    return set;
}

QString ResourceSet::languageFromEnvironment()
{
    // The first variable with a value decides, even when it only yields English: LC_ALL=C with
    // LANG=de_DE gives "en".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const QString text = QString::fromLocal8Bit(value);
        // Without this test "POSIX" would pass the letter check below and give "po".
        if (text == QLatin1String("POSIX") || text == QLatin1String("C") ||
            text.startsWith(QLatin1String("C.")))
            return QStringLiteral("en");
        // isLetter also accepts letters outside ASCII, hence the limit of 128. For example,
        // "de_DE.UTF-8" gives "de".
        const bool letters = text.size() >= 2 && text[0].isLetter() && text[1].isLetter() &&
                             text[0].unicode() < 128 && text[1].unicode() < 128;
        return letters ? text.left(2).toLower() : QStringLiteral("en");
    }
    return QStringLiteral("en");
}

std::optional<QString> ResourceSet::string(int id) const
{
    if (strings_) {
        // Tests whether a text was found, not whether it has characters, so an empty text from the
        // language's table does not fall through to English.
        if (std::optional<QString> text = strings_->text(id))
            return text;
    }
    if (fallback_)
        return fallback_->text(id);
    return std::nullopt;
}

std::shared_ptr<const DialogDescription> ResourceSet::dialog(int id, QString* error) const
{
    auto cached = dialogs_.find(id);
    // A cached answer leaves *error as it was, so callers must go by the returned pointer and not
    // by the message.
    if (cached != dialogs_.end())
        return cached->second;

    QString scratch;
    QString& why = error ? *error : scratch;
    const QString symbol = symbols_.name(id);
    if (symbol.isEmpty()) {
        why = QStringLiteral("%1: no symbol has the number %2")
                  .arg(pathToText(joinPath(joinPath(folder_, "res"), "c4d_symbols.h")))
                  .arg(id);
        return nullptr;
    }
    const NativePath path =
        joinPath(joinPath(joinPath(folder_, "res"), "dialogs"), textToPath(symbol) + ".ui");
    QByteArray text;
    if (readFile(path, DialogDescription::kMaxFileSize, &text, &why) != ReadResult::Ok)
        return nullptr;
    std::optional<DialogDescription> description =
        DialogDescription::parse(text, pathToText(path), symbols_, &why);
    if (!description)
        return nullptr;
    // English first, then the language's: a text the language lacks stays English.
    QStringList languages{QStringLiteral("en")};
    // English is not listed twice, so its file is read and applied once.
    if (textLanguage_ != languages.front())
        languages << textLanguage_;
    for (const QString& language : languages) {
        const NativePath textsPath = dialogTextsFile(joinPath(folder_, "res"), language, symbol);
        QByteArray textsFile;
        switch (readFile(textsPath, DialogTexts::kMaxFileSize, &textsFile, &why)) {
        case ReadResult::Missing:
            // Goes on with the next language, not just out of the switch. The "no such file"
            // message from readFile stays in why for now.
            continue; // a dialog without texts of this language
        case ReadResult::Failed:
            return nullptr;
        case ReadResult::Ok:
            break;
        }
        const std::optional<DialogTexts> texts =
            DialogTexts::parse(textsFile, pathToText(textsPath), &why);
        // The texts go onto a local description, so a fault in the second language discards the
        // whole of it and nothing half done reaches the cache.
        if (!texts || !description->applyTexts(*texts, &why))
            return nullptr;
    }
    // Removes what a missing texts file may have left behind, so success ends with an empty
    // message.
    why.clear();
    auto shared = std::make_shared<const DialogDescription>(std::move(*description));
    // Stored only after every step has succeeded. The map changes inside a const method, so calls
    // on one set must not overlap between threads. Callers share ownership, and their description
    // stays valid after the set is gone.
    dialogs_.emplace(id, shared);
    return shared;
}

} // namespace r13
