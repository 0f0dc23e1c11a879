#pragma once
// Input that reached the host while it was busy in a module. No event loop runs during such
// a call, so the window system keeps the user's clicks and keys queued, and Qt would handle
// them once the call returns: a click on a button the user made while the busy cursor
// showed would press it seconds later, in a dialog that has changed meanwhile. Instead, when
// the busy time ends, everything the user did until then is dropped.
//
// On X, the host sends itself a marker event through the X server, which queues it behind
// every input event the server had taken by then; until the marker comes back, keys,
// buttons, pointer motion and touches are dropped before Qt sees them. Elsewhere (off
// screen) there is no queue to drop.

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;

namespace r13 {

class StaleInput : public QAbstractNativeEventFilter {
public:
    StaleInput();
    ~StaleInput() override;
    StaleInput(const StaleInput&) = delete;
    StaleInput& operator=(const StaleInput&) = delete;

    // Drops the input the window system has queued for the host until now.
    void dropQueued();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The marker's window and kind, and the input extension's number, asked of the X server
    // the first time: most runs of the host are never busy.
    bool prepare();
    bool isInput(const void* event) const;

    xcb_connection_t* connection_ = nullptr;
    bool prepared_ = false;
    uint32_t markerWindow_ = 0;
    uint32_t markerAtom_ = 0;
    uint8_t inputExtension_ = 0; // 0: the server has no XInput 2, the core events carry all
    int markersOut_ = 0;         // sent and not yet come back: while any is out, input drops
};

} // namespace r13
