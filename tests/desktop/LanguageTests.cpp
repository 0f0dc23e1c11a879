// The desktop in the host's language, through the real host and the real Varnel module: the
// German dialog, its menus and the host window's menus show no text of the English ones;
// the boxes' buttons are Qt's German ones; a text the German files lack is the English
// one, text by text; a malformed texts file refuses the dialog and says where.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include "core/files/FileOps.h"
#include "core/resources/DialogTexts.h"

#include <QAbstractButton>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace r13::test {
namespace {

// Every text a person can read in a window, by where it is shown: each visible widget's
// caption, title and tooltip, the window's title, and every menu title, entry and tip of
// the window's menu bars and context menus. A list's rows are the plug-ins' folder names,
// data rather than the dialog's texts, and are left out.
std::map<QString, QString> shownTexts(QWidget* window)
{
    std::map<QString, QString> shown;
    shown[QStringLiteral("window title")] = window->windowTitle();
    const auto add = [&](const QString& where, const QString& text) {
        if (!text.isEmpty())
            shown[where] = text;
    };
    std::function<void(const QString&, const QList<QAction*>&)> addActions =
        [&](const QString& path, const QList<QAction*>& actions) {
            for (QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                const QString where = path + " > " + QString::number(actions.indexOf(action));
                add(where, action->text());
                add(where + " status tip", action->statusTip());
                if (action->menu())
                    addActions(where, action->menu()->actions());
            }
        };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->isVisibleTo(window))
            continue; // the host's window is the parent of the dialogs' windows
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        for (const char* property : {"text", "title", "toolTip", "placeholderText"}) {
            if (widget->metaObject()->indexOfProperty(property) >= 0)
                add(name + "." + property, widget->property(property).toString());
        }
        if (auto* bar = qobject_cast<QMenuBar*>(widget))
            addActions(QStringLiteral("menu bar"), bar->actions());
        else if (widget->contextMenuPolicy() == Qt::ActionsContextMenu)
            addActions(name + " context menu", widget->actions());
    }
    return shown;
}

// Texts a person reads the same in both languages: names, and a word German has taken over.
const std::set<QString>& sameInBothLanguages()
{
    static const std::set<QString> same = {"Varnel", "r13host", "Plug-ins"};
    return same;
}

struct LanguageView {
    std::map<QString, QString> dialog;
    std::map<QString, QString> host;
};

LanguageView viewIn(const QString& language)
{
    TestTree tree;
    DesktopHarness desktop(tree, language);
    LanguageView view;
    DialogWindow* window = desktop.openVarnel();
    if (!window) {
        ADD_FAILURE() << "Varnel's dialog did not open in " << language.toStdString();
        return view;
    }
    view.dialog = shownTexts(window);
    view.host = shownTexts(&desktop.window());
    return view;
}

// The English texts the dialog's sources hold: the string table and the dialog's texts.
std::set<QString> englishTables()
{
    std::set<QString> texts;
    for (const QString& text : varnelStrings("en"))
        texts.insert(withoutMnemonic(text));
    const NativePath file = joinPath(varnelResources(), "strings_en/dialogs/DLG_VRN.txt");
    QString error;
    const std::optional<DialogTexts> dialog = DialogTexts::parse(
        QByteArray::fromStdString(TestTree::read(file)), QString::fromStdString(file), &error);
    EXPECT_TRUE(dialog) << error.toStdString();
    if (dialog) {
        for (const DialogTexts::Entry& entry : dialog->entries())
            texts.insert(withoutMnemonic(entry.text));
    }
    return texts;
}

TEST(DesktopLanguage, TheGermanDialogAndHostWindowShowNoEnglishText)
{
    const LanguageView english = viewIn(QStringLiteral("en"));
    const LanguageView german = viewIn(QStringLiteral("de"));
    std::set<QString> englishTexts = englishTables();
    for (const auto* shown : {&english.dialog, &english.host}) {
        for (const auto& [where, text] : *shown)
            englishTexts.insert(withoutMnemonic(text));
    }

    const std::pair<const char*, const std::map<QString, QString>*> windows[] = {
        {"dialog", &german.dialog}, {"host window", &german.host}};
    const std::pair<const char*, const std::map<QString, QString>*> englishWindows[] = {
        {"dialog", &english.dialog}, {"host window", &english.host}};
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(windows[w].first);
        const std::map<QString, QString>& shown = *windows[w].second;
        // Every place that shows a text in English shows one in German, and no other.
        std::vector<std::string> englishPlaces, germanPlaces;
        for (const auto& [where, text] : *englishWindows[w].second)
            englishPlaces.push_back(where.toStdString());
        for (const auto& [where, text] : shown)
            germanPlaces.push_back(where.toStdString());
        EXPECT_EQ(germanPlaces, englishPlaces);
        for (const auto& [where, text] : shown) {
            const QString plain = withoutMnemonic(text);
            if (sameInBothLanguages().count(plain))
                continue;
            EXPECT_EQ(englishTexts.count(plain), 0u)
                << where.toStdString() << " shows the English \"" << text.toStdString() << "\"";
        }
    }
    // The walk saw the whole of each window: the dialog's five buttons, two captions and four
    // tooltips, its three menus with ten entries, and the host's three menus.
    std::string seen;
    for (const auto& [where, text] : german.dialog)
        seen += where.toStdString() + " = " + text.toStdString() + "\n";
    EXPECT_GE(german.dialog.size(), 1u + 5 + 2 + 4 + 3 + 10) << seen;
    EXPECT_EQ(german.dialog.at("IDC_COMMIT.text"), QString::fromUtf8("Ü&bernehmen"));
    EXPECT_EQ(german.host.at("menu bar > 0"), "&Datei");
    EXPECT_EQ(german.host.at("menu bar > 0 > 0"), "&Beenden");
    EXPECT_EQ(german.host.at("menu bar > 2 > 0"), QString::fromUtf8("Ü&ber r13host"));
}

// The mnemonics of one window, in both languages and as the string tables and dialog texts
// are shipped: the letters after the "&" of its menu titles and buttons, which Alt and the
// letter reach, are never shared; nor are the letters of the entries of one menu, where the
// letter alone chooses (a shared one only moves on to the next entry, and Return then
// chooses whichever is shown). Every title, button and entry has its letter.
TEST(DesktopLanguage, NoTwoPlacesOneKeyReachesShareAMnemonic)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const LanguageView view = viewIn(QString::fromLatin1(language));
        for (const auto* shown : {&view.dialog, &view.host}) {
            // Where one key press chooses, keyed by the place's parent: the window itself
            // for its menu titles and buttons, "menu bar > N" for the entries of menu N.
            std::map<QString, std::map<QChar, QString>> taken;
            for (const auto& [where, text] : *shown) {
                if (where.endsWith(QLatin1String("status tip")))
                    continue;
                const bool inMenuBar = where.startsWith("menu bar > ");
                const bool button = where.startsWith("IDC_") && where.endsWith(".text");
                if (!inMenuBar && !button)
                    continue;
                const QString parent = inMenuBar && where.count('>') > 1
                                           ? where.left(where.lastIndexOf(QLatin1String(" > ")))
                                           : QStringLiteral("window");
                const qsizetype at = text.indexOf('&');
                ASSERT_TRUE(at >= 0 && at + 1 < text.size())
                    << where.toStdString() << " (" << text.toStdString() << ") has no mnemonic";
                const QChar letter = text[at + 1].toLower();
                std::map<QChar, QString>& letters = taken[parent];
                EXPECT_EQ(letters.count(letter), 0u)
                    << where.toStdString() << " (" << text.toStdString() << ") and "
                    << letters[letter].toStdString() << " share " << QString(letter).toStdString();
                letters[letter] = where + " (" + text + ")";
            }
            // The window's titles and buttons and each of its menus were seen.
            EXPECT_GE(taken.size(), 4u);
            EXPECT_GE(taken["window"].size(), 3u);
        }
    }
}

TEST(DesktopLanguage, TheBoxesButtonsAreQtsOwnInTheHostsLanguage)
{
    struct Case {
        const char* language;
        QStringList buttons;
    };
    for (const Case& c : {Case{"en", {"&Yes", "&No"}}, Case{"de", {"&Ja", "&Nein"}}}) {
        SCOPED_TRACE(c.language);
        TestTree tree;
        DesktopHarness desktop(tree, QString::fromLatin1(c.language));
        DialogWindow* window = desktop.openVarnel();
        ASSERT_NE(window, nullptr);
        desktop.answerNextBox(QMessageBox::No);
        desktop.clickButton(IDC_COMMIT);
        ASSERT_TRUE(desktop.seenBox().shown);
        QStringList buttons = desktop.seenBox().buttons;
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(desktop.seenBox().text, varnelStrings(c.language).value("IDS_ASK_COMMIT"));
    }
}

// One German text taken out: that text is the English one, every other stays German.
TEST(DesktopLanguage, ATextTheGermanFileLacksIsTheEnglishOneAlone)
{
    TestTree tree;
    DesktopHarness desktop(tree, QStringLiteral("de"), [](const NativePath& varnel) {
        const NativePath file = joinPath(varnel, "res/strings_de/dialogs/DLG_VRN.txt");
        QString text = QString::fromStdString(TestTree::read(file));
        const QStringList lines = text.split('\n');
        QStringList kept;
        for (const QString& line : lines) {
            if (!line.startsWith("IDC_COMMIT.toolTip ") &&
                !line.startsWith("inactiveCaption.text "))
                kept << line;
        }
        ASSERT_EQ(kept.size(), lines.size() - 2);
        TestTree::write(file, kept.join('\n').toStdString());
    });
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    const std::map<QString, QString> shown = shownTexts(window);
    EXPECT_EQ(shown.at("IDC_COMMIT.toolTip"), "Rename the plug-in files as the two lists say");
    EXPECT_EQ(shown.at("inactiveCaption.text"), "Inactive plug-in folders");
    EXPECT_EQ(shown.at("IDC_COMMIT.text"), QString::fromUtf8("Ü&bernehmen"));
    EXPECT_EQ(shown.at("activeCaption.text"), "Aktive Plug-in-Ordner");
    EXPECT_EQ(shown.at("IDC_RESTART.toolTip"),
              QString::fromUtf8("Den Host neu starten, damit übernommene Änderungen wirken"));
}

// A German texts file that cannot be read refuses the dialog, with one console line that
// names the file and the line; Varnel says it could not load its layout.
TEST(DesktopLanguage, AMalformedTextsFileRefusesTheDialogAndNamesItsLine)
{
    struct Case {
        const char* name;
        const char* content;
        const char* fault;
    };
    const Case cases[] = {
        {"no property", "IDC_COMMIT.text \"Ü&bernehmen\"\nIDC_CLOSE \"&Schließen\"\n",
         ":2: expected NAME.property"},
        {"unterminated", "IDC_COMMIT.text \"Ü&bernehmen\n", ":1: unterminated string"},
        {"a widget Varnel's dialog lacks", "IDC_COMIT.text \"x\"\n",
         ":1: no widget of the dialog DLG_VRN is named IDC_COMIT"},
        {"not UTF-8", "IDC_COMMIT.text \"\xdc&bernehmen\"\n", ":1: not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        NativePath file;
        DesktopHarness desktop(tree, QStringLiteral("de"), [&](const NativePath& varnel) {
            file = joinPath(varnel, "res/strings_de/dialogs/DLG_VRN.txt");
            TestTree::write(file, c.content);
        });
        QAction* entry = desktop.pluginsEntry(varnelStrings("de").value("IDS_VRN_NAME"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        DesktopHarness::settle();
        EXPECT_EQ(desktop.top(), nullptr);
        const QStringList lines = desktop.host().console().lines();
        const QString named = "r13host: " + pathToText(file) + c.fault;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const QString& line) { return line.startsWith(named); }),
                  1)
            << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(kNoLayout)) << lines.join('\n').toStdString();
    }
}

// A text for a property its widget lacks (a button has no title) is named on the console
// and not shown; the dialog opens with every other text.
TEST(DesktopLanguage, ATextForAPropertyItsWidgetLacksIsNamedAndLeftOut)
{
    TestTree tree;
    DesktopHarness desktop(tree, QStringLiteral("de"), [](const NativePath& varnel) {
        const NativePath file = joinPath(varnel, "res/strings_de/dialogs/DLG_VRN.txt");
        TestTree::write(file, TestTree::read(file) + "IDC_CLOSE.title \"Titel\"\n");
    });
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(
        desktop.host().console().lines().contains("r13host: IDC_CLOSE (QPushButton) of \"DLG_VRN\" "
                                                  "has no property title; its text is not shown"))
        << desktop.host().console().lines().join('\n').toStdString();
    EXPECT_FALSE(window->gadgetWidget(IDC_CLOSE)->property("title").isValid());
    EXPECT_EQ(shownTexts(window).at("IDC_CLOSE.text"), QString::fromUtf8("&Schließen"));
}

// Each language has one source of its texts: the .ui holds the layout alone, and every text
// a person reads is in the language folders.
TEST(DesktopLanguage, TheDialogsDescriptionHoldsNoTextOfItsOwn)
{
    QFile file(QString::fromStdString(joinPath(varnelResources(), "dialogs/DLG_VRN.ui")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QStringList texts;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("property") &&
            DialogTexts::properties().contains(reader.attributes().value("name").toString()))
            texts << reader.attributes().value("name").toString() + " on line " +
                         QString::number(reader.lineNumber());
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_TRUE(texts.isEmpty()) << texts.join(", ").toStdString();
}

} // namespace
} // namespace r13::test
