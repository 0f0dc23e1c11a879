/*
 * Runs SymbolTable::parse over C enum headers and checks the symbols, their values and source
 * lines, and the messages for malformed input. The good header is compared in both directions,
 * name to value and value to name. The remaining tests cover nearly empty input, the ends of the
 * int range and the file size limit.
 */
#include "core/resources/SymbolTable.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

using r13::SymbolTable;

const char kGood[] = R"(#ifndef C4D_SYMBOLS_H
#define C4D_SYMBOLS_H
// Symbols of the dialog.
enum
{
    DLG_VRN = 10001, /* the dialog */
    IDC_BANNER,
    IDC_ACTIVE_LIST,
    /* a comment
       over two lines */
    IDC_HEX = 0x10,
    IDC_NEGATIVE = -5,
    IDC_NEXT,
    IDC_SAME = 10001,
    _DUMMY_ELEMENT_
};
enum Strings { IDS_FIRST, IDS_SECOND = 20000, IDS_THIRD, };
#endif
)";

TEST(SymbolTable, ReadsEnumsWithImplicitValues)
{
    QString error;
    const std::optional<SymbolTable> table =
        SymbolTable::parse(kGood, QStringLiteral("c4d_symbols.h"), &error);
    ASSERT_TRUE(table) << error.toStdString();
    // In order of definition. A symbol without a value is one more than its predecessor, so
    // IDC_NEXT after -5 is -4 and _DUMMY_ELEMENT_ after 10001 is 10002. A new enum starts again at
    // 0, as IDS_FIRST shows.
    const std::pair<const char*, int> expected[] = {
        {"DLG_VRN", 10001},    {"IDC_BANNER", 10002},      {"IDC_ACTIVE_LIST", 10003},
        {"IDC_HEX", 16},       {"IDC_NEGATIVE", -5},       {"IDC_NEXT", -4},
        {"IDC_SAME", 10001},   {"_DUMMY_ELEMENT_", 10002}, {"IDS_FIRST", 0},
        {"IDS_SECOND", 20000}, {"IDS_THIRD", 20001},
    };
    // Must be an ASSERT: the loop indexes symbols() by position and would run past the end of a
    // shorter list.
    ASSERT_EQ(table->symbols().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QString name = QString::fromLatin1(expected[i].first);
        EXPECT_EQ(table->symbols()[i].name, name);
        EXPECT_EQ(table->value(name), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(table->symbols()[1].line, 7);
    EXPECT_EQ(table->value(QStringLiteral("IDC_MISSING")), std::nullopt);
    // The first symbol defined with a value names it.
    EXPECT_EQ(table->name(10001), QStringLiteral("DLG_VRN"));
    // _DUMMY_ELEMENT_ is 10002 as well, by counting on from IDC_SAME, but comes later.
    EXPECT_EQ(table->name(10002), QStringLiteral("IDC_BANNER"));
    EXPECT_EQ(table->name(12345), QString());
}

TEST(SymbolTable, EmptyFileAndEmptyEnumAreFine)
{
    // The last text begins with a UTF-8 byte order mark. Its literal is split because the "e" of
    // "enum" is a hex digit and would otherwise extend the \xBF escape.
    for (const char* text : {"", "// nothing yet\n", "enum { };",
                             "\xEF\xBB\xBF"
                             "enum { A = 1 };"}) {
        QString error;
        EXPECT_TRUE(SymbolTable::parse(text, QStringLiteral("s.h"), &error))
            << text << ": " << error.toStdString();
    }
}

struct BadCase {
    const char* text;
    const char* error; // the whole message for file "s.h"
};

TEST(SymbolTable, ErrorsNameFileLineAndFault)
{
    const BadCase cases[] = {
        {"enum {\n  A =\n};", "s.h:3: expected a number after '='"},
        {"enum {\n  A = B\n};", "s.h:2: expected a number after '='"},
        {"enum {\n A,\n B,\n A\n};", "s.h:4: duplicate symbol A"},
        {"enum { A = 1 };\nenum {\n A = 2 };", "s.h:3: duplicate symbol A"},
        {"// x\nenum {\n A,\n B", "s.h:2: unterminated enum"},
        {"enum {\n A = 1\n B = 2\n};", "s.h:3: expected ',' or '}' after A"},
        {"enum { A }\nint x;", "s.h:2: expected ';' after the enum"},
        {"\n\nint x;", "s.h:3: expected 'enum', found 'int'"},
        {"enum\n A;", "s.h:2: expected '{' after 'enum'"},
        {"enum { A = 1 };\n/* open\n\n", "s.h:2: unterminated comment"},
        {"enum {\n A = 12abc\n};", "s.h:2: invalid number '12abc'"},
        {"enum {\n A = 2147483648\n};", "s.h:2: invalid number '2147483648'"},
        {"enum {\n A = 2147483647,\n B\n};", "s.h:3: value of B out of range"},
        {"enum {\n A = 1 # 2\n};", "s.h:2: unexpected character '#'"},
        {"enum {\n A = 1 \xc3\xa9\n};", "s.h:2: unexpected character '\xc3\xa9'"},
        {"enum {\n A = 1 \x01\n};", "s.h:2: unexpected character U+0001"},
        {"enum {\n 5\n};", "s.h:2: expected a symbol name, found '5'"},
        {"// ok\n// caf\xe9\nenum { A };", "s.h:2: not UTF-8"},
    };
    for (const BadCase& c : cases) {
        QString error;
        EXPECT_FALSE(SymbolTable::parse(c.text, QStringLiteral("s.h"), &error)) << c.text;
        EXPECT_EQ(error.toStdString(), c.error) << c.text;
    }
}

// The digits 2147483648 are too large on their own, so the range check has to take the minus sign
// into account.
TEST(SymbolTable, SmallestIntIsAccepted)
{
    QString error;
    const auto table =
        SymbolTable::parse("enum { A = -2147483648 };", QStringLiteral("s.h"), &error);
    ASSERT_TRUE(table) << error.toStdString();
    // Written as a subtraction because 2147483648 does not fit an int literal, even with a minus
    // in front.
    EXPECT_EQ(table->value(QStringLiteral("A")), -2147483647 - 1);
}

TEST(SymbolTable, RefusesFilesOverOneMebibyte)
{
    QByteArray text("enum { A };\n");
    // The padding comes after a complete enum of 12 bytes, so cutting the text back to the limit
    // removes only spaces and leaves it valid.
    text.append(QByteArray(SymbolTable::kMaxFileSize, ' '));
    QString error;
    EXPECT_FALSE(SymbolTable::parse(text, QStringLiteral("big.h"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("big.h: file too large"))) << error.toStdString();
    // Exactly at the limit is still read.
    text.truncate(SymbolTable::kMaxFileSize);
    EXPECT_TRUE(SymbolTable::parse(text, QStringLiteral("big.h"), &error)) << error.toStdString();
}

} // namespace
} // namespace r13::test
