// Long folder names in both list views: cut in their middle, the same way in both lists, so
// that names that differ only at their end stay apart; the tooltip gives the whole name.

#include "desktop/DesktopHarness.h"
#include "varnel/VarnelFixture.h"

#include <QImage>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace r13::test {
namespace {

const QString longStem =
    QStringLiteral("Procedural Terrain and Vegetation Generator Toolkit, Release ");

// The part of a row's drawing right of its middle: where a name cut at its end would look the
// same for two names that differ there. Clear of the focus frame at the edges.
QImage rightHalfOf(QListView& view, int row)
{
    const QImage drawn = view.viewport()->grab().toImage();
    QRect rect = view.visualRect(view.model()->index(row, 0)).intersected(view.viewport()->rect());
    rect.adjust(rect.width() / 2, 2, -3, -2);
    return drawn.copy(rect);
}

TEST(DesktopListElision, BothListsCutLongNamesInTheirMiddleAndShowThemWholeAsTooltips)
{
    TestTree tree;
    for (const char* end : {"Alpha", "Omega"}) {
        const std::string name = (longStem + end).toStdString();
        TestTree::write(joinPath(tree.userPlugins(), "Active " + name + "/tool.cdl64"));
        TestTree::write(joinPath(tree.userPlugins(), "Inactive " + name + "/tool.cdl64_DEACT"));
    }
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);

    const std::pair<int32_t, const char*> lists[] = {{IDC_ACTIVE_LIST, "Active "},
                                                     {IDC_INACTIVE_LIST, "Inactive "}};
    for (const auto& [gadget, prefix] : lists) {
        SCOPED_TRACE(prefix);
        const QStringList rows = desktop.shownRows(gadget);
        ASSERT_EQ(rows.size(), 2);
        QListView& view = *window->listView(gadget);
        view.clearFocus();
        view.selectionModel()->clear();
        DesktopHarness::settle();

        // Narrower than the names: each row is cut to the view's width, with no sideways scrolling.
        const QModelIndex first = view.model()->index(0, 0);
        ASSERT_LT(view.viewport()->width(), view.fontMetrics().horizontalAdvance(rows[0]))
            << "the names must be wider than the list for this test";
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
        EXPECT_LE(view.visualRect(first).right(), view.viewport()->rect().right());

        // Drawn, the two rows differ where the names do: at their end.
        const QImage alpha = rightHalfOf(view, 0), omega = rightHalfOf(view, 1);
        ASSERT_FALSE(alpha.isNull());
        EXPECT_NE(alpha, omega) << "both rows end alike: the names are cut at their end";

        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(view.model()->index(row, 0).data(Qt::ToolTipRole).toString(),
                      prefix + longStem + (row == 0 ? "Alpha" : "Omega"));
        }
    }
}

// One name in both lists, at every width of the dialog around the one where the layout gives
// the odd pixel to one list (660 px: 264 and 263): both lists cut it alike, so their rows
// show the same text, pixel for pixel, over the narrower row's width.
TEST(DesktopListElision, OneNameReadsAlikeInBothListsAtEveryWidth)
{
    TestTree tree;
    const std::string name = (longStem + "Omega").toStdString();
    TestTree::write(joinPath(joinPath(tree.startupPlugins(), name), "tool.cdl64"));
    TestTree::write(joinPath(joinPath(tree.userPlugins(), name), "tool.cdl64_DEACT"));
    DesktopHarness desktop(tree);
    DialogWindow* window = desktop.openVarnel();
    ASSERT_NE(window, nullptr);
    QListView& active = *window->listView(IDC_ACTIVE_LIST);
    QListView& inactive = *window->listView(IDC_INACTIVE_LIST);
    ASSERT_EQ(desktop.shownRows(IDC_ACTIVE_LIST), QStringList({QString::fromStdString(name)}));
    ASSERT_EQ(desktop.shownRows(IDC_INACTIVE_LIST), QStringList({QString::fromStdString(name)}));
    int unequalWidths = 0;
    for (int width = 650; width <= 671; ++width) {
        SCOPED_TRACE(width);
        window->resize(width, window->height());
        DesktopHarness::settle();
        ASSERT_EQ(window->width(), width);
        for (QListView* view : {&active, &inactive}) {
            view->clearFocus();
            view->selectionModel()->clear();
        }
        DesktopHarness::settle();
        const int common = std::min(active.viewport()->width(), inactive.viewport()->width());
        if (active.viewport()->width() != inactive.viewport()->width())
            ++unequalWidths;
        const auto row = [&](QListView& view) {
            const QImage drawn = view.viewport()->grab().toImage();
            QRect rect = view.visualRect(view.model()->index(0, 0));
            rect.setWidth(common);
            return drawn.copy(rect.adjusted(0, 2, -3, -2));
        };
        EXPECT_EQ(row(active), row(inactive))
            << "the lists are " << active.viewport()->width() << " and "
            << inactive.viewport()->width() << " px wide";
    }
    EXPECT_GT(unequalWidths, 0) << "no width gave the lists widths apart: nothing was shown";
}

} // namespace
} // namespace r13::test
