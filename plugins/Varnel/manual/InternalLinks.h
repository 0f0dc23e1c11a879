#pragma once
// Links within a PDF that Qt has written: Qt's PDF writer turns every anchor of a document
// into a link that opens a web address, so an anchor "#name" meant for a place in the same
// document opens nothing. This turns such links into links to a page of the document, by an
// update appended to the file as the PDF format provides for (the file's own objects stay
// as they are, and a reader takes the newer version of each object it finds again).

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

struct LinkTarget {
    int page = 0;  // counted from 0
    qreal top = 0; // the height on the page to show at the top, in points from its bottom
};

// The PDF with every link to "#NAME" that `targets` names leading to its target, and how
// many links were turned; nothing, with the reason in `error`, when the PDF is not laid out
// as Qt writes it.
std::optional<QByteArray> withInternalLinks(const QByteArray& pdf,
                                            const QMap<QString, LinkTarget>& targets, int* turned,
                                            QString* error);
