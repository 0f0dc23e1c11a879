#include "desktop/GadgetLoader.h"

#include "core/DialogModel.h"
#include "desktop/UserAreaWidget.h"

#include <QListView>

namespace r13 {

GadgetLoader::GadgetLoader(Host& host, DialogModel& dialog, QObject* parent)
    : QUiLoader(parent)
    , host_(host)
    , dialog_(dialog)
{
    if (dialog.description) {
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
    return QUiLoader::createWidget(className, parent, name);
}

} // namespace r13
