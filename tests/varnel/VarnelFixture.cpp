/*
 * Gives the Varnel tests their files and their hands: it writes plug-in folders to disk, reads the
 * module's symbols and texts from the source tree, and works the dialog through the host's own
 * dialog and list view models. A test sets up its folders and options, calls start() and then
 * open(). After that, rows, IDs, selections and commands go to whichever dialog is on top of the
 * host's stack. With no dialog there, these helpers record a test failure and return quietly, so
 * the test reports the cause instead of crashing.
 */
#include "varnel/VarnelFixture.h"

#include "core/resources/StringTable.h"
#include "core/resources/SymbolTable.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace r13::test {

NativePath varnelModule()
{
    return R13_VARNEL_MODULE;
}

NativePath varnelResources()
{
    return joinPath(R13_SOURCE_DIR, "plugins/Varnel/res");
}

NativePath installVarnel(const TestTree& tree)
{
    const NativePath folder = joinPath(tree.startupPlugins(), "Varnel");
    TestTree::installModule(folder, varnelModule(), varnelResources());
    return folder;
}

void writeFiles(const NativePath& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        TestTree::write(joinPath(folder, name));
}

namespace {

std::optional<SymbolTable> varnelSymbols(QString* error)
{
    const NativePath file = joinPath(varnelResources(), "c4d_symbols.h");
    return SymbolTable::parse(QByteArray::fromStdString(TestTree::read(file)),
                              QString::fromStdString(file), error);
}

} // namespace

// A header that can't be parsed also gives an empty name, but with a recorded failure; an unknown
// number gives no failure.
QString varnelSymbolName(int32_t id)
{
    QString error;
    const std::optional<SymbolTable> symbols = varnelSymbols(&error);
    if (!symbols) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    return symbols->name(id);
}

QMap<QString, QString> varnelStrings(const char* language)
{
    QMap<QString, QString> texts;
    const NativePath file =
        joinPath(varnelResources(), std::string("strings_") + language + "/strings.txt");
    QString error;
    const std::optional<SymbolTable> symbols = varnelSymbols(&error);
    // The string table can be parsed only against the symbols. Whichever step fails, its message
    // is in the same `error`, so one check below serves both.
    const std::optional<StringTable> strings =
        symbols ? StringTable::parse(QByteArray::fromStdString(TestTree::read(file)),
                                     QString::fromStdString(file), *symbols, &error)
                : std::nullopt;
    if (!strings) {
        ADD_FAILURE() << error.toStdString();
        return texts;
    }
    // Texts are looked up by number but stored by symbol name. A symbol without a text gets no
    // key, which keeps it apart from one whose text is empty.
    for (const SymbolTable::Symbol& symbol : symbols->symbols()) {
        if (const std::optional<QString> text = strings->text(symbol.value))
            texts.insert(symbol.name, *text);
    }
    return texts;
}

QString withoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and appends the character after it unseen, so "A&&B" becomes "A&B" and
        // "&Save" becomes "Save". A lone "&" at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

QStringList pluginLines(const QStringList& lines)
{
    QStringList own;
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("r13host: ")))
            own << line;
    }
    return own;
}

const std::vector<PictureFault>& pictureFaults()
{
    // ASSERT_EQ returns only from the lambda it stands in, so a failed removal marks the test as
    // failed but the caller runs on.
    static const std::vector<PictureFault> faults = {
        {"missing", [](const NativePath& picture) { ASSERT_EQ(std::remove(picture.c_str()), 0); }},
        {"not a picture",
         [](const NativePath& picture) { TestTree::write(picture, "no picture here"); }},
        {"truncated",
         [](const NativePath& picture) {
             // Keeps the first 200 bytes. A picture no longer than that would be written back
             // whole, so this case needs larger files.
             TestTree::write(picture, TestTree::read(picture).substr(0, 200));
         }},
    };
    return faults;
}

VarnelHarness::VarnelHarness(TestTree& testTree, bool install)
    : tree(testTree), options(HostHarness::optionsFor(testTree))
{
    // The folder is set even when nothing is installed, so a test that installs Varnel itself
    // knows where it belongs.
    varnelFolder = install ? installVarnel(tree) : joinPath(tree.startupPlugins(), "Varnel");
    options.echoConsole = false;
}

HostHarness& VarnelHarness::harness()
{
    // Even a mere read such as lines() or seen() comes through here and builds the harness from
    // the options as they are at that moment.
    if (!harness_)
        harness_ = std::make_unique<HostHarness>(options);
    return *harness_;
}

DialogModel* VarnelHarness::open()
{
    QString error;
    if (!host().invokeCommand(kVarnelId, &error)) {
        ADD_FAILURE() << "the command did not run: " << error.toStdString();
        return nullptr;
    }
    DialogModel* top = host().dialogs().top();
    // A command that ran without leaving Varnel's dialog on top gives null and no failure, because
    // a test may expect just that.
    return top && top->pluginId == kVarnelId ? top : nullptr;
}

ListViewModel* VarnelHarness::view(int32_t listView)
{
    DialogModel* top = dialog();
    ListViewModel* found = top ? top->listView(listView) : nullptr;
    if (!found)
        ADD_FAILURE() << "no list view " << listView << " in an open dialog";
    return found;
}

QStringList VarnelHarness::rows(int32_t listView)
{
    QStringList texts;
    // The empty result for a missing view comes with a failure from view(), so a test expecting an
    // empty list can't pass by accident.
    if (ListViewModel* shown = view(listView)) {
        for (const ListViewModel::Row row : shown->rows())
            texts << row.text.toString();
    }
    return texts;
}

std::vector<int32_t> VarnelHarness::ids(int32_t listView)
{
    std::vector<int32_t> found;
    if (ListViewModel* shown = view(listView)) {
        for (const ListViewModel::Row row : shown->rows())
            found.push_back(row.id);
    }
    return found;
}

void VarnelHarness::select(int32_t listView, std::initializer_list<int> positions)
{
    select(listView, std::vector<int>(positions));
}

void VarnelHarness::select(int32_t listView, const std::vector<int>& positions)
{
    ListViewModel* shown = view(listView);
    if (!shown)
        return;
    // The view keeps its selection as row IDs, so positions are translated first. As this is a
    // set, a repeated position counts once and the order given is lost.
    std::set<int32_t> selected;
    for (int position : positions) {
        if (position >= shown->rowCount()) {
            ADD_FAILURE() << "list view " << listView << " has no row " << position;
            continue;
        }
        selected.insert(shown->rows()[static_cast<size_t>(position)].id);
    }
    shown->setSelectedIds(std::move(selected));
}

void VarnelHarness::send(int32_t id)
{
    DialogModel* top = dialog();
    if (!top) {
        ADD_FAILURE() << "no dialog is open to send " << id << " to";
        return;
    }
    host().dialogs().sendCommand(*top, id);
}

void VarnelHarness::answer(bool yes)
{
    host().boxes().scriptedAnswers().push_back(yes);
}

} // namespace r13::test
