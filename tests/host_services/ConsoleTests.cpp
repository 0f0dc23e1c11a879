#include "core/console/Console.h"

#include "QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace r13::test {
namespace {

// What the console wrote to its stream so far.
std::string written(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string bytes;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

struct LineCase {
    QString line;
    std::string bytes;
};

// Each print is one line: text from outside (a file name, a module's own line) cannot
// break it in two or forge another, so control characters are written as escapes.
TEST(Console, WritesEachLineAsUtf8OnOneLine)
{
    const LineCase cases[] = {
        {QStringLiteral("Varnel successfully loaded."), "Varnel successfully loaded.\n"},
        {QStringLiteral(" "), " \n"},
        {QString(), "\n"},
        {QStringLiteral("two\nlines"), "two\\nlines\n"},
        {QStringLiteral("r13host: loaded: a\r\tb\x1b[2K"), "r13host: loaded: a\\r\\tb\\x1b[2K\n"},
        {QStringLiteral("back\\slash"), "back\\slash\n"},
        {QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                           "e \xf0\x9f\x98\x80"),
         "Gr\xc3\xbc\xc3\x9f"
         "e \xf0\x9f\x98\x80\n"},
    };
    for (const LineCase& c : cases) {
        std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
        ASSERT_TRUE(file);
        r13::Console console(file.get());
        console.print(c.line);
        EXPECT_EQ(written(file.get()), c.bytes) << c.line.toStdString();
        // What is kept, for scripts and the desktop's console, is the line as written.
        EXPECT_EQ(console.lines(),
                  QStringList{QString::fromStdString(c.bytes.substr(0, c.bytes.size() - 1))});
    }
}

// A line of megabytes (a path a module handed over) is written cut in its middle to the
// console's length, with the count of characters left out; its beginning and its end stay,
// and the console keeps the whole line for scripts and tests. A line at the length is left
// whole, and a cut never splits a character.
TEST(Console, CutsALongLineInItsMiddleSayingHowMuchIsLeftOut)
{
    const QString atTheLength(kMaxConsoleLine, u'a');
    EXPECT_EQ(shortenedLine(atTheLength), atTheLength);

    const QString head = QStringLiteral("r13host: rename refused: /plugins/");
    const QString tail = QStringLiteral("Tool.cdl64 (to Tool.cdl64_DEACT: File name too long)");
    const QString huge = head + QString(16 * 1024 * 1024, u'x') + tail;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    r13::Console console(file.get());
    console.print(huge);
    ASSERT_EQ(console.lineCount(), 1u);
    EXPECT_TRUE(console.line(0) == huge) << "kept whole";
    const QString kept = QString::fromStdString(written(file.get())).chopped(1);
    EXPECT_LE(kept.size(), kMaxConsoleLine);
    EXPECT_GT(kept.size(), kMaxConsoleLine - 64) << "the room is used";
    EXPECT_TRUE(kept.startsWith(head + u'x')) << kept.left(80).toStdString();
    EXPECT_TRUE(kept.endsWith(u'x' + tail)) << kept.right(80).toStdString();
    static const QRegularExpression mark(
        QStringLiteral(R"(\[\.\.\. ([0-9]+) characters left out \.\.\.\])"));
    const QRegularExpressionMatch found = mark.match(kept);
    ASSERT_TRUE(found.hasMatch()) << kept.toStdString();
    EXPECT_EQ(found.captured(1).toLongLong(), huge.size() - (kept.size() - found.capturedLength()));
    EXPECT_EQ(kept, shortenedLine(huge));
    // Held lines (the start-up walk's) are written cut alike.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> heldFile(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(heldFile);
    r13::Console holding(heldFile.get());
    holding.hold();
    holding.print(huge);
    holding.release();
    EXPECT_EQ(written(heldFile.get()), kept.toStdString() + "\n");

    // Characters of two UTF-16 units, and escaped control characters, cut as characters.
    QString wide;
    for (int i = 0; i < 3000; ++i)
        wide += QString::fromUtf8("\xf0\x9f\x98\x80");
    wide += QStringLiteral("\x01");
    const QString cut = shortenedLine(oneLine(wide));
    EXPECT_LE(cut.size(), kMaxConsoleLine);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("\\x01")));
    const QRegularExpressionMatch wideMark = mark.match(cut);
    ASSERT_TRUE(wideMark.hasMatch());
    const QString shown = QString(cut).remove(wideMark.capturedStart(), wideMark.capturedLength());
    EXPECT_TRUE(shown.toUtf8().isValidUtf8() && QString::fromUtf8(shown.toUtf8()) == shown)
        << "no surrogate pair split";
    const qsizetype keptCharacters = shown.toUcs4().size();
    EXPECT_EQ(wideMark.captured(1).toLongLong() + keptCharacters, 3000 + 4);
}

TEST(Console, KeepsLinesAndTellsListenersInOrder)
{
    r13::Console console(nullptr);
    QStringList heardFirst, heardSecond;
    console.addListener([&](const QString& line) { heardFirst.append(line); });
    const int second = console.addListener([&](const QString& line) { heardSecond.append(line); });
    console.print(QStringLiteral("one"));
    console.removeListener(second);
    console.print(QStringLiteral("two"));
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(heardFirst, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(heardSecond, QStringList{QStringLiteral("one")});
}

TEST(Console, ListenerMayPrint)
{
    r13::Console console(nullptr);
    console.addListener([&](const QString& line) {
        if (line == QLatin1String("ping"))
            console.print(QStringLiteral("pong"));
    });
    console.print(QStringLiteral("ping"));
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("ping"), QStringLiteral("pong")}));
}

// The console keeps its lines end to end in blocks, one byte a unit where every unit fits
// in Latin-1 and two where one does not: every kind of line reads back exactly as it was
// handed to the listeners, in order, across many blocks and a line longer than a block.
TEST(Console, KeepsEveryLineExactlyAcrossItsBlocks)
{
    QStringList cases = {
        QStringLiteral("plain ASCII"),
        QString(),
        QString::fromUtf8("Latin-1: Gr\xc3\xbc\xc3\x9f\x65, \xc3\xa9t\xc3\xa9 \xc3\xbf"),
        QString::fromUtf8("beyond Latin-1: \xe2\x82\xac \xc5\x93 \xf0\x9f\x98\x80"),
        QStringLiteral("controls: a\nb\rc\td\x1b[2K\x7f") + QChar(0x85) + QChar(0x2028),
        QStringLiteral("a lone surrogate: ") + QChar(0xD800) + QStringLiteral(" and ") +
            QChar(0xDFFF),
        QStringLiteral("the last units: ") + QChar(0xFFFD) + QChar(0xFFFF),
        QString(70000, QChar(u'x')) + QStringLiteral(" longer than a block"),
        QString(70000, QChar(0x20AC)),
    };
    for (int i = 0; i < 20000; ++i)
        cases << QStringLiteral("line %1 ").arg(i) + QString(i % 97, i % 3 == 0   ? QChar(0x00E9)
                                                                     : i % 3 == 1 ? QChar(0x4E2D)
                                                                                  : QChar(u'y'));
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    r13::Console console(file.get());
    QStringList heard;
    console.addListener([&](const QString& line) { heard.append(line); });
    for (const QString& line : cases)
        console.print(line);
    ASSERT_EQ(console.lineCount(), static_cast<size_t>(cases.size()));
    EXPECT_EQ(console.lines(), heard);
    for (int i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(console.line(static_cast<size_t>(i)), r13::oneLine(cases[i])) << i;
        ASSERT_TRUE(console.printed(r13::oneLine(cases[i]))) << i;
    }
    EXPECT_FALSE(console.printed(QStringLiteral("plain ASCI")));
    EXPECT_FALSE(console.printed(QString::fromUtf8("beyond Latin-1: \xe2\x82\xac \xc5\x93")));
    EXPECT_FALSE(console.printed(QStringLiteral("a lone surrogate: ") + QChar(0xD800)));
}

// Held lines are written in one go, in the order printed, byte for byte as one by one: a
// line that is not held (too long for the held bytes, or not Latin-1) comes after those
// held before it, and a module's line is written at once.
TEST(Console, HeldLinesAreWrittenInOrderWhenReleased)
{
    const QStringList lines = {
        QStringLiteral("first"),
        QString::fromUtf8("\xc3\xa9 Latin-1"),
        QString::fromUtf8("\xe2\x82\xac not Latin-1"),
        QString(40000, QChar(0xE9)), // 80,000 bytes of UTF-8
        QStringLiteral("after the long one"),
    };
    std::string expected;
    for (const QString& line : lines)
        expected += line.toUtf8().toStdString() + "\n";

    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    // A line longer than the held bytes, written whole: a console that cuts no line.
    r13::Console console(file.get(), std::numeric_limits<qsizetype>::max());
    console.hold();
    console.print(lines[0]);
    console.print(lines[1]);
    EXPECT_EQ(written(file.get()), "") << "held, not written";
    console.print(lines[2]);
    console.print(lines[3]);
    console.print(lines[4]);
    for (int i = 0; i < 3000; ++i) // more than the held bytes take at once
        expected += "held " + std::to_string(i) + "\n";
    for (int i = 0; i < 3000; ++i)
        console.print(QStringLiteral("held %1").arg(i));
    console.moduleRunning(true);
    console.print(QStringLiteral("a module's line"));
    expected += "a module's line\n";
    EXPECT_EQ(written(file.get()), expected)
        << "written before the module ran, and its line at once";
    console.moduleRunning(false);
    console.print(QStringLiteral("held again"));
    console.release();
    expected += "held again\n";
    EXPECT_EQ(written(file.get()), expected);
}

} // namespace
} // namespace r13::test
