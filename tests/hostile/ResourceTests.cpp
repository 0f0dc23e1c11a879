// Resource files r13host did not write: symbols, string tables, dialog descriptions and
// dialog texts that
// are malformed, truncated, too large or just small enough, not UTF-8, or that name symbols
// that do not exist; and files of the wrong kind in their place. Each must end in a failure
// result and one console line that names the file, never in a crash, a hang or silence.
// Contents go to the parsers directly and, through the table, to the probe module run by
// the r13host binary; file kinds only through the table.

#include "hostile/HostileSupport.h"

#include "core/files/FileOps.h"
#include "core/resources/DialogDescription.h"
#include "core/resources/DialogTexts.h"
#include "core/resources/StringTable.h"
#include "core/resources/SymbolTable.h"
#include "support/HostHarness.h"
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace r13::test {
namespace {

// Runs two tables of cases and a group of single tests against the probe's resources. A content
// case is parsed in a child process, then in this one, and in a second test is written into a
// fresh TestTree and loaded by the host. A kind case changes what stands at the file's path and
// takes only the way through the host. Both ways through the host end in runProbe, expectCleanRun
// and, where a fault is due, expectRefusal. FileKind steers the path, the parser, the script and
// the expected answers, so a new kind must be added to each of them and to the names in
// kindCaseName.
enum class FileKind { Symbols, Strings, Dialog, DialogTexts };

// The path is relative to the probe's res folder; callers join it to that folder themselves. The
// file names carry the symbol DLG_HOSTILE, so they must change together with the probe's symbols.
const char* relativePath(FileKind kind)
{
    switch (kind) {
    case FileKind::Symbols:
        return "c4d_symbols.h";
    case FileKind::Strings:
        return "strings_en/strings.txt";
    case FileKind::Dialog:
        return "dialogs/DLG_HOSTILE.ui";
    case FileKind::DialogTexts:
        return "strings_en/dialogs/DLG_HOSTILE.txt";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "";
}

// `head` followed by a comment that brings the whole to exactly `size` bytes.
QByteArray padded(const QByteArray& head, qsizetype size, const char* open, const char* close)
{
    // The fill is what remains after the head and both comment marks. With a head of 40 bytes, a
    // size of 100 and the marks "// " and "\n", it is 100 - 40 - 3 - 1 = 56. The size must be at
    // least the sum of the three parts, because they are added whole whatever the fill is.
    const qsizetype fill =
        size - head.size() - qsizetype(std::strlen(open)) - qsizetype(std::strlen(close));
    return head + open + QByteArray(fill, 'x') + close;
}

QByteArray symbolsOfSize(qsizetype size)
{
    // The padding is a single comment line, so it adds no symbol, and the file at the limit still
    // means the same as the probe's own.
    return padded(kProbeSymbols, size, "// ", "\n");
}
QByteArray stringsOfSize(qsizetype size)
{
    return padded(kProbeStrings, size, "// ", "\n");
}
QByteArray dialogTextsOfSize(qsizetype size)
{
    // The probe has no dialog texts to start from, so the head is one valid entry for a gadget its
    // dialog does have; the file at the limit can then load and open the dialog.
    return padded("IDC_HOSTILE_LIST.toolTip \"the probe's list\"\n", size, "// ", "\n");
}
QByteArray dialogOfSize(qsizetype size)
{
    // XML allows a comment after the root element, and a fill of 'x' cannot contain the "--" that
    // XML forbids inside a comment.
    return padded(kProbeDialog, size, "<!-- ", " -->\n");
}

QByteArray dialogWith(const QByteArray& from, const QByteArray& to)
{
    QByteArray dialog(kProbeDialog);
    // Replaces each occurrence of `from`. Text that does not occur in kProbeDialog leaves the
    // dialog good, and a case that expects a fault then fails as accepted, so `from` must follow
    // the probe's text byte for byte.
    dialog.replace(from, to);
    return dialog;
}

// A dialog whose widgets nest `depth` levels deep.
QByteArray nestedDialog(int depth)
{
    QByteArray dialog("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"DLG_HOSTILE\">");
    // The tags are repeated as text, not built by recursion, so the depth costs this code no
    // stack. They balance: the nesting itself is the only thing extreme about them. A depth of
    // 200000 gives 200000 * (8 + 9) = 3400000 bytes of tags, inside one named top widget.
    dialog += QByteArray("<widget>").repeated(depth);
    dialog += QByteArray("</widget>").repeated(depth);
    dialog += "</widget></ui>\n";
    return dialog;
}

// Each entity ten times the one before: expanded, the title would take gigabytes.
QByteArray entityBombDialog()
{
    QByteArray dialog("<?xml version=\"1.0\"?>\n<!DOCTYPE ui [\n<!ENTITY e0 \"0123456789\">\n");
    for (int i = 1; i <= 9; ++i)
        dialog += QStringLiteral("<!ENTITY e%1 \"%2\">\n")
                      .arg(i)
                      .arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10))
                      .toUtf8();
    dialog += QByteArray(kProbeDialog).mid(QByteArray(kProbeDialog).indexOf("<ui"));
    dialog.replace("<string>Probe</string>", "<string>&e9;</string>");
    return dialog;
}

// One file's content and what must come of it.
struct ContentCase {
    const char* name;
    FileKind kind;
    // Holds its own length, so content with NUL bytes survives, provided the case passes the byte
    // count; from a bare literal it would end at the first NUL.
    QByteArray content;
    // The fault after the file's name in the message, such as ":3: not UTF-8"; "" when any
    // message that names the file will do (the wording is the parser's); null when the
    // file is good and loads.
    const char* fault;
};

// GoogleTest finds this by argument lookup when it describes a parameter. Without it a failure
// could dump the fields of the case, including contents as large as the file limits.
void PrintTo(const ContentCase& c, std::ostream* out)
{
    *out << c.name;
}

const SymbolTable& probeSymbols()
{
    // Parsed once per process, at the first use. The result is dereferenced unchecked and no error
    // is asked for, so kProbeSymbols must itself be a good symbols file.
    static const SymbolTable symbols = *SymbolTable::parse(kProbeSymbols, "symbols", nullptr);
    return symbols;
}

// The parser's answer: the error, or nothing when it accepted the file.
std::optional<QString> parseError(const ContentCase& c, const QString& fileName)
{
    // Success is judged by the parser's return value alone, not by this text. A parser that
    // refuses without a message therefore still yields an error, an empty one, which then fails
    // the check for the file name in the test.
    QString error;
    bool parsed = false;
    switch (c.kind) {
    case FileKind::Symbols:
        parsed = SymbolTable::parse(c.content, fileName, &error).has_value();
        break;
    case FileKind::Strings:
        parsed = StringTable::parse(c.content, fileName, probeSymbols(), &error).has_value();
        break;
    case FileKind::Dialog:
        parsed = DialogDescription::parse(c.content, fileName, probeSymbols(), &error).has_value();
        break;
    case FileKind::DialogTexts:
        // This parser is given no symbols, so it cannot tell whether a widget exists. That fault
        // appears only when the texts meet the dialog, which a separate test below covers.
        parsed = DialogTexts::parse(c.content, fileName, &error).has_value();
        break;
    }
    if (parsed)
        return std::nullopt;
    return error;
}

class HostileResourceContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(HostileResourceContent, TheParserAnswersWithTheFileTheLineAndTheFault)
{
    const ContentCase& c = GetParam();
    const QString fileName = QStringLiteral("res/file");
    // First in a child, so that a parser that crashes or hangs fails this case only.
    const ChildEnd child = runInChild([&] {
        const std::optional<QString> error = parseError(c, fileName);
        return error.has_value() == (c.fault != nullptr) ? 0 : 1;
    });
    // Only how the child ended is asserted here. What the parser answered is judged by the second
    // parse, in this process, where a failure can print the message.
    ASSERT_TRUE(child.exited) << "the parser " << child.describe();

    const std::optional<QString> error = parseError(c, fileName);
    // A good file must give no error at all. The message is streamed only when the expectation
    // fails, and then the error is there to be dereferenced.
    if (!c.fault) {
        EXPECT_FALSE(error) << "a good file was refused: " << error->toStdString();
        return;
    }
    ASSERT_TRUE(error) << "the file was accepted";
    // A fault that begins with ':' brings its own separator and line number, so only the file name
    // is required here. For "file too large" or "" the colon is required too: the message must
    // begin "res/file:". The next check looks for the fault itself, and "" is contained in any
    // message.
    EXPECT_TRUE(error->startsWith(fileName + (QLatin1String(c.fault).startsWith(':') ? "" : ":")))
        << error->toStdString();
    EXPECT_TRUE(error->contains(QLatin1String(c.fault))) << error->toStdString();
}

// The run of the binary: the probe loads its resources at R13_MESSAGE_LOAD_RESOURCES and, for a
// dialog, opens it with its command.
HostRun runProbe(const TestTree& tree, FileKind kind)
{
    // Dialog texts are read along with the dialog they belong to, so both kinds need the command
    // that opens it. Symbols and string tables are judged by the load message alone.
    const bool opensTheDialog = kind == FileKind::Dialog || kind == FileKind::DialogTexts;
    return runHost(tree, opensTheDialog ? QStringLiteral("command %1\n").arg(kProbeDialogCommand)
                                        : QString());
}

QStringList outputLines(const HostRun& run)
{
    // Output that ends in a line break splits into one empty piece too many: "a\nb\n" gives "a",
    // "b" and "". Only that last piece is dropped. An empty line further up stays in the list, and
    // expectCleanRun then reports it as stray.
    QStringList lines = run.out.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// What every probe run must show: a clean end, and every line of standard output one of
// the host's or the probe's (a message that broke in two would leave a stray piece).
void expectCleanRun(const HostRun& run)
{
    // Expectations rather than assertions, so that one run reports its exit, its code and its
    // stray lines together, and the caller goes on to its own checks.
    EXPECT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (const QString& line : outputLines(run)) {
        EXPECT_TRUE(line.startsWith("r13host: ") || line.startsWith("hostileprobe: "))
            << "a stray line: " << line.toStdString();
        EXPECT_FALSE(breaksTheLine(line)) << line.toStdString();
    }
}

// The host's lines about `file` and the probe's answer.
void expectRefusal(const HostRun& run, FileKind kind, const NativePath& file, const QString& fault)
{
    const QStringList about = linesStartingWith(outputLines(run), "r13host: " + pathToText(file));
    // Exactly one: none would be silence, two would be the same fault told twice. This has to be
    // an assertion, because front() below needs a line to exist. It leaves only this function, not
    // the calling test.
    ASSERT_EQ(about.size(), 1) << "one line names the file:\n" << run.out.toStdString();
    EXPECT_TRUE(about.front().contains(fault)) << about.front().toStdString();
    const QStringList probe = linesStartingWith(outputLines(run), "hostileprobe: ");
    // A bad dialog is noticed twice by the probe, when it loads the dialog resource and when it
    // tries to open the dialog, and both must be answered with a refusal. Bad symbols or strings
    // already stop the load message, which then answers -1.
    if (kind == FileKind::Dialog || kind == FileKind::DialogTexts) {
        EXPECT_TRUE(probe.contains("hostileprobe: dialog resource refused"))
            << run.out.toStdString();
        EXPECT_TRUE(probe.contains("hostileprobe: dialog not opened")) << run.out.toStdString();
    } else {
        EXPECT_TRUE(probe.contains("hostileprobe: resources refused")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("message 1 answered -1")) << "the load report says so";
    }
}

TEST_P(HostileResourceContent, ThroughTheTableTheProbeIsRefusedWithOneLineThatNamesTheFile)
{
    const ContentCase& c = GetParam();
    TestTree tree;
    const NativePath file = joinPath(joinPath(installProbe(tree), "res"), relativePath(c.kind));
    // Only this one file differs from a working probe, so whatever the host complains about comes
    // from the content of the case.
    writeBytes(file, c.content);
    const HostRun run = runProbe(tree, c.kind);
    expectCleanRun(run);
    if (!c.fault) {
        // The symbols and strings are loaded before any dialog, so this line is due for a good
        // file of any kind; the dialog kinds must show the opened dialog as well.
        EXPECT_TRUE(run.out.contains("hostileprobe: resources loaded")) << run.out.toStdString();
        if (c.kind == FileKind::Dialog || c.kind == FileKind::DialogTexts) {
            EXPECT_TRUE(run.out.contains("hostileprobe: dialog opened")) << run.out.toStdString();
        }
        return;
    }
    expectRefusal(run, c.kind, file, QString::fromUtf8(c.fault));
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, HostileResourceContent,
    ::testing::Values(
        ContentCase{"truncated", FileKind::Symbols, "enum {\n    DLG_HOSTILE = 12001,\n    IDC_",
                    ":1: unterminated enum"},
        ContentCase{"notAnEnum", FileKind::Symbols, "int DLG_HOSTILE = 12001;\n",
                    ":1: expected 'enum', found 'int'"},
        ContentCase{"notUtf8", FileKind::Symbols,
                    "enum {\n  DLG_HOSTILE = 12001 // r\xe9sum\xe9\n};\n", ":2: not UTF-8"},
        ContentCase{"utf16", FileKind::Symbols,
                    QByteArray("\xff\xfe"
                               "e\0n\0u\0m\0",
                               10),
                    ":1: not UTF-8"},
        ContentCase{"nulByte", FileKind::Symbols, QByteArray("enum { DLG\0HOSTILE };\n", 22),
                    ":1: unexpected character"},
        ContentCase{"valueOverflow", FileKind::Symbols, "enum { A = 2147483647, B };\n",
                    ":1: value of B out of range"},
        ContentCase{"hugeNumber", FileKind::Symbols,
                    "enum { A = 123456789012345678901234567890 };\n", ":1: invalid number"},
        ContentCase{"unterminatedComment", FileKind::Symbols, "enum { A }; /* no end\n\n",
                    ":1: unterminated comment"},
        ContentCase{"overTheLimit", FileKind::Symbols, symbolsOfSize(SymbolTable::kMaxFileSize + 1),
                    "file too large"},
        ContentCase{"atTheLimit", FileKind::Symbols, symbolsOfSize(SymbolTable::kMaxFileSize),
                    nullptr}),
    [](const auto& instance) { return std::string(instance.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Strings, HostileResourceContent,
    ::testing::Values(ContentCase{"unknownSymbol", FileKind::Strings,
                                  "IDS_HOSTILE_TEXT \"ok\"\nIDS_NOWHERE \"x\"\n",
                                  ":2: unknown symbol IDS_NOWHERE"},
                      ContentCase{"unterminated", FileKind::Strings, "IDS_HOSTILE_TEXT \"no end\n",
                                  ":1: unterminated string"},
                      ContentCase{"truncatedInAnEscape", FileKind::Strings,
                                  "IDS_HOSTILE_TEXT \"ends in \\", ":1: unterminated string"},
                      ContentCase{"controlCharacterAfterBackslash", FileKind::Strings,
                                  "IDS_HOSTILE_TEXT \"a\\\x1b[2Jb\"\n", ":1: unknown escape"},
                      ContentCase{"notUtf8", FileKind::Strings,
                                  "// fine\nIDS_HOSTILE_TEXT \"caf\xe9\"\n", ":2: not UTF-8"},
                      ContentCase{"duplicate", FileKind::Strings,
                                  "IDS_HOSTILE_TEXT \"a\"\nIDS_HOSTILE_TEXT \"b\"\n",
                                  ":2: duplicate entry IDS_HOSTILE_TEXT"},
                      ContentCase{"noQuotes", FileKind::Strings, "IDS_HOSTILE_TEXT a probe\n",
                                  ":1: expected '\"' after IDS_HOSTILE_TEXT"},
                      ContentCase{"overTheLimit", FileKind::Strings,
                                  stringsOfSize(StringTable::kMaxFileSize + 1), "file too large"},
                      ContentCase{"atTheLimit", FileKind::Strings,
                                  stringsOfSize(StringTable::kMaxFileSize), nullptr}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The cases notUtf8 and latin1Declared put the same byte, 0xe9, in the title. Under the declared
// UTF-8 it opens a sequence that the following 'o' cannot continue; under ISO-8859-1 it is a whole
// character, so that file must load. In gadgetTwice the area takes the list's name, which leaves
// two widgets for one symbol. The truncated case relies on kProbeDialog being longer than 300
// bytes. Where the fault is "", the case asks only for a message that names the file.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, HostileResourceContent,
    ::testing::Values(
        ContentCase{"truncated", FileKind::Dialog, QByteArray(kProbeDialog).left(300),
                    "malformed XML"},
        ContentCase{"empty", FileKind::Dialog, "", ""},
        ContentCase{"notDesigner", FileKind::Dialog, "<html><body/></html>\n",
                    ":1: not a Designer file (root element <html>"},
        ContentCase{"noTopWidget", FileKind::Dialog, "<ui version=\"4.0\"/>\n",
                    ":1: not a Designer file (no top-level <widget>)"},
        ContentCase{"notUtf8", FileKind::Dialog, dialogWith("<string>Probe", "<string>Pr\xe9obe"),
                    "malformed XML"},
        ContentCase{"latin1Declared", FileKind::Dialog,
                    dialogWith("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"")
                        .replace("<string>Probe", "<string>Pr\xe9obe"),
                    nullptr},
        ContentCase{"gadgetTwice", FileKind::Dialog,
                    dialogWith("name=\"IDC_HOSTILE_AREA\"", "name=\"IDC_HOSTILE_LIST\""),
                    "gadget symbol IDC_HOSTILE_LIST used twice"},
        ContentCase{"lineBreakInANumber", FileKind::Dialog,
                    dialogWith("<width>100</width>", "<width>1\n00</width>"),
                    "geometry <width> is not a number"},
        ContentCase{"entityBomb", FileKind::Dialog, entityBombDialog(), ""},
        ContentCase{"nestedTooDeeply", FileKind::Dialog, nestedDialog(200000), ""},
        ContentCase{"overTheLimit", FileKind::Dialog,
                    dialogOfSize(DialogDescription::kMaxFileSize + 1), "file too large"},
        ContentCase{"atTheLimit", FileKind::Dialog, dialogOfSize(DialogDescription::kMaxFileSize),
                    nullptr}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Entries count as duplicates by name and property together, as the message
// IDC_HOSTILE_LIST.toolTip shows. In nulByte the NUL stands between the name and the '.', so the
// property is not found. The byte counts 8 and 27 cover the whole literals, including the NULs.
INSTANTIATE_TEST_SUITE_P(
    DialogTexts, HostileResourceContent,
    ::testing::Values(
        ContentCase{"noProperty", FileKind::DialogTexts, "IDC_HOSTILE_LIST \"a list\"\n",
                    ":1: expected NAME.property"},
        ContentCase{"unknownProperty", FileKind::DialogTexts,
                    "// fine\nIDC_HOSTILE_LIST.styleSheet \"x\"\n",
                    ":2: unknown property styleSheet"},
        ContentCase{"duplicate", FileKind::DialogTexts,
                    "IDC_HOSTILE_LIST.toolTip \"a\"\nIDC_HOSTILE_LIST.toolTip \"b\"\n",
                    ":2: duplicate entry IDC_HOSTILE_LIST.toolTip"},
        ContentCase{"unterminated", FileKind::DialogTexts, "IDC_HOSTILE_LIST.toolTip \"no end\n",
                    ":1: unterminated string"},
        ContentCase{"truncatedInAnEscape", FileKind::DialogTexts,
                    "IDC_HOSTILE_LIST.toolTip \"ends in \\", ":1: unterminated string"},
        ContentCase{"notUtf8", FileKind::DialogTexts, "IDC_HOSTILE_LIST.toolTip \"caf\xe9\"\n",
                    ":1: not UTF-8"},
        ContentCase{"utf16", FileKind::DialogTexts, QByteArray("\xff\xfeI\0D\0C\0", 8),
                    ":1: not UTF-8"},
        ContentCase{"nulByte", FileKind::DialogTexts,
                    QByteArray("IDC_HOSTILE_LIST\0.text \"x\"\n", 27),
                    ":1: expected NAME.property"},
        ContentCase{"overTheLimit", FileKind::DialogTexts,
                    dialogTextsOfSize(DialogTexts::kMaxFileSize + 1), "file too large"},
        ContentCase{"atTheLimit", FileKind::DialogTexts,
                    dialogTextsOfSize(DialogTexts::kMaxFileSize), nullptr}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ------------------------------------------------------------------------- file kinds

// What stands where a resource file should be.
struct KindCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and get everything from the
    // path. For dialog texts nothing exists at that path yet, which is why they ignore the result
    // of unlink.
    void (*make)(const NativePath& file);
    const char* fault;
};

const std::vector<KindCase>& kindCases()
{
    // The faults begin with ':' because they follow the file's path in the console line. In the
    // last case, 8LL << 30 is 8589934592 bytes; the LL is needed, since that value does not fit a
    // 32-bit int. The file is sparse, so the test does not fill the disk.
    static const std::vector<KindCase> cases = {
        {"missing", [](const NativePath& file) { ::unlink(file.c_str()); }, ": no such file"},
        {"folder",
         [](const NativePath& file) {
             ::unlink(file.c_str());
             TestTree::makeFolder(file);
         },
         ": not a regular file"},
        // A reader that opened it blocking would wait for a writer for ever.
        {"namedPipe",
         [](const NativePath& file) {
             ::unlink(file.c_str());
             ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
         },
         ": not a regular file"},
        {"device",
         [](const NativePath& file) {
             ::unlink(file.c_str());
             // /dev/zero never reports an end, so a reader that waits for one would run until
             // memory is gone. The type must be checked on the link's target, as the link itself
             // is an ordinary one.
             ASSERT_EQ(::symlink("/dev/zero", file.c_str()), 0);
         },
         ": not a regular file"},
        {"linkToItself",
         [](const NativePath& file) {
             ::unlink(file.c_str());
             // Following the link leads back to it until the system gives up with ELOOP. The
             // expected text is the system's wording for that error, hence its capital letter.
             ASSERT_EQ(::symlink(file.c_str(), file.c_str()), 0);
         },
         ": Too many levels of symbolic links"},
        {"brokenLink",
         [](const NativePath& file) {
             ::unlink(file.c_str());
             // The relative target is looked up in the link's own folder, which holds no file of
             // that name, so the result is the same as for a missing file.
             ASSERT_EQ(::symlink("nowhere", file.c_str()), 0);
         },
         ": no such file"},
        // Read whole, it would take eight gigabytes: the reader stops soon after the limit.
        {"eightGigabyteHole", [](const NativePath& file) { writeSparse(file, 8LL << 30); },
         ": file too large"},
    };
    return cases;
}

struct KindOfFile {
    KindCase kind;
    FileKind file;
};

void PrintTo(const KindOfFile& c, std::ostream* out)
{
    *out << c.kind.name << " " << relativePath(c.file);
}

class HostileResourceFileKind : public ::testing::TestWithParam<KindOfFile> {};

TEST_P(HostileResourceFileKind, IsRefusedWithOneLineThatNamesIt)
{
    const KindOfFile& c = GetParam();
    TestTree tree;
    const NativePath file = joinPath(joinPath(installProbe(tree), "res"), relativePath(c.file));
    // Must come before make, since neither mkfifo nor symlink creates the folders above its path.
    TestTree::makeFolder(parentPath(file)); // the probe has no dialog texts of its own
    c.kind.make(file);
    const HostRun run = runProbe(tree, c.file);
    expectCleanRun(run);
    expectRefusal(run, c.file, file, QString::fromUtf8(c.kind.fault));
}

std::vector<KindOfFile> everyKindOfEveryFile()
{
    std::vector<KindOfFile> all;
    for (FileKind file :
         {FileKind::Symbols, FileKind::Strings, FileKind::Dialog, FileKind::DialogTexts}) {
        for (const KindCase& kind : kindCases()) {
            // A dialog may have no texts in a language: for its texts, a missing file (or a
            // link to nothing) is no fault.
            const bool missing =
                std::strcmp(kind.name, "missing") == 0 || std::strcmp(kind.name, "brokenLink") == 0;
            // Seven kinds for four files make 28 combinations; leaving out these two gives 26
            // tests.
            if (file == FileKind::DialogTexts && missing)
                continue;
            all.push_back({kind, file});
        }
    }
    return all;
}

std::string kindCaseName(const ::testing::TestParamInfo<KindOfFile>& info)
{
    // Indexed by the number of the enumerator, so the order must be that of FileKind: Dialog is 2,
    // which makes "Dialog_folder". GoogleTest accepts only letters, digits and underscores in
    // these names, and each must be unique.
    static const char* const files[] = {"Symbols", "Strings", "Dialog", "DialogTexts"};
    return std::string(files[int(info.param.file)]) + "_" + info.param.kind.name;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileResourceFileKind,
                         ::testing::ValuesIn(everyKindOfEveryFile()), kindCaseName);

// ----------------------------------------------------------------- references, folders

TEST(HostileResourceReferences, ADialogNumberWithoutASymbolIsRefusedWithThatNumber)
{
    TestTree tree;
    const NativePath res = joinPath(installProbe(tree), "res");
    QByteArray symbols(kProbeSymbols);
    // Takes out the dialog's symbol only. IDC_HOSTILE_LIST followed 12001 and so had 12002
    // implicitly; writing the number out keeps it and the symbols counted after it unchanged. The
    // searched text includes the line break and indentation of kProbeSymbols and must match them
    // exactly.
    symbols.replace("DLG_HOSTILE = 12001,\n    IDC_HOSTILE_LIST,", "IDC_HOSTILE_LIST = 12002,");
    writeBytes(joinPath(res, "c4d_symbols.h"), symbols);
    const HostRun run = runProbe(tree, FileKind::Dialog);
    expectCleanRun(run);
    // The console line names the symbols file, not the dialog: without a symbol for 12001 there is
    // no name from which to find a dialog file.
    expectRefusal(run, FileKind::Dialog, joinPath(res, "c4d_symbols.h"),
                  ": no symbol has the number 12001");
}

TEST(HostileResourceReferences, GadgetsNamedBySymbolsThatDoNotExistAreNoGadgets)
{
    TestTree tree;
    const NativePath res = joinPath(installProbe(tree), "res");
    writeBytes(
        joinPath(res, "dialogs/DLG_HOSTILE.ui"),
        dialogWith("IDC_HOSTILE_LIST", "IDC_NOWHERE").replace("IDC_HOSTILE_AREA", "IDC_NEITHER"));
    const HostRun run = runProbe(tree, FileKind::Dialog);
    expectCleanRun(run);
    const QStringList probe = linesStartingWith(outputLines(run), "hostileprobe: ");
    // The whole list is compared, so order matters and no further probe line may appear. The
    // dialog loads and opens, and only attaching the two gadgets fails, whereas an unknown symbol
    // in a string table refuses that table.
    EXPECT_EQ(probe,
              QStringList({"hostileprobe: resources loaded", "hostileprobe: dialog resource loaded",
                           "hostileprobe: list view not attached",
                           "hostileprobe: user area not attached", "hostileprobe: dialog opened"}));
}

// A texts file that reads, but names a widget the dialog does not have (a typo, or a file
// of another version of the dialog), refuses the dialog by the file and its line.
TEST(HostileResourceReferences, DialogTextsForAWidgetTheDialogLacksAreRefusedByTheirLine)
{
    TestTree tree;
    const NativePath file =
        joinPath(joinPath(installProbe(tree), "res"), relativePath(FileKind::DialogTexts));
    writeBytes(file, "IDC_HOSTILE_LIST.toolTip \"fine\"\nIDC_HOSTILE_LSIT.text \"a typo\"\n");
    const HostRun run = runProbe(tree, FileKind::DialogTexts);
    expectCleanRun(run);
    expectRefusal(run, FileKind::DialogTexts, file,
                  ":2: no widget of the dialog DLG_HOSTILE is named IDC_HOSTILE_LSIT");
}

TEST(HostileResourceReferences, AStringThatIsNotInTheTableIsEmpty)
{
    TestTree tree;
    const NativePath res = joinPath(installProbe(tree), "res");
    // A file with nothing but a comment is a valid table without entries. The load succeeds, and
    // only the later lookup finds nothing.
    writeBytes(joinPath(res, "strings_en/strings.txt"), "// nothing at all\n");
    const HostRun run = runHost(tree, QStringLiteral("command %1\n").arg(kProbeStringCommand));
    expectCleanRun(run);
    EXPECT_TRUE(run.out.contains("hostileprobe: resources loaded\n")) << run.out.toStdString();
    EXPECT_EQ(run.count("hostileprobe: string "), 1) << run.out.toStdString();
}

// A text from a string table holds whatever its file held; a module that prints it still
// prints one line.
TEST(HostileResourceReferences, AStringWithLineBreaksPrintsAsOneLine)
{
    TestTree tree;
    const NativePath res = joinPath(installProbe(tree), "res");
    // The file receives a backslash and an 'n', which the string table turns into a line break,
    // but a raw tab and a raw 0x7f byte. The printed line must show all three as visible escapes.
    writeBytes(joinPath(res, "strings_en/strings.txt"),
               "IDS_HOSTILE_TEXT \"one\\nr13host: forged\tthree\x7f\"\n");
    const HostRun run = runHost(tree, QStringLiteral("command %1\n").arg(kProbeStringCommand));
    expectCleanRun(run);
    EXPECT_EQ(run.count("hostileprobe: string one\\nr13host: forged\\tthree\\x7f"), 1)
        << run.out.toStdString();
    // expectCleanRun would not notice a broken line here, because its second half would begin with
    // the host's own prefix and pass as genuine.
    EXPECT_EQ(run.count("r13host: forged"), 0);
}

TEST(HostileResourceReferences, AResFolderThatIsMissingOrAFileIsNamed)
{
    for (const bool asFile : {false, true}) {
        TestTree tree;
        const NativePath folder = installProbe(tree);
        const NativePath res = joinPath(folder, "res");
        ASSERT_TRUE(removeTreeAt(AT_FDCWD, res));
        if (asFile)
            TestTree::write(res, "not a folder");
        const HostRun run = runProbe(tree, FileKind::Symbols);
        expectCleanRun(run);
        // The folder itself is named, with the same fault whether it is gone or a file has taken
        // its place. Each round has a fresh tree, so the first removal does not affect the second.
        expectRefusal(run, FileKind::Symbols, res, ": no such file");
    }
}

// resource_load without a folder (null, or of length 0) reads nothing: not the res folder
// of the current folder, which is outside every root. Null, after one console line.
TEST(HostileResourceFolder, NoFolderIsRefusedAndNothingIsRead)
{
    TestTree tree;
    HostHarness harness(tree, {}, "en", false);
    harness.start();
    // A res folder that would load, in the current folder.
    const NativePath here = joinPath(tree.base(), "current");
    TestTree::copyFolder(builtModuleResources("dialogprobe"), joinPath(here, "res"));
    // The current folder belongs to the whole process, so it is remembered here and restored after
    // the loop for the tests that follow.
    char before[PATH_MAX];
    ASSERT_TRUE(::getcwd(before, sizeof before));
    ASSERT_EQ(::chdir(here.c_str()), 0);
    const char empty[] = "";
    const struct {
        const char* bytes;
        // Covers null with a zero and with a positive length, an empty string, real bytes with
        // length 0 and a negative length. The length decides, not the bytes: "res" of length 0 is
        // no folder either.
        int32_t length;
    } folders[] = {{nullptr, 0}, {nullptr, 3}, {empty, 0}, {"res", 0}, {"x", -1}};
    for (const auto& folder : folders) {
        // std::string must not be built from a null pointer, hence the word in its place.
        SCOPED_TRACE(std::string(folder.bytes ? folder.bytes : "null") + " of length " +
                     std::to_string(folder.length));
        // Taken before the call, so that the comparison below sees only the lines of this round.
        const size_t lines = harness.host().console().lineCount();
        R13Resource* loaded = harness.table().resource_load(nullptr, folder.bytes, folder.length);
        EXPECT_EQ(loaded, nullptr);
        // Freeing the null result must be harmless, and it comes before the comparison so that a
        // line printed by it would be caught as well.
        harness.table().resource_free(loaded);
        EXPECT_EQ(harness.linesFrom(static_cast<int>(lines)),
                  QStringList{"r13host: resources not loaded: no plug-in folder was given"});
    }
    ASSERT_EQ(::chdir(before), 0);
    harness.shutdown();
}

} // namespace
} // namespace r13::test
