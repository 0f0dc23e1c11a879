// Fuzzes the reader of a plug-in's dialog descriptions, res/dialogs/<SYMBOL>.ui
// (DialogDescription::parse), with symbols that vary too: the input is a symbols file, the
// separator line and the description (FuzzSupport.h).

#include "FuzzSupport.h"

#include "core/resources/DialogDescription.h"

#include <QSet>

using r13::DialogDescription;
using r13::SymbolTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const r13fuzz::TwoFiles files = r13fuzz::splitInput(r13fuzz::bytesOf(data, size));
    const SymbolTable symbols = r13fuzz::symbolsFor(files);
    const QString fileName = QStringLiteral("DLG.ui");
    QString error;
    const std::optional<DialogDescription> dialog =
        DialogDescription::parse(files.other, fileName, symbols, &error);
    if (!dialog) {
        r13fuzz::expectParseError(error, fileName, r13fuzz::lineCount(files.other, true));
        return 0;
    }

    // Every gadget is a symbol of the plug-in with that symbol's number, found by its
    // number, of the kind its class gives; no symbol and no number twice.
    R13_FUZZ_EXPECT(dialog->source() == files.other,
                    QStringLiteral("the source is not the file as read"));
    QSet<QString> names;
    QSet<int> numbers;
    for (const DialogDescription::Gadget& gadget : dialog->gadgets()) {
        R13_FUZZ_EXPECT(symbols.value(gadget.symbol) == gadget.id,
                        QStringLiteral("gadget %1 has number %2, not its symbol's")
                            .arg(gadget.symbol)
                            .arg(gadget.id));
        R13_FUZZ_EXPECT(dialog->gadget(gadget.id) == &gadget,
                        QStringLiteral("gadget(%1) finds another").arg(gadget.id));
        R13_FUZZ_EXPECT(gadget.kind == DialogDescription::kindOfClass(gadget.widgetClass),
                        QStringLiteral("gadget %1 is not of its class's kind").arg(gadget.symbol));
        R13_FUZZ_EXPECT(!names.contains(gadget.symbol) && !numbers.contains(gadget.id),
                        QStringLiteral("gadget %1 twice").arg(gadget.symbol));
        names.insert(gadget.symbol);
        numbers.insert(gadget.id);
    }
    return 0;
}
