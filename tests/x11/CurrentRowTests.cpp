// The current row of a list (where the keys move from) across the refill a move makes: the
// row with the same id where it is still there, else the row now at its place (Varnel's
// item ids are the rows' places; the desktop tests hold the rule for lasting ids). A person
// moves a folder with the button, goes back into the list by Tab, and goes on with an arrow
// key from where they were; the files the commit renames say where the arrow went.
#include "x11/ListSteps.h"
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include <QImage>

#include <ostream>

namespace r13::test {
namespace {

const ListStep kDeactivate{ListStep::Deactivate, -1, {}};
const ListStep kBackToTheList{ListStep::BackToTheList, -1, {}};

struct RefillCase {
    const char* name;
    std::vector<ListStep> steps;
    int currentAfterMove; // the row current, not selected, once back in the list
    QStringList renamed;  // the plug-in files the commit renames
};

// The active list: Bevel Kit, Hello, Hello2, Light Rig, PyTools.
const std::vector<RefillCase> kCases = {
    // Hello moves: the current row's id is gone, the row at its place (Hello2) is current,
    // and Down goes on to Light Rig.
    {"ByItsPlaceWhenItsRowWentAway",
     {click(1), kDeactivate, kBackToTheList, press({"Down"}), kDeactivate},
     1,
     {"startup/plugins/Hello/Hello.cdl64", "user/plugins/Light Rig/LightRig.cdl64"}},
    // PyTools, the last row, moves: the row now last (Light Rig) is current, and Up goes on
    // to Hello2.
    {"ByTheLastPlaceWhenTheLastRowWentAway",
     {click(4), kDeactivate, kBackToTheList, press({"Up"}), kDeactivate},
     3,
     {"user/plugins/PyTools/pytools.pyp", "user/plugins/Hello2/Hello2.cdl64"}},
};

const QStringList kActiveFiles = {
    "startup/plugins/Bevel Kit/BevelKit.cdl64", "startup/plugins/Hello/Hello.cdl64",
    "user/plugins/Hello2/Hello2.cdl64", "user/plugins/Light Rig/LightRig.cdl64",
    "user/plugins/PyTools/pytools.pyp"};

// Test names and failure messages name a case by its name.
void PrintTo(const RefillCase& value, std::ostream* out)
{
    *out << value.name;
}

class CurrentRowRefill : public RealDesktop, public ::testing::WithParamInterface<RefillCase> {
protected:
    // A row that is current but not selected reads as no selection: the screen inside it,
    // away from its name and its edges, is the list's own blank, as below its last row.
    void expectCurrentRowLooksUnselected(const QString& shot, int row)
    {
        const QImage screen(shot);
        ASSERT_FALSE(screen.isNull()) << shot.toStdString();
        const QPoint corner = session().geometry(dialog()).topLeft();
        const QRect area = twin().rowArea("IDC_ACTIVE_LIST", row).translated(corner);
        const QRect last = twin().rowArea("IDC_ACTIVE_LIST", 3).translated(corner);
        const QPoint inside(area.right() - 8, area.center().y());
        const QPoint blank(inside.x(), last.bottom() + 3 * last.height());
        EXPECT_EQ(screen.pixelColor(inside).name().toStdString(),
                  screen.pixelColor(blank).name().toStdString())
            << "row " << row << " is drawn as if selected (see " << shot.toStdString() << ")";
    }
};

TEST_P(CurrentRowRefill, TheNextKeyGoesOnFromTheCurrentRow)
{
    const RefillCase& chosen = GetParam();
    ASSERT_TRUE(startDesktop());
    ASSERT_NE(openVarnelByMouse(), 0u);
    // At first the list has the focus, with its first row current and nothing selected.
    expectCurrentRowLooksUnselected(keptScreenshot("opened"), 0);
    int moves = 0;
    for (const ListStep& step : chosen.steps) {
        switch (step.kind) {
        case ListStep::Click:
        case ListStep::Keys:
            runListStep(step);
            break;
        case ListStep::Deactivate:
            clickGadget("IDC_DEACTIVATE_SELECTED");
            ASSERT_TRUE(waitForStillWindows());
            keptScreenshot(QStringLiteral("after-move-%1").arg(++moves));
            break;
        case ListStep::BackToTheList: {
            QStringList tabs;
            for (int tab = twin().tabsBetween("IDC_DEACTIVATE_SELECTED", "IDC_ACTIVE_LIST");
                 tab > 0; --tab)
                tabs << "Tab";
            keysIn(dialog(), tabs);
            ASSERT_TRUE(waitForStillWindows());
            expectCurrentRowLooksUnselected(
                keptScreenshot(QStringLiteral("back-in-the-list-%1").arg(moves)),
                chosen.currentAfterMove);
            break;
        }
        }
    }
    ASSERT_TRUE(commitAnsweringYes());
    auto asChosen = [&] {
        for (const QString& file : kActiveFiles) {
            if (deactivated(file) != chosen.renamed.contains(file))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(asChosen)) << "the files on disk are not as chosen";
    for (const QString& file : kActiveFiles)
        EXPECT_EQ(deactivated(file), chosen.renamed.contains(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RealX, CurrentRowRefill, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefillCase>& instance) {
                             return instance.param.name;
                         });

} // namespace
} // namespace r13::test
