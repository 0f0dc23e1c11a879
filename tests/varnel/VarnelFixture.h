#pragma once
// Varnel in the real host core, in the test's own process, on a fresh plug-in tree: the
// built module installed as "Varnel" in the start-up root, and helpers to lay out plug-in
// folders, open the dialog, read and select rows and press gadgets.

#include "cases/VarnelIds.h"
#include "support/HostHarness.h"
#include "support/TestTree.h"

#include <QMap>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace r13::test {

// Varnel's own console lines.
inline const QString kLoaded = QStringLiteral("Varnel successfully loaded.");
inline const QString kRefused = QStringLiteral("Failed to register Varnel");
inline const QString kBlank = QStringLiteral(" ");
inline const QString kNoResources = QStringLiteral("Varnel: failed to load resource file.");
inline const QString kNoLayout = QStringLiteral("Varnel: could not load the resource file.");

// The built module and its resource folder in the sources.
NativePath varnelModule();
NativePath varnelResources();

// Installs Varnel as <start-up>/plugins/Varnel/ with its res folder; returns that folder.
NativePath installVarnel(const TestTree& tree);

// Writes an empty file `name` into `folder` for each name (folders made as needed).
void writeFiles(const NativePath& folder, std::initializer_list<const char*> names);

// The symbol that Varnel's res/c4d_symbols.h gives this number; empty when none does.
QString varnelSymbolName(int32_t id);

// Symbol -> text of every entry of Varnel's string table in `language` (the source's
// res/strings_<language>/strings.txt, read with the host's own parsers; no fallback).
QMap<QString, QString> varnelStrings(const char* language = "en");

// A menu or button text as a person reads it: without the "&" that marks its mnemonic
// ("&&" stands for one "&").
QString withoutMnemonic(const QString& text);

// The lines a plug-in printed: every line of the host's own begins with "r13host: ".
QStringList pluginLines(const QStringList& lines);

// The ways a picture file of the plug-in can be unusable.
struct PictureFault {
    const char* name;
    void (*spoil)(const NativePath& picture);
};
const std::vector<PictureFault>& pictureFaults();

class VarnelHarness {
public:
    // Installs Varnel into `tree` unless `install` is false (the test installs it itself).
    explicit VarnelHarness(TestTree& tree, bool install = true);

    TestTree& tree;
    NativePath varnelFolder;
    // The options the harness starts with (the tree's folders, English, no echo); a test
    // may change them before the harness is first used.
    HostOptions options;

    // Made on first use, so a test may change options or wrap table entries before.
    HostHarness& harness();
    Host& host() { return harness().host(); }
    R13HostTable& table() { return harness().table(); }
    // The boxes shown and the files opened so far.
    const SeenByUser& seen() { return harness().seen(); }

    void start() { harness().start(); }
    // Invokes the command; the open dialog, or null when none opened.
    DialogModel* open();
    DialogModel* dialog() { return host().dialogs().top(); }

    // The texts and item IDs of a list view's rows, in row order.
    QStringList rows(int32_t listView);
    std::vector<int32_t> ids(int32_t listView);
    // Selects rows by position.
    void select(int32_t listView, std::initializer_list<int> positions);
    void select(int32_t listView, const std::vector<int>& positions);
    // A button press or menu choice, as the front-end sends it.
    void send(int32_t id);
    // Queues the answer to the next question.
    void answer(bool yes);

    QStringList lines() { return harness().lines(); }
    int count(const QString& line) { return static_cast<int>(lines().count(line)); }

private:
    // The list view of the open dialog; a test failure and null when there is none.
    ListViewModel* view(int32_t listView);

    std::unique_ptr<HostHarness> harness_;
};

} // namespace r13::test
