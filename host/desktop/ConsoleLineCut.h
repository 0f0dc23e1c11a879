#pragma once
// How the console panel shows a line wider than itself. A line of the host is mostly a
// word or two that say what happened, a path, and what follows the path (the target, the
// reason, the time taken): the path is cut from its start, keeping its last folders and its
// file name, and the words before it and everything after it stay whole, since lines about
// neighbouring files differ in the last folders and the reason is what a person looks for.
// A line without a path is cut at its end, keeping its start whole.

#include <QFontMetrics>
#include <QString>

namespace r13 {

// The line as it fits in `width` pixels of `metrics`' font: the line itself when it fits.
QString cutConsoleLine(const QString& line, const QFontMetrics& metrics, int width);

} // namespace r13
