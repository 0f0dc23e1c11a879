#pragma once
// r13host's own icon, drawn rather than shipped: a dark tile with the host's name short,
// "r13", drawn at each size a window manager asks for, so it is sharp at every scale.

#include <QIcon>

namespace r13 {

class HostIcon {
public:
    static QIcon icon();
};

} // namespace r13
