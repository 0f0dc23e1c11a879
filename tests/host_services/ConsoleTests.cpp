#include "core/Console.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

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

} // namespace
