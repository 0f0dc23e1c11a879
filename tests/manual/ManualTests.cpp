// Varnel's manual: the Varnel.pdf that the build stages beside the module (where the Help
// menu opens it), the program that prints it from Markdown, and the rule that every label
// the dialog shows is documented in the manual's source, so that a renamed or added button
// or menu entry cannot go undocumented.

#include "varnel/VarnelFixture.h"

#include "core/DialogDescription.h"
#include "core/ResourceSet.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace r13::test {
namespace {

NativePath manualSource()
{
    return joinPath(sourceDir(), "plugins/Varnel/manual/Varnel.md");
}

NativePath stagedManual()
{
    return joinPath(parentPath(varnelModule()), "Varnel.pdf");
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// -- reading a PDF just far enough to count its pages --

// The page objects: dictionaries of type /Page (the page tree itself is /Pages).
int pageObjects(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++count;
    return count;
}

// The page count that the page tree announces; nothing when there is no page tree.
std::optional<int> pageTreeCount(const QByteArray& pdf)
{
    static const QRegularExpression tree(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"));
    const QRegularExpressionMatch match = tree.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// A PDF as a reader sees it: the header, the end marker, and agreeing page counts.
void expectPdfWithPages(const QByteArray& pdf, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << "no PDF header";
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF")) << "no end-of-file marker: the PDF was cut short";
    const std::optional<int> announced = pageTreeCount(pdf);
    ASSERT_TRUE(announced.has_value()) << "no page tree";
    EXPECT_EQ(*announced, pageObjects(pdf)) << "the page tree disagrees with the page objects";
    EXPECT_GT(pageObjects(pdf), 1);
}

// -- running the builder --

struct BuilderRun {
    int exitCode = -1;
    QString errors;
};

BuilderRun runBuilder(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(R13_MAKE_MANUAL), arguments);
    BuilderRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "make_manual did not end normally: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The lines make_manual wrote itself (Qt may add notes of its own on standard error).
QStringList builderLines(const QString& errors)
{
    return errors.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^make_manual: ")));
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// -- the labels the manual must document --

struct Label {
    std::string origin; // where the label comes from, for the failure message
    QString text;
};

// The English labels, as the dialog shows them (the mnemonics' "&" left out): the menu
// texts of the string table and the buttons of the dialog, read by the host's own loader.
std::vector<Label> dialogLabels()
{
    std::vector<Label> labels;
    const QMap<QString, QString> strings = varnelStrings("en");
    for (auto it = strings.begin(); it != strings.end(); ++it) {
        if (it.key().startsWith(QLatin1String("IDS_MENU_")))
            labels.push_back({"strings_en " + it.key().toStdString(), withoutMnemonic(it.value())});
    }

    QString error;
    const std::unique_ptr<ResourceSet> resources =
        ResourceSet::load(parentPath(varnelResources()), QStringLiteral("en"), &error);
    const std::shared_ptr<const DialogDescription> dialog = resources ? resources->dialog(DLG_VRN, &error) : nullptr;
    if (!dialog) {
        ADD_FAILURE() << error.toStdString();
        return labels;
    }
    for (const DialogDescription::Gadget& gadget : dialog->gadgets()) {
        if (gadget.kind == DialogDescription::Kind::Button)
            labels.push_back({"strings_en/dialogs/DLG_VRN.txt button " + gadget.symbol.toStdString(),
                              withoutMnemonic(gadget.caption)});
    }
    return labels;
}

// ---------------------------------------------------------------------------------------

TEST(VarnelManual, IsStagedBesideTheModuleAsAPdfOfSeveralPages)
{
    const QString path = QFile::decodeName(stagedManual().c_str());
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString() << " was not staged";
    expectPdfWithPages(readBytes(path), "the staged Varnel.pdf");
}

TEST(VarnelManual, DocumentsEveryButtonAndMenuLabelByName)
{
    const QString manual = QString::fromUtf8(readBytes(QFile::decodeName(manualSource().c_str())));
    ASSERT_FALSE(manual.isEmpty()) << "no manual source at " << manualSource();

    const std::vector<Label> labels = dialogLabels();
    ASSERT_FALSE(labels.empty());
    for (const Label& label : labels) {
        // Labels are set in bold, as the reader sees them on screen.
        const QString shown = QStringLiteral("**%1**").arg(label.text);
        EXPECT_TRUE(manual.contains(shown)) << label.origin << ": " << shown.toStdString() << " is not in the manual";
    }

    // The texts the manual quotes for the user to recognise.
    const QMap<QString, QString> strings = varnelStrings("en");
    for (const char* symbol : {"IDS_DIALOG_TITLE", "IDS_VRN_HELP"}) {
        const QString quoted = QStringLiteral("\"%1\"").arg(strings.value(QLatin1String(symbol)));
        EXPECT_TRUE(manual.contains(quoted)) << symbol << ": " << quoted.toStdString() << " is not in the manual";
    }
}

TEST(VarnelManualBuilder, PrintsMarkdownAsAPdfTitledByItsFirstHeading)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray markdown = "# Builder Check\n\nText before the sections.\n";
    for (int section = 1; section <= 12; ++section) {
        markdown += "\n## Section " + QByteArray::number(section) + "\n\n";
        for (int paragraph = 0; paragraph < 4; ++paragraph)
            markdown += "A paragraph long enough to wrap over more than one line of an A4 page, "
                        "so that a dozen sections of them need more than one page.\n\n";
    }
    const QString input = dir.filePath(QStringLiteral("check.md"));
    const QString output = dir.filePath(QStringLiteral("check.pdf"));
    ASSERT_TRUE(writeText(input, markdown));
    ASSERT_TRUE(writeText(output, "an older manual"));

    const BuilderRun run = runBuilder({input, output});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(builderLines(run.errors).isEmpty()) << run.errors.toStdString();
    const QByteArray pdf = readBytes(output);
    expectPdfWithPages(pdf, "the printed check.pdf");

    // PDF text strings are UTF-16 with a byte-order mark.
    QByteArray title("\xFE\xFF", 2);
    for (const QChar c : QStringLiteral("Builder Check")) {
        title += char(c.unicode() >> 8);
        title += char(c.unicode() & 0xFF);
    }
    EXPECT_TRUE(pdf.contains("/Title (" + title + ")")) << "the title is not the first heading";
    EXPECT_EQ(entries(dir.path()), QStringList({"check.md", "check.pdf"})) << "a temporary file was left behind";
}

// Every way the builder can fail: a clear line naming the file, a non-zero status, and no
// file written or destroyed.
TEST(VarnelManualBuilder, FailsClearlyAndWritesNothing)
{
    struct Case {
        const char* name;
        // Given the temporary folder, with "manual.md" and an older "old.pdf" in it: the
        // arguments, and the text the error line must hold.
        std::function<QStringList(const QString& dir)> arguments;
        std::function<QString(const QString& dir)> named;
        int exitCode;
    };
    const auto in = [](const QString& dir, const char* name) { return QDir(dir).filePath(QLatin1String(name)); };
    const std::vector<Case> cases = {
        {"missing input", [&](const QString& d) { return QStringList{in(d, "gone.md"), in(d, "old.pdf")}; },
         [&](const QString& d) { return "cannot read " + in(d, "gone.md"); }, 1},
        {"input is a folder", [&](const QString& d) { return QStringList{in(d, "folder"), in(d, "old.pdf")}; },
         [&](const QString& d) { return "cannot read " + in(d, "folder"); }, 1},
        {"output folder missing",
         [&](const QString& d) { return QStringList{in(d, "manual.md"), in(d, "none/Varnel.pdf")}; },
         [&](const QString& d) { return "cannot write " + in(d, "none/Varnel.pdf"); }, 1},
        {"output is a folder", [&](const QString& d) { return QStringList{in(d, "manual.md"), in(d, "folder")}; },
         [&](const QString& d) { return "cannot write " + in(d, "folder"); }, 1},
        {"no arguments", [](const QString&) { return QStringList(); },
         [](const QString&) { return QStringLiteral("usage: make_manual INPUT.md OUTPUT.pdf"); }, 2},
        {"output not given", [&](const QString& d) { return QStringList{in(d, "manual.md")}; },
         [](const QString&) { return QStringLiteral("usage: make_manual INPUT.md OUTPUT.pdf"); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeText(in(dir.path(), "manual.md"), "# Manual\n\nText.\n"));
        ASSERT_TRUE(writeText(in(dir.path(), "old.pdf"), "the previous manual"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QStringList before = entries(dir.path());

        const BuilderRun run = runBuilder(c.arguments(dir.path()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        const QStringList lines = builderLines(run.errors);
        ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
        EXPECT_TRUE(lines.front().startsWith("make_manual: " + c.named(dir.path()))) << lines.front().toStdString();

        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(readBytes(in(dir.path(), "old.pdf")), QByteArray("the previous manual"));
        EXPECT_TRUE(entries(in(dir.path(), "folder")).isEmpty());
    }
}

} // namespace
} // namespace r13::test
