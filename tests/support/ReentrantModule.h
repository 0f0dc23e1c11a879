#pragma once
// The test module that calls the host back from inside its callbacks (tests/modules/
// reentrant.cpp), as the tests that run the table of tests/cases/ReentrantCases.h meet it:
// its commands and gadgets, the row it is told to play through its environment, and the
// answers it printed for that row.

#include "cases/ReentrantCases.h"
#include "core/dialogs/DialogRegistry.h"
#include "support/TestTree.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace r13::test {

inline constexpr int32_t kReentrantOpenA = 1057500;
inline constexpr int32_t kReentrantOpenB = 1057501;
inline constexpr int32_t kReentrantArea = 11002;   // IDC_PROBE_AREA
inline constexpr int32_t kReentrantLeft = 11003;   // IDC_PROBE_LEFT
inline constexpr int32_t kReentrantButton = 11005; // IDC_PROBE_MOVE

// The module installed in the tree's user plug-in root, with its resources.
inline void installReentrantModule(const TestTree& tree)
{
    TestTree::installModule(joinPath(tree.userPlugins(), "Reentrant"), builtModule("reentrant"),
                            builtModuleResources("reentrant"));
}

// The dialog the module opened with this plug-in ID, or null when none is held.
inline DialogModel* reentrantDialog(DialogRegistry& dialogs, int32_t pluginId)
{
    for (const auto& dialog : dialogs) {
        if (dialog->pluginId == pluginId)
            return dialog.get();
    }
    return nullptr;
}

// The module's lines for the row's calls, as the table writes them.
inline QString reentrantAnswers(const QStringList& lines, const cases::Reentrant& row)
{
    const QString prefix = QStringLiteral("reentrant: %1 %2: ")
                               .arg(QLatin1String(row.callback), QLatin1String(row.action));
    QStringList answers;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            answers << line.mid(prefix.size());
    }
    return answers.join(QLatin1String("; "));
}

// A test of one row: the module reads the row's callback and call from R13_REENTRANT.
class ReentrantRow : public ::testing::TestWithParam<cases::Reentrant> {
protected:
    void SetUp() override
    {
        const cases::Reentrant& row = GetParam();
        ::setenv("R13_REENTRANT", (std::string(row.callback) + " " + row.action).c_str(), 1);
    }
    void TearDown() override { ::unsetenv("R13_REENTRANT"); }
};

} // namespace r13::test
