#pragma once
// A plug-in dialog as drawn in Qt Designer: res/dialogs/<SYMBOL>.ui. The widgets whose
// object names are symbols of the plug-in's c4d_symbols.h are the dialog's gadgets, known to
// the plug-in by the symbols' numbers; the widget class gives a gadget's kind. Widgets named
// otherwise are layout (splitters, frames that only arrange) and are not gadgets. Both
// front-ends read this description; the desktop builds its window from `source()` and then
// puts `texts()` on its widgets.
//
// The texts a person reads (captions, button texts, tooltips) are kept per language beside
// the string tables (DialogTexts) and put on the description with applyTexts(): English
// first, then the language's, so a text the language lacks stays English.

#include "core/resources/DialogTexts.h"
#include "core/resources/SymbolTable.h"

#include <QByteArray>
#include <QRect>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace r13 {

class DialogDescription {
public:
    enum class Kind { Button, ListView, UserArea, Text, Group, Other };

    struct Gadget {
        QString symbol;
        int id = 0;
        Kind kind = Kind::Other;
        QString widgetClass;
        QString caption; // the `text` property, or else the `title` property
        QString toolTip; // the `toolTip` property
        QRect geometry;  // the `geometry` property; a null QRect when absent
    };

    // Files above this size are refused unread.
    static constexpr qsizetype kMaxFileSize = 4 * 1024 * 1024;

    // The description of `text`, or nothing with *error (when error is not null) set to
    // "<fileName>:<line>: <what is wrong>" ("<fileName>: file too large" has no line).
    static std::optional<DialogDescription> parse(const QByteArray& text, const QString& fileName,
                                                  const SymbolTable& symbols, QString* error);

    // The kind of a gadget of this widget class: QPushButton, QToolButton -> Button;
    // QListView, QListWidget, QTreeView, QTreeWidget -> ListView; QWidget, QFrame,
    // QOpenGLWidget -> UserArea; QLabel -> Text; QGroupBox -> Group; others -> Other.
    static Kind kindOfClass(const QString& widgetClass);

    // In document order.
    const std::vector<Gadget>& gadgets() const { return gadgets_; }
    // The gadget with this number, or null.
    const Gadget* gadget(int id) const;

    // The top widget: the dialog itself (never a gadget).
    const QString& topClass() const { return topClass_; }
    const QString& topName() const { return topName_; }
    // Its `geometry` property, the dialog's default size; a null QRect when absent.
    const QRect& geometry() const { return geometry_; }
    // Its `windowTitle` property; empty when absent.
    const QString& windowTitle() const { return windowTitle_; }

    // The file as read, for building the window with QUiLoader.
    const QByteArray& source() const { return source_; }

    // Whether a widget of the description (the dialog itself included) has this object name.
    bool hasWidget(const QString& objectName) const { return widgetNames_.contains(objectName); }

    // A text to put on a widget once the window is built.
    struct Text {
        QString object;
        QString property;
        QString text;
    };
    // The texts of every applyTexts() so far, each object and property once, the latest
    // text winning.
    const std::vector<Text>& texts() const { return texts_; }

    // Puts `texts` on the description: kept for the window, and taken into the gadgets'
    // captions and tooltips and the window title. False, leaving the description as it was,
    // when an entry names no widget of the description; *error (when not null) is then
    // "<texts' file>:<line>: <what is wrong>".
    bool applyTexts(const DialogTexts& texts, QString* error);

private:
    friend class DialogParser;

    bool hasText(const QString& object) const;

    std::vector<Gadget> gadgets_;
    QString topClass_;
    QString topName_;
    QRect geometry_;
    QString windowTitle_;
    QByteArray source_;
    QSet<QString> widgetNames_;
    std::vector<Text> texts_;
};

} // namespace r13
