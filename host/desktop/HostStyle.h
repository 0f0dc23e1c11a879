#pragma once
// The desktop's look, the platform's own style with one change: a menu bar that has the
// keyboard (Alt pressed alone) shows its current title highlighted, as an open menu's title
// is. The style draws that title plain until a menu opens, so nothing showed that the next
// arrow or letter goes to the menu bar.

#include <QProxyStyle>

namespace r13 {

class HostStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    // Makes the application's style a HostStyle over the style it has, once.
    static void install();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace r13
