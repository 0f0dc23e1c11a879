// A dialog's texts in one language (res/strings_<lang>/dialogs/<SYMBOL>.txt): the entries
// of a good file, every fault of a bad one by file, line and what, and how the texts of two
// languages land on a dialog's description.

#include "core/resources/DialogTexts.h"

#include "core/resources/DialogDescription.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

using r13::DialogDescription;
using r13::DialogTexts;
using r13::SymbolTable;

// Feeds one well-formed file with several layout variations through parse and checks that each
// entry keeps its line, object, property and decoded text.
TEST(DialogTexts, ReadsObjectPropertyAndTextInFileOrder)
{
    const QByteArray text = "\xEF\xBB\xBF// Captions\r\n"
                            "IDC_OK.text \"&OK\"\r\n"
                            "\n"
                            "  IDC_OK.toolTip\t\"Takes the \\\"choice\\\"\\nand closes\"\n"
                            "caption_2.text \"Fl\xc3\xbcgel\"\n"
                            "DLG_MAIN.windowTitle \"\"\n";
    QString error;
    const std::optional<DialogTexts> texts =
        DialogTexts::parse(text, QStringLiteral("DLG_MAIN.txt"), &error);
    ASSERT_TRUE(texts) << error.toStdString();
    struct Expected {
        int line;
        const char* object;
        const char* property;
        QString text;
    };
    // In the tooltip the file's \" and \n escapes have become a quote and a line feed. The window
    // title shows that an empty text is still an entry and not a missing one.
    const Expected expected[] = {
        {2, "IDC_OK", "text", QStringLiteral("&OK")},
        {4, "IDC_OK", "toolTip", QStringLiteral("Takes the \"choice\"\nand closes")},
        {5, "caption_2", "text", QString::fromUtf8("Fl\xc3\xbcgel")},
        {6, "DLG_MAIN", "windowTitle", QString("")},
    };
    // This must stop the test on a mismatch, because the loop below indexes entries() by the
    // expected count.
    ASSERT_EQ(texts->entries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const DialogTexts::Entry& entry = texts->entries()[i];
        EXPECT_EQ(entry.line, expected[i].line) << i;
        EXPECT_EQ(entry.object, QString::fromLatin1(expected[i].object)) << i;
        EXPECT_EQ(entry.property, QString::fromLatin1(expected[i].property)) << i;
        EXPECT_EQ(entry.text, expected[i].text) << i;
    }
    EXPECT_EQ(texts->fileName(), QStringLiteral("DLG_MAIN.txt"));
}

// A bad text must give no value at all, even when good entries come before the fault, and the
// message must match to the letter.
TEST(DialogTexts, ErrorsNameFileLineAndFault)
{
    struct BadCase {
        const char* text;
        const char* error; // the whole message for file "d.txt"
    };
    const BadCase cases[] = {
        {"IDC_OK \"OK\"", "d.txt:1: expected NAME.property, such as IDC_OK.text, after IDC_OK"},
        {"IDC_OK. \"OK\"", "d.txt:1: expected NAME.property, such as IDC_OK.text, after IDC_OK."},
        {"IDC_OK.text.more \"OK\"", "d.txt:1: expected '\"' after IDC_OK.text"},
        {"\"OK\"", "d.txt:1: expected an object name"},
        {"// c\nIDC_OK.colour \"red\"",
         "d.txt:2: unknown property colour (a dialog text sets one of text, title, toolTip, "
         "statusTip, whatsThis, windowTitle)"},
        {"IDC_OK.text \"a\"\nIDC_OK.toolTip \"b\"\nIDC_OK.text \"c\"",
         "d.txt:3: duplicate entry IDC_OK.text"},
        {"IDC_OK.text \"open", "d.txt:1: unterminated string"},
        {"IDC_OK.text \"a\\tb\"", "d.txt:1: unknown escape '\\t'"},
        {"IDC_OK.text \"a\" b", "d.txt:1: unexpected text after the closing '\"'"},
        {"IDC_OK.text \"a\"\nIDC_OK.toolTip \"caf\xe9\"", "d.txt:2: not UTF-8"},
    };
    for (const BadCase& c : cases) {
        // Declared inside the loop so that a message left from one case cannot satisfy the next.
        QString error;
        EXPECT_FALSE(DialogTexts::parse(c.text, QStringLiteral("d.txt"), &error)) << c.text;
        EXPECT_EQ(error.toStdString(), c.error) << c.text;
    }

    // One valid entry followed by as many newlines as the limit allows bytes, so the file is over
    // it by the 16 bytes of the entry. Blank lines are legal, which leaves the size as the only
    // ground for refusal.
    QByteArray big("IDC_OK.text \"a\"\n");
    big.append(QByteArray(DialogTexts::kMaxFileSize, '\n'));
    QString error;
    EXPECT_FALSE(DialogTexts::parse(big, QStringLiteral("big.txt"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("big.txt: file too large"))) << error.toStdString();
}

// English first, then the language's: each text is the language's where it has one.
TEST(DialogTexts, OnADescriptionTheLaterLanguageWinsTextByText)
{
    QString error;
    // The enum counts on from DLG_MAIN, so IDC_OK is 10002 and IDC_GROUP is 10003, the numbers
    // passed to gadget() below.
    const std::optional<SymbolTable> symbols = SymbolTable::parse(
        "enum { DLG_MAIN = 10001, IDC_OK, IDC_GROUP };", QStringLiteral("s.h"), &error);
    ASSERT_TRUE(symbols) << error.toStdString();
    // The label named caption has no symbol in the enum. The dialog is accepted all the same, and
    // the label's text can be set by its object name.
    std::optional<DialogDescription> dialog = DialogDescription::parse(
        "<ui version=\"4.0\"><widget class=\"QDialog\" name=\"DLG_MAIN\">"
        "<property name=\"windowTitle\"><string>Designer's title</string></property>"
        "<widget class=\"QLabel\" name=\"caption\"/>"
        "<widget class=\"QGroupBox\" name=\"IDC_GROUP\"/>"
        "<widget class=\"QPushButton\" name=\"IDC_OK\">"
        "<property name=\"toolTip\"><string>Designer's tip</string></property></widget>"
        "</widget></ui>",
        QStringLiteral("DLG_MAIN.ui"), *symbols, &error);
    ASSERT_TRUE(dialog) << error.toStdString();
    // Pins the tooltip from the .ui before any texts are applied, so the later check proves that
    // the English text replaced it.
    EXPECT_EQ(dialog->gadget(10002)->toolTip, QStringLiteral("Designer's tip"));

    const std::optional<DialogTexts> english =
        DialogTexts::parse("IDC_OK.text \"&OK\"\nIDC_OK.toolTip \"Takes it\"\ncaption.text "
                           "\"Choose\"\nIDC_GROUP.title \"Kinds\"\n"
                           "DLG_MAIN.windowTitle \"Main\"\n",
                           QStringLiteral("en.txt"), &error);
    const std::optional<DialogTexts> german = DialogTexts::parse(
        "IDC_OK.text \"&Gut\"\nIDC_GROUP.title \"Arten\"\n", QStringLiteral("de.txt"), &error);
    ASSERT_TRUE(english && german) << error.toStdString();
    // The order of these two calls decides the outcome: a later text overwrites an earlier one, so
    // German first would end up hidden by English.
    ASSERT_TRUE(dialog->applyTexts(*english, &error)) << error.toStdString();
    ASSERT_TRUE(dialog->applyTexts(*german, &error)) << error.toStdString();

    EXPECT_EQ(dialog->gadget(10002)->caption, QStringLiteral("&Gut"));
    EXPECT_EQ(dialog->gadget(10002)->toolTip, QStringLiteral("Takes it"))
        << "no German tooltip: the English one";
    // A group box's title lands in the same caption field as a button's text.
    EXPECT_EQ(dialog->gadget(10003)->caption, QStringLiteral("Arten"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Main"));
    std::vector<std::string> texts;
    for (const DialogDescription::Text& text : dialog->texts())
        texts.push_back((text.object + u'.' + text.property + u'=' + text.text).toStdString());
    // The order is that of the English entries. The German texts replaced theirs in place, so no
    // object and property pair appears twice.
    EXPECT_EQ(texts, (std::vector<std::string>{"IDC_OK.text=&Gut", "IDC_OK.toolTip=Takes it",
                                               "caption.text=Choose", "IDC_GROUP.title=Arten",
                                               "DLG_MAIN.windowTitle=Main"}));

    // A text for a widget the dialog does not have is refused, and changes nothing.
    const std::optional<DialogTexts> stray = DialogTexts::parse(
        "IDC_OK.text \"Fine\"\n// c\ncaptoin.text \"x\"\n", QStringLiteral("typo.txt"), &error);
    ASSERT_TRUE(stray) << error.toStdString();
    EXPECT_FALSE(dialog->applyTexts(*stray, &error));
    EXPECT_EQ(error,
              QStringLiteral("typo.txt:3: no widget of the dialog DLG_MAIN is named captoin"));
    EXPECT_EQ(dialog->gadget(10002)->caption, QStringLiteral("&Gut"));
}

} // namespace
} // namespace r13::test
