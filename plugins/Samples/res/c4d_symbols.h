#ifndef C4D_SYMBOLS_H
#define C4D_SYMBOLS_H
// The samples' resource numbers: each sample's help text, by the symbol its build names.
enum { IDS_BEVEL_KIT_HELP = 1000, IDS_LIGHT_RIG_HELP = 1010, IDS_OLD_EXPORTER_HELP = 1020 };
#endif
