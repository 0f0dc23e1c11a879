#pragma once
// Keeps Qt's platform chatter off the host's output: a few messages Qt prints on its own
// behalf that tell the user nothing they could act on (Qt has already done what they describe,
// or the host tells the user itself). Every other message passes unchanged; the host's and the
// modules' own lines never go through Qt's message handler at all, they are the console's.

#include <QString>

namespace r13 {

// Whether this message of Qt's is one of that chatter.
bool isQtNoise(const QString& message);

// Installs the filter in front of the handler in place; call before the application is made.
void installQtNoiseFilter();

} // namespace r13
