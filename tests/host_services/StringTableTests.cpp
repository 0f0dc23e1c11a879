/*
 * Feeds small texts to StringTable::parse and checks either the entries it returns or the message
 * it leaves in the error string. Each entry is looked up by number, so every parse also needs a
 * SymbolTable, which symbols() builds from an inline enum. One test pins the accepted syntax, one
 * the exact message for each malformed text, and one the size limit.
 */
#include "core/resources/StringTable.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

using r13::StringTable;
using r13::SymbolTable;

// EXPECT rather than ASSERT, because ASSERT cannot return from a function with a result. If the
// parse fails, callers get an empty table instead of dereferencing an empty optional.
SymbolTable symbols()
{
    QString error;
    // Counting on from 20000, IDS_ASK is 20001, IDS_PATH 20002 and IDS_EMPTY 20003; IDS_ALIAS
    // repeats 20000 to provoke the clash of numbers below.
    std::optional<SymbolTable> table = SymbolTable::parse(
        "enum { IDS_TITLE = 20000, IDS_ASK, IDS_PATH, IDS_EMPTY, IDS_ALIAS = 20000 };",
        QStringLiteral("s.h"), &error);
    EXPECT_TRUE(table) << error.toStdString();
    return table ? *table : SymbolTable();
}

TEST(StringTable, ReadsEntriesWithEscapes)
{
    // Mixes CRLF and LF endings, indentation, a tab as separator and trailing blanks; none of
    // these may end up in a text.
    const QByteArray text = "// Texts of the dialog\r\n"
                            "\n"
                            "IDS_TITLE \"Plug-in manager \xe2\x80\x93 \xf0\x9f\x94\x8c\"\r\n"
                            "   IDS_ASK\t\"Commit?\\nThe \\\"lists\\\" are written.\"   \n"
                            "IDS_PATH \"C:\\\\plugins\"\n"
                            "IDS_EMPTY \"\"\n";
    QString error;
    const std::optional<StringTable> table =
        StringTable::parse(text, QStringLiteral("strings.txt"), symbols(), &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->size(), 4);
    EXPECT_EQ(table->text(20000),
              QString::fromUtf8("Plug-in manager \xe2\x80\x93 \xf0\x9f\x94\x8c"));
    EXPECT_EQ(table->text(20001), QStringLiteral("Commit?\nThe \"lists\" are written."));
    EXPECT_EQ(table->text(20002), QStringLiteral("C:\\plugins"));
    // An entry with an empty text is still an entry, unlike 20004, which has none and gives
    // nullopt.
    EXPECT_EQ(table->text(20003), QString(""));
    EXPECT_EQ(table->text(20004), std::nullopt);
}

struct BadCase {
    const char* text;
    const char* error; // the whole message for file "t.txt"
};

TEST(StringTable, ErrorsNameFileLineAndFault)
{
    const BadCase cases[] = {
        {"IDS_TITLE \"a\"\n\nIDS_NOPE \"b\"", "t.txt:3: unknown symbol IDS_NOPE"},
        {"IDS_TITLE \"a\"\n// c\nIDS_TITLE \"b\"", "t.txt:3: duplicate entry IDS_TITLE"},
        {"IDS_TITLE \"a\"\nIDS_ALIAS \"b\"",
         "t.txt:2: duplicate entry IDS_ALIAS (same number as IDS_TITLE)"},
        {"IDS_TITLE \"open", "t.txt:1: unterminated string"},
        {"IDS_TITLE \"a\"\nIDS_ASK \"ends in \\", "t.txt:2: unterminated string"},
        {"\nIDS_TITLE a", "t.txt:2: expected '\"' after IDS_TITLE"},
        {"\"no symbol\"", "t.txt:1: expected a symbol name"},
        {"IDS_TITLE \"a\\tb\"", "t.txt:1: unknown escape '\\t'"},
        // A character that a message line cannot show is given by its code.
        {"IDS_TITLE \"a\\\rb\"", "t.txt:1: unknown escape '\\' before U+000D"},
        {"IDS_TITLE \"a\" ;", "t.txt:1: unexpected text after the closing '\"'"},
        {"IDS_TITLE \"a\"\nIDS_ASK \"caf\xe9\"", "t.txt:2: not UTF-8"},
    };
    const SymbolTable table = symbols();
    for (const BadCase& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the comparison.
        QString error;
        EXPECT_FALSE(StringTable::parse(c.text, QStringLiteral("t.txt"), table, &error)) << c.text;
        EXPECT_EQ(error.toStdString(), c.error) << c.text;
    }
}

TEST(StringTable, RefusesFilesOverOneMebibyte)
{
    QByteArray text("IDS_TITLE \"a\"\n");
    // Blank lines are valid input, so only the size, 14 bytes over the limit, can cause the
    // refusal.
    text.append(QByteArray(StringTable::kMaxFileSize, '\n'));
    QString error;
    EXPECT_FALSE(StringTable::parse(text, QStringLiteral("big.txt"), symbols(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("big.txt: file too large"))) << error.toStdString();
}

} // namespace
} // namespace r13::test
