// r13host's own texts in other languages: every .ts of host/translations holds every text
// the desktop's sources put in tr(), each translated, with the same placeholders and one
// mnemonic where the English has one; lupdate, run over the sources as the update target
// runs it, finds nothing new and nothing gone. The build embeds them, so the host finds them
// with Qt's own translations.

#include "desktop/DesktopTranslations.h"
#include "support/ProjectDocs.h"
#include "support/TestFolder.h"
#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"
#include "core/resources/DialogTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace r13::test {
namespace {

// The context and source text form the map key, so the same English text in two contexts makes two
// entries.
struct Message {
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete", or empty when done
};
using Messages = std::map<std::pair<QString, QString>, Message>; // (context, source)

// Walks the XML once, remembering the latest name and source and storing an entry when the
// translation comes. That relies on the order of a .ts file, where a context's name precedes its
// messages and a source precedes its translation. An unreadable file records a failure and gives
// an empty map; a malformed one records a failure and gives the entries read before the error.
Messages readTs(const QString& path)
{
    Messages messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return messages;
    }
    QXmlStreamReader reader(&file);
    QString context, source;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("name"))
            context = reader.readElementText();
        else if (reader.name() == QLatin1String("source"))
            source = reader.readElementText();
        else if (reader.name() == QLatin1String("translation")) {
            Message& message = messages[{context, source}];
            // The attributes have to be taken first: readElementText moves the reader on to the
            // closing tag, which has none.
            message.type = reader.attributes().value(QLatin1String("type")).toString();
            message.translation = reader.readElementText();
        }
    }
    // A parse error also ends the loop above, so only this check tells a broken file from one read
    // to its end.
    EXPECT_FALSE(reader.hasError())
        << path.toStdString() << ": " << reader.errorString().toStdString();
    return messages;
}

// Sorted, so a translation may reorder them: "%1 of %2" and "%2 of %1" both give "%1", "%2".
// Repeats are kept, so dropping one of two "%1" shows.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%[0-9]+"));
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

// A doubled ampersand stands for a literal one, so each pair takes its two characters off the
// count: "&Save && close" has three ampersands and one pair, 3 - 2 = 1.
int mnemonics(const QString& text)
{
    return static_cast<int>(text.count(QLatin1Char('&')) - 2 * text.count(QLatin1String("&&")));
}

// Listed on the first call and kept for the process. The entries are bare file names, so callers
// put the folder in front again.
const QStringList& tsFiles()
{
    static const QStringList files =
        QDir(QStringLiteral(R13_SOURCE_DIR "/host/translations"))
            .entryList({QStringLiteral("r13host_*.ts")}, QDir::Files, QDir::Name);
    return files;
}

TEST(HostTranslations, EveryTextOfTheSourcesIsTranslatedInEveryLanguage)
{
    ASSERT_FALSE(tsFiles().isEmpty());
    for (const QString& name : tsFiles()) {
        SCOPED_TRACE(name.toStdString());
        const QString source = QStringLiteral(R13_SOURCE_DIR "/host/translations/") + name;
        const Messages kept = readTs(source);
        ASSERT_FALSE(kept.empty());
        for (const auto& [key, message] : kept) {
            SCOPED_TRACE(key.second.toStdString());
            EXPECT_TRUE(message.type.isEmpty()) << "marked " << message.type.toStdString();
            EXPECT_FALSE(message.translation.isEmpty());
            // A word German has taken over is the one text that may read the same.
            if (key.second != QLatin1String("&Plug-ins")) {
                EXPECT_NE(message.translation, key.second) << "left in English";
            }
            EXPECT_EQ(placeholders(message.translation), placeholders(key.second));
            EXPECT_EQ(mnemonics(message.translation), mnemonics(key.second));
        }

        // lupdate over the sources, on a copy, finds exactly the texts the file holds.
        TestFolder temporary;
        ASSERT_TRUE(temporary.valid());
        const QDir dir(pathToText(temporary.path()));
        const QString copy = dir.filePath(name);
        ASSERT_TRUE(QFile::copy(source, copy));
        QProcess lupdate;
        lupdate.start(QStringLiteral(R13_LUPDATE),
                      {"-locations", "none", "-no-obsolete", "-I",
                       QStringLiteral(R13_SOURCE_DIR "/host"),
                       QStringLiteral(R13_SOURCE_DIR "/host/desktop"), "-ts", copy});
        ASSERT_TRUE(lupdate.waitForFinished(60000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        const Messages updated = readTs(copy);
        for (const auto& [key, message] : updated) {
            EXPECT_EQ(kept.count(key), 1u)
                << "a text of the sources is not in " << name.toStdString() << ": "
                << key.first.toStdString() << " \"" << key.second.toStdString() << "\"";
        }
        for (const auto& [key, message] : kept) {
            EXPECT_EQ(updated.count(key), 1u)
                << "no longer in the sources: " << key.first.toStdString() << " \""
                << key.second.toStdString() << "\"";
        }
    }
}

TEST(HostTranslations, TheHostFindsItsOwnAndQtsTextsForGermanAndNoneForEnglish)
{
    {
        // The texts are installed for as long as this object lives; the block ends it before the
        // check that they are gone.
        const DesktopTranslations german(QStringLiteral("de"));
        EXPECT_TRUE(german.hostTexts())
            << DesktopTranslations::hostFile(QStringLiteral("de")).toStdString();
        EXPECT_TRUE(german.qtTexts()) << german.note().toStdString();
        EXPECT_TRUE(german.note().isEmpty());
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"))
        << "removed again";
    // Unlike the unknown language below, these load nothing and leave the note empty: English in
    // either case, no language, and a path in place of a language code.
    for (const char* language : {"en", "EN", "", "../de"}) {
        SCOPED_TRACE(language);
        const DesktopTranslations none{QString::fromLatin1(language)};
        EXPECT_FALSE(none.hostTexts());
        EXPECT_FALSE(none.qtTexts());
        EXPECT_TRUE(none.note().isEmpty());
    }
    const DesktopTranslations unknown(QStringLiteral("xx"));
    EXPECT_FALSE(unknown.qtTexts());
    EXPECT_TRUE(unknown.note().startsWith(
        "r13host: Qt's own texts (Yes, No, OK) stay English: no qtbase_xx.qm in "))
        << unknown.note().toStdString();
}

// Every German text of the host's translation and of Varnel's string table, each named by
// its file and its key.
std::vector<std::pair<std::string, QString>> germanHostAndVarnelTexts()
{
    std::vector<std::pair<std::string, QString>> texts;
    for (const auto& [key, message] :
         readTs(QStringLiteral(R13_SOURCE_DIR "/host/translations/r13host_de.ts")))
        texts.emplace_back("r13host_de.ts: " + key.second.toStdString(), message.translation);
    const QMap<QString, QString> strings = varnelStrings("de");
    for (auto it = strings.begin(); it != strings.end(); ++it)
        texts.emplace_back("strings_de: " + it.key().toStdString(), it.value());
    return texts;
}

// German quotes one way everywhere a German reader meets them, in the host's boxes and in
// Varnel's: „so“, never the typewriter's "so", and every opening mark closed.
TEST(HostTranslations, GermanTextsQuoteOneWayInTheHostAndInVarnel)
{
    std::vector<std::pair<std::string, QString>> texts = germanHostAndVarnelTexts();
    const NativePath dialogFile = joinPath(varnelResources(), "strings_de/dialogs/DLG_VRN.txt");
    QString error;
    const std::optional<DialogTexts> dialog =
        DialogTexts::parse(QByteArray::fromStdString(TestTree::read(dialogFile)),
                           QString::fromStdString(dialogFile), &error);
    ASSERT_TRUE(dialog) << error.toStdString();
    for (const DialogTexts::Entry& entry : dialog->entries())
        texts.emplace_back("DLG_VRN de: " + entry.text.toStdString(), entry.text);
    ASSERT_GT(texts.size(), 30u);
    int quoted = 0;
    for (const auto& [where, text] : texts) {
        EXPECT_FALSE(text.contains(QLatin1Char('"'))) << where << ": " << text.toStdString();
        EXPECT_EQ(text.count(QChar(0x201E)), text.count(QChar(0x201C)))
            << where << ": " << text.toStdString();
        quoted += text.count(QChar(0x201E));
    }
    EXPECT_GE(quoted, 3) << "the German texts quote nothing: nothing was checked";
}

// A program's name is one word to a reader: the box that names the opener program never
// breaks a line inside "xdg-open", in English or in German, at any width the box may have.
TEST(HostTranslations, AProgramsNameIsNeverBrokenAcrossLines)
{
    static const QRegularExpression name(QStringLiteral("xdg.open"));
    std::vector<std::pair<std::string, QString>> texts;
    for (const auto& [key, message] :
         readTs(QStringLiteral(R13_SOURCE_DIR "/host/translations/r13host_de.ts"))) {
        if (key.second.contains(name))
            texts.emplace_back("English: " + key.second.toStdString(), key.second);
        if (message.translation.contains(name))
            texts.emplace_back("German: " + message.translation.toStdString(), message.translation);
    }
    ASSERT_GE(texts.size(), 2u) << "no text names the opener program";
    const QFont font = QGuiApplication::font();
    for (const auto& [where, text] : texts) {
        SCOPED_TRACE(where);
        const qsizetype at = text.indexOf(name);
        for (int width = 40; width <= 800; ++width) {
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            const int first = layout.lineForTextPosition(int(at)).lineNumber();
            const int last = layout.lineForTextPosition(int(at + 7)).lineNumber();
            if (first != last) {
                ADD_FAILURE() << "a line breaks inside the name at " << width << " pixels";
                break;
            }
        }
    }
}

// The two folders the host loads plug-ins from have one German name wherever a German reader
// meets them, the one a German user of such a program knows: the host's texts and the
// manual's table of German words say "Plug-in-Verzeichnisse", and no German text speaks of
// roots ("Wurzeln"), a word for the file system's top that nobody calls these folders.
TEST(HostTranslations, GermanTextsNameThePlugInFoldersOneWay)
{
    const QString term = QStringLiteral("Plug-in-Verzeichnis");
    std::vector<std::pair<std::string, QString>> texts = germanHostAndVarnelTexts();
    // The German column of the table under "In German", and no other table's.
    const QStringList germanColumn = tableColumn(
        markdownSection(projectFileLines(QStringLiteral("plugins/Varnel/manual/Varnel.md")),
                        QStringLiteral("### In German")),
        1);
    ASSERT_FALSE(germanColumn.isEmpty()) << "the manual has no table of German words";
    for (const QString& cell : germanColumn)
        texts.emplace_back("the manual's German words: " + cell.toStdString(), cell);

    int named = 0;
    bool inManual = false;
    for (const auto& [where, text] : texts) {
        EXPECT_FALSE(text.contains(QLatin1String("Wurzel"))) << where;
        if (text.contains(term)) {
            ++named;
            inManual = inManual || where.rfind("the manual", 0) == 0;
        }
    }
    EXPECT_GE(named, 2) << "the host and the manual do not both name the folders";
    EXPECT_TRUE(inManual) << "the manual's table of German words does not name the folders";
}

} // namespace
} // namespace r13::test
