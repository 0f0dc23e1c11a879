#include "desktop/HostStyle.h"

#include <QApplication>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace r13 {

void HostStyle::install()
{
    if (!qobject_cast<HostStyle*>(QApplication::style()))
        QApplication::setStyle(new HostStyle); // the application owns it
}

void HostStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && (item->state & State_Selected) &&
        !(item->state & State_Sunken) && widget && widget->hasFocus()) {
        // The menu bar has the focus only while the keyboard is in it (a pointer over a
        // title does not give it the focus): its current title is drawn as chosen.
        QStyleOptionMenuItem chosen = *item;
        chosen.state |= State_Sunken;
        QProxyStyle::drawControl(element, &chosen, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace r13
