// The status line of a long call into a plug-in: the folders it counts are folders a
// person can count on the disk, each once, however often the plug-in reads it.

#include "desktop/DesktopHarness.h"

#include "core/files/FileOps.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace r13::test {
namespace {

// The folders the scan has read so far, and how often it read them.
struct Listings {
    std::set<std::string> folders;
    int listings = 0;
    r13_bool (*listerInit)(R13Lister*, const char*, int32_t, int32_t) = nullptr;
};
Listings listings;

// Each listing lasts past the interval at which the line is renewed, so that the line
// shows what the scan has done after each of them.
r13_bool slowListerInit(R13Lister* lister, const char* dir, int32_t length, int32_t flags)
{
    const r13_bool listed = listings.listerInit(lister, dir, length, flags);
    if (listed) {
        listings.folders.insert(std::string(dir, static_cast<size_t>(length)));
        ++listings.listings;
    }
    QThread::msleep(static_cast<unsigned long>(BusyClock::kProgressInterval.count()) + 20);
    return listed;
}

// Varnel's scan reads every folder twice, for its sub-folders and then for its files:
// the line never counts more folders than the scan has read, and comes to all of them.
TEST(DesktopCallProgress, TheLineCountsEachFolderTheScanReadOnce)
{
    TestTree tree;
    // Enough files in each folder that its listings take the host's clock to look at the
    // time more than once, so that the line is renewed during each listing's run.
    for (const char* name : {"A", "B", "C"}) {
        for (int file = 0; file < 40; ++file)
            TestTree::write(joinPath(tree.userPlugins(),
                                     std::string(name) + "/f" + std::to_string(file) + ".txt"));
        TestTree::write(joinPath(tree.userPlugins(), std::string(name) + "/" + name + ".cdl64"));
    }
    DesktopHarness desktop(tree);
    desktop.host().busy().setProgressDelay(std::chrono::milliseconds(0));
    listings = {};
    listings.listerInit = desktop.host().table().lister_init;
    desktop.host().table().lister_init = slowListerInit;

    struct Shown {
        int listed;   // as the line says
        int folders;  // read by then
        int listings; // made by then
    };
    std::vector<Shown> shown;
    const QRegularExpression form(QStringLiteral("listed ([\\d,]+) folders?$"));
    const QObject listening;
    QObject::connect(desktop.window().statusBar(), &QStatusBar::messageChanged, &listening,
                     [&](const QString& text) {
                         const QRegularExpressionMatch match = form.match(text);
                         if (match.hasMatch())
                             shown.push_back({match.captured(1).remove(',').toInt(),
                                              int(listings.folders.size()), listings.listings});
                     });
    ASSERT_NE(desktop.openVarnel(), nullptr);
    desktop.host().table().lister_init = listings.listerInit;

    ASSERT_GT(listings.listings, int(listings.folders.size())) << "no folder was read twice";
    ASSERT_FALSE(shown.empty()) << "the line never showed the scan's progress";
    // Other calls around the scan (the dialog's first messages) show their own, smaller
    // counts: the scan's is the largest.
    int most = 0;
    for (const Shown& s : shown) {
        SCOPED_TRACE(std::to_string(s.listings) + " listings of " + std::to_string(s.folders) +
                     " folders");
        EXPECT_LE(s.listed, s.folders) << "the line counts listings, not folders";
        most = std::max(most, s.listed);
    }
    EXPECT_EQ(most, int(listings.folders.size())) << "the line did not catch up with the scan";
}

} // namespace
} // namespace r13::test
