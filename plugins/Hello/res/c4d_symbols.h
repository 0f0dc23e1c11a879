#ifndef C4D_SYMBOLS_H
#define C4D_SYMBOLS_H
// Symbols of the Hello sample; the host reads this file at run time, the code includes it.
enum {
    IDS_HELLO_NAME = 10000,
    IDS_HELLO_HELP = 10010,
    IDS_HELLO2_NAME = 10020,
    IDS_HELLO2_HELP = 10030
};
#endif
