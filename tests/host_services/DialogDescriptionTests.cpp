#include "core/resources/DialogDescription.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace r13::test {
namespace {

using r13::DialogDescription;
using r13::SymbolTable;
using Kind = DialogDescription::Kind;

// The values count on from DLG_VRN = 10001, so IDC_BANNER is 10002 and IDC_OTHER is 10007.
// IDC_SPARE is set back to 10003, which IDC_ACTIVE already has; the case of two gadgets with one
// number depends on that pair, so the symbol parser has to accept it and leave the clash to the
// dialog parser.
SymbolTable symbols()
{
    QString error;
    std::optional<SymbolTable> table =
        SymbolTable::parse("enum { DLG_VRN = 10001, IDC_BANNER, IDC_ACTIVE, IDC_DEACTIVATE, "
                           "IDC_GROUP, IDC_LABEL, IDC_OTHER,"
                           " IDC_SPARE = 10003 };",
                           QStringLiteral("s.h"), &error);
    // An ASSERT macro returns without a value and so cannot stand in a function with a result. A
    // failed parse is recorded here, and the caller goes on with an empty table.
    EXPECT_TRUE(table) << error.toStdString();
    return table ? *table : SymbolTable();
}

// IDC_GROUP holds two more gadgets in a layout of its own, so the reader has to descend below the
// first level to find them. The widget layoutHelper has a name that symbols() does not define, and
// the spacer is not a widget: neither may turn up as a gadget. Two captions are written with
// character references, which must arrive decoded.
const char kGood[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>DLG_VRN</class>
 <widget class="QDialog" name="DLG_VRN">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>640</width><height>480</height></rect>
  </property>
  <property name="windowTitle">
   <string>Plug-in manager</string>
  </property>
  <layout class="QVBoxLayout" name="verticalLayout">
   <property name="spacing"><number>6</number></property>
   <item>
    <widget class="QFrame" name="IDC_BANNER">
     <property name="minimumSize"><size><width>600</width><height>80</height></size></property>
    </widget>
   </item>
   <item>
    <widget class="QGroupBox" name="IDC_GROUP">
     <property name="title"><string>Active</string></property>
     <layout class="QHBoxLayout" name="inner">
      <item>
       <widget class="QTreeWidget" name="IDC_ACTIVE">
        <property name="geometry"><rect><x>10</x><y>20</y><width>300</width><height>200</height></rect></property>
       </widget>
      </item>
      <item>
       <widget class="QPushButton" name="IDC_DEACTIVATE">
        <property name="text"><string>&gt;&gt; Deactivate</string></property>
       </widget>
      </item>
      <item>
       <spacer name="spacer">
        <property name="orientation"><enum>Qt::Vertical</enum></property>
       </spacer>
      </item>
     </layout>
    </widget>
   </item>
   <item>
    <widget class="QLabel" name="IDC_LABEL"><property name="text"><string>Caf&#233;</string></property></widget>
   </item>
   <item>
    <widget class="QLineEdit" name="IDC_OTHER"/>
   </item>
   <item>
    <widget class="QWidget" name="layoutHelper"/>
   </item>
  </layout>
 </widget>
 <resources/>
 <connections/>
</ui>
)";

TEST(DialogDescription, ReadsGadgetsNamedBySymbols)
{
    QString error;
    const std::optional<DialogDescription> dialog =
        DialogDescription::parse(kGood, QStringLiteral("DLG_VRN.ui"), symbols(), &error);
    ASSERT_TRUE(dialog) << error.toStdString();
    EXPECT_EQ(dialog->topClass(), QStringLiteral("QDialog"));
    EXPECT_EQ(dialog->topName(), QStringLiteral("DLG_VRN"));
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Plug-in manager"));
    // The description keeps the input bytes as they came, next to what it read from them.
    EXPECT_EQ(dialog->source(), QByteArray(kGood));

    struct Expected {
        const char* symbol;
        int id;
        Kind kind;
        const char* widgetClass;
        QString caption;
        QRect geometry;
    };
    // Rows stand in document order, a container before its contents: IDC_GROUP comes before
    // IDC_ACTIVE although its number is higher. A gadget without a geometry property has a null
    // QRect, and a group box's title counts as its caption.
    const Expected expected[] = {
        {"IDC_BANNER", 10002, Kind::UserArea, "QFrame", QString(), QRect()},
        {"IDC_GROUP", 10005, Kind::Group, "QGroupBox", QStringLiteral("Active"), QRect()},
        {"IDC_ACTIVE", 10003, Kind::ListView, "QTreeWidget", QString(), QRect(10, 20, 300, 200)},
        {"IDC_DEACTIVATE", 10004, Kind::Button, "QPushButton", QStringLiteral(">> Deactivate"),
         QRect()},
        {"IDC_LABEL", 10006, Kind::Text, "QLabel", QString::fromUtf8("Caf\xc3\xa9"), QRect()},
        {"IDC_OTHER", 10007, Kind::Other, "QLineEdit", QString(), QRect()},
    };
    // The loop below indexes gadgets() by position, so a wrong count has to end the test here.
    ASSERT_EQ(dialog->gadgets().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const DialogDescription::Gadget& g = dialog->gadgets()[i];
        SCOPED_TRACE(expected[i].symbol);
        EXPECT_EQ(g.symbol, QString::fromLatin1(expected[i].symbol));
        EXPECT_EQ(g.id, expected[i].id);
        EXPECT_EQ(g.kind, expected[i].kind);
        EXPECT_EQ(g.widgetClass, QString::fromLatin1(expected[i].widgetClass));
        EXPECT_EQ(g.caption, expected[i].caption);
        EXPECT_EQ(g.geometry, expected[i].geometry);
        // Addresses are compared, not values: the lookup by id must return the very element of
        // gadgets() and not a copy.
        EXPECT_EQ(dialog->gadget(expected[i].id), &g);
    }
    EXPECT_EQ(dialog->gadget(10001), nullptr) << "the dialog itself is no gadget";
    EXPECT_EQ(dialog->gadget(4711), nullptr);
}

TEST(DialogDescription, KindOfEachWidgetClass)
{
    // The class name is matched exactly, so the lower-case qpushbutton falls to Other, as does a
    // class without a kind of its own such as QCheckBox.
    const std::pair<const char*, Kind> cases[] = {
        {"QPushButton", Kind::Button},     {"QToolButton", Kind::Button},
        {"QListView", Kind::ListView},     {"QListWidget", Kind::ListView},
        {"QTreeView", Kind::ListView},     {"QTreeWidget", Kind::ListView},
        {"QWidget", Kind::UserArea},       {"QFrame", Kind::UserArea},
        {"QOpenGLWidget", Kind::UserArea}, {"QLabel", Kind::Text},
        {"QGroupBox", Kind::Group},        {"QCheckBox", Kind::Other},
        {"qpushbutton", Kind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogDescription::kindOfClass(QString::fromLatin1(c.first)), c.second)
            << c.first;
}

struct BadCase {
    const char* text;
    const char* error; // the whole message for file "d.ui", or its start when it ends in '*'
};

TEST(DialogDescription, ErrorsNameFileLineAndFault)
{
    const BadCase cases[] = {
        {"<ui>\n <widget class=\"QDialog\" name=\"DLG_VRN\">\n  <widget class=\"QPushButton\" "
         "name=\"IDC_OTHER\">\n </widget>\n</ui>",
         "d.ui:5: malformed XML: *"},
        {"<ui>\n <widget class=\"QDialog\"\n", "d.ui:3: malformed XML: *"},
        {"", "d.ui:1: malformed XML: *"},
        {"<?xml version=\"1.0\"?>\n<html><body/></html>",
         "d.ui:2: not a Designer file (root element <html>, expected <ui>)"},
        {"<ui version=\"4.0\">\n <class>X</class>\n</ui>",
         "d.ui:3: not a Designer file (no top-level <widget>)"},
        {"<ui>\n<widget class=\"QDialog\" name=\"DLG_VRN\">\n <widget class=\"QPushButton\" "
         "name=\"IDC_OTHER\"/>\n"
         " <widget class=\"QLabel\" name=\"IDC_OTHER\"/>\n</widget>\n</ui>",
         "d.ui:4: gadget symbol IDC_OTHER used twice (first on line 3)"},
        {"<ui>\n<widget class=\"QDialog\" name=\"DLG_VRN\">\n <widget class=\"QTreeView\" "
         "name=\"IDC_ACTIVE\"/>\n"
         " <widget class=\"QTreeView\" name=\"IDC_SPARE\"/>\n</widget>\n</ui>",
         "d.ui:4: gadget IDC_SPARE has the same number 10003 as IDC_ACTIVE"},
        {"<ui>\n<widget class=\"QDialog\" name=\"DLG_VRN\">\n <property name=\"geometry\"><rect>\n"
         "  <x>0</x><y>0</y>\n  "
         "<width>wide</width><height>1</height></rect></property>\n</widget>\n</ui>",
         "d.ui:5: geometry <width> is not a number: 'wide'"},
        // Text quoted from the file stays on the message's one line.
        {"<ui>\n<widget class=\"QDialog\" name=\"DLG_VRN\">\n <property name=\"geometry\"><rect>\n"
         "  <x>1\n2</x></rect></property>\n</widget>\n</ui>",
         "d.ui:4: geometry <x> is not a number: '1U+000A2'"},
        {"<?x\v\n?>", "d.ui:2: malformed XML: *"},
        // Cut short inside a declaration, where Qt's reader counts a line past the end: the
        // message names the file's last line.
        {"<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n <cli><!ENTITY\n",
         "d.ui:4: malformed XML: *"},
    };
    const SymbolTable table = symbols();
    for (const BadCase& c : cases) {
        QString error;
        EXPECT_FALSE(DialogDescription::parse(c.text, QStringLiteral("d.ui"), table, &error))
            << c.text;
        EXPECT_FALSE(error.contains(u'\n') || error.contains(u'\v'))
            << "not one line: " << error.toStdString();
        std::string expected = c.error;
        if (!expected.empty() && expected.back() == '*') {
            expected.pop_back();
            EXPECT_EQ(error.toStdString().substr(0, expected.size()), expected) << c.text;
            EXPECT_GT(error.size(), static_cast<qsizetype>(expected.size()))
                << "the reader says what is wrong";
        } else {
            EXPECT_EQ(error.toStdString(), expected) << c.text;
        }
    }
}

// The reader walks the elements recursively: nesting deeper than any dialog is refused
// rather than allowed to run the stack out, and nesting that dialogs use still reads.
TEST(DialogDescription, RefusesNestingDeeperThanAnyDialog)
{
    struct NestingCase {
        int depth;
        bool reads;
    };
    // The ui and widget elements add two levels, so 200 becomes 202, below the limit of 256. The
    // other depth takes 500000 * 7 = 3.5 million bytes of tags, which is still less than four
    // mebibytes.
    for (const NestingCase& c : {NestingCase{200, true}, NestingCase{500000, false}}) {
        QByteArray text("<ui>\n<widget class=\"QDialog\" name=\"DLG_VRN\">\n");
        text += QByteArray("<a>").repeated(c.depth) + "\n" + QByteArray("</a>").repeated(c.depth);
        text += "\n</widget>\n</ui>\n";
        ASSERT_LE(text.size(), DialogDescription::kMaxFileSize)
            << "under the size limit, so the depth is what counts";
        QString error;
        const auto dialog =
            DialogDescription::parse(text, QStringLiteral("d.ui"), symbols(), &error);
        EXPECT_EQ(dialog.has_value(), c.reads) << c.depth << ": " << error.toStdString();
        if (!c.reads) {
            EXPECT_EQ(error.toStdString(), "d.ui:3: elements nested more than 256 deep");
        }
    }
}

TEST(DialogDescription, RefusesFilesOverFourMebibytes)
{
    // Spaces after the root element are legal XML, so the size is the one thing wrong with this
    // otherwise good file. It exceeds the limit by the length of kGood.
    QByteArray text(kGood);
    text.append(QByteArray(DialogDescription::kMaxFileSize, ' '));
    QString error;
    EXPECT_FALSE(DialogDescription::parse(text, QStringLiteral("big.ui"), symbols(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("big.ui: file too large"))) << error.toStdString();
}

} // namespace
} // namespace r13::test
