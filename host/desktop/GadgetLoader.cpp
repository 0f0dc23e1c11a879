/*
 * Swaps the host's own widgets into a dialog while Qt's loader builds it, then fills in its texts.
 * The constructor indexes the description's gadgets by symbol, and createWidget looks each
 * widget's name up there as the loader asks for it. applyTexts runs after loading, because it
 * finds the finished widgets by object name.
 */
#include "desktop/GadgetLoader.h"

#include "core/dialogs/DialogModel.h"
#include "core/host/Host.h"
#include "desktop/UserAreaWidget.h"

#include <QListView>
#include <QMetaProperty>

namespace r13 {

GadgetLoader::GadgetLoader(Host& host, DialogModel& dialog, QObject* parent)
    : QUiLoader(parent), host_(host), dialog_(dialog)
{
    if (dialog.description) {
        // The map points into the description's own gadgets, so these must outlive the loader's
        // use of them; of two with one symbol, the later wins.
        for (const DialogDescription::Gadget& gadget : dialog.description->gadgets())
            gadgetsBySymbol_[gadget.symbol] = &gadget;
    }
}

QWidget* GadgetLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    const auto it = gadgetsBySymbol_.find(name);
    if (it != gadgetsBySymbol_.end() && parent) {
        const DialogDescription::Gadget& gadget = *it->second;
        QWidget* made = nullptr;
        if (gadget.kind == DialogDescription::Kind::ListView) {
            auto* view = new QListView(parent);
            view->setUniformItemSizes(true); // rows of one line: no per-row size query
            made = view;
        } else if (gadget.kind == DialogDescription::Kind::UserArea) {
            made = new UserAreaWidget(host_, dialog_, gadget.id, parent);
        }
        if (made) {
            made->setObjectName(name);
            return made;
        }
    }
    // Gadgets of other kinds, and a widget without a parent, get the class the description names.
    return QUiLoader::createWidget(className, parent, name);
}

void GadgetLoader::applyTexts(QWidget* top) const
{
    if (!dialog_.description || !top)
        return;
    for (const DialogDescription::Text& text : dialog_.description->texts()) {
        // findChild searches below `top` only, so `top` itself is compared first.
        QWidget* widget =
            text.object == top->objectName() ? top : top->findChild<QWidget*>(text.object);
        if (!widget)
            continue; // a widget the loader could not make; it said so itself
        const QByteArray property = text.property.toLatin1();
        // On an undeclared name setProperty would quietly add a dynamic property and show nothing.
        if (widget->metaObject()->indexOfProperty(property.constData()) < 0) {
            host_.console().print(
                QStringLiteral(
                    "r13host: %1 (%2) of \"%3\" has no property %4; its text is not shown")
                    .arg(text.object, QString::fromLatin1(widget->metaObject()->className()),
                         dialog_.description->topName(), text.property));
            continue;
        }
        widget->setProperty(property.constData(), text.text);
    }
}

} // namespace r13
