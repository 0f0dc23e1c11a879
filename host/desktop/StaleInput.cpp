/*
 * Counts the markers sent and not yet returned, and filters native events by that count.
 * dropQueued sends a marker and raises the count; nativeEventFilter swallows input while it is
 * above zero and lowers it as each marker arrives. The order of the X event queue does the rest:
 * input ahead of the marker is dropped, input behind it passes.
 */
#include "desktop/StaleInput.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace r13 {

namespace {

constexpr char kMarkerName[] = "_R13HOST_INPUT_MARK";

// The XInput 2 event types of a person's input (XI2.h): keys, buttons, motion and touches.
bool isInputEventType(uint16_t type)
{
    switch (type) {
    case 2:  // XI_KeyPress
    case 3:  // XI_KeyRelease
    case 4:  // XI_ButtonPress
    case 5:  // XI_ButtonRelease
    case 6:  // XI_Motion
    case 18: // XI_TouchBegin
    case 19: // XI_TouchUpdate
    case 20: // XI_TouchEnd
        return true;
    default:
        return false;
    }
}

} // namespace

StaleInput::StaleInput()
{
    // On a platform other than X11 the interface is null: connection_ stays null, no filter is
    // installed and dropQueued returns at once.
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        connection_ = x11->connection();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

StaleInput::~StaleInput()
{
    if (!connection_)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    if (markerWindow_) {
        xcb_destroy_window(connection_, markerWindow_);
        xcb_flush(connection_);
    }
}

bool StaleInput::prepare()
{
    if (prepared_)
        return markerWindow_ != 0;
    // Set before the first request, so a failure is not tried again: later calls find
    // markerWindow_ still 0 and return false.
    prepared_ = true;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(kMarkerName), kMarkerName),
        nullptr);
    if (!atom)
        return false;
    markerAtom_ = atom->atom;
    std::free(atom);

    const char extension[] = "XInputExtension";
    if (xcb_query_extension_reply_t* input = xcb_query_extension_reply(
            connection_, xcb_query_extension(connection_, std::strlen(extension), extension),
            nullptr)) {
        // XInput 2 events arrive as generic events that carry this opcode in their extension
        // field; isInput compares the two.
        if (input->present)
            inputExtension_ = input->major_opcode;
        std::free(input);
    }

    // A window of the host's own that is never shown: an event sent to it with no event
    // mask goes to the host alone.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (!screen)
        return false;
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    markerWindow_ = window;
    return true;
}

void StaleInput::dropQueued()
{
    if (!connection_ || !prepare())
        return;
    xcb_client_message_event_t marker;
    std::memset(&marker, 0, sizeof marker);
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = markerWindow_;
    marker.type = markerAtom_;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(connection_, 0, markerWindow_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&marker));
    // xcb buffers requests: unflushed, the marker would reach the server later and input made in
    // the meantime would be dropped too.
    xcb_flush(connection_);
    // A count, not a flag: after two calls in a row, input drops until the second marker is back.
    ++markersOut_;
}

bool StaleInput::isInput(const void* message) const
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client and is masked off to leave the type: a sent
    // client message arrives as 161, and 161 & 0x7f is 33.
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        return true;
    case XCB_GE_GENERIC: {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        return inputExtension_ != 0 && generic->extension == inputExtension_ &&
               isInputEventType(generic->event_type);
    }
    default:
        return false;
    }
}

bool StaleInput::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (markersOut_ == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window == markerWindow_ && client->type == markerAtom_) {
            --markersOut_;
            // True keeps the marker from Qt, which has no use for it.
            return true;
        }
        // Other client messages, such as a window manager's request to close, pass even while
        // input is dropped.
        return false;
    }
    return isInput(message);
}

} // namespace r13
