#pragma once
// The frame a window manager draws around a window in its normal state, kept while the window
// is maximised: a maximised window's frame is another (openbox drops its border), and a normal
// place worked out from that frame would stand a pixel off each time the window is closed
// maximised and opened again.

#include <QMargins>
#include <QObject>

#include <optional>

class QWidget;

namespace r13 {

class NormalFrame : public QObject {
    Q_OBJECT
public:
    // Watches `window`, which owns it.
    explicit NormalFrame(QWidget* window);

    // The frame seen last while the window was shown in its normal state; none before.
    const std::optional<QMargins>& margins() const { return margins_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::optional<QMargins> margins_;
};

} // namespace r13
