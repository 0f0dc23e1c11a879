#pragma once
// Builds a dialog's window from its Qt Designer description. The widgets named by a
// list-view or user-area symbol are made as the host's own kinds (a list view on a model
// of ours, a widget the plug-in draws), whatever class the description gives them;
// every other widget is made by Qt's own loader. The description's texts of the host's
// language go on the widgets once they are built.

#include "core/resources/DialogDescription.h"

#include <QUiLoader>

#include <map>

namespace r13 {

class Host;
class DialogModel;
class UserAreaWidget;

class GadgetLoader : public QUiLoader {
    Q_OBJECT
public:
    GadgetLoader(Host& host, DialogModel& dialog, QObject* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;

    // Puts the description's texts on the widgets of `top`, the widget load() built from
    // it. A text for a property its widget does not have is named on the console.
    void applyTexts(QWidget* top) const;

private:
    Host& host_;
    DialogModel& dialog_;
    std::map<QString, const DialogDescription::Gadget*> gadgetsBySymbol_;
};

} // namespace r13
