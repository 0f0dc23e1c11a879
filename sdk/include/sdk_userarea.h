/*
 * sdk_userarea.h - GeUserArea, a gadget that the plug-in paints itself.
 *
 * The host reaches the virtual operations through the SDK's callbacks
 * (R13UserAreaCallbacks), which catch every exception. Of them the host calls: init
 * (Init, then InitValues; the SDK answers TRUE whatever they return), draw (DrawMsg,
 * which calls Draw unless overridden) and sized (Sized). GetMinSize, InputEvent,
 * CoreMessage, Timer and Message have no callback: a plug-in may override them, but
 * r13host never calls them.
 */
#ifndef SDK_USERAREA_H
#define SDK_USERAREA_H

#include "sdk_bitmap.h"
#include "sdk_container.h"
#include "sdk_memory.h"
#include "sdk_types.h"

/* How GeUserArea::DrawBitmap scales (the host table's user_area_draw_bitmap mode); r13host
 * smooths every drawing alike. */
enum DRAWBITMAP {
    DRAWBITMAP_0 = R13_DRAW_PLAIN,      /* no smoothing asked for */
    DRAWBITMAP_SMOOTH = R13_DRAW_SMOOTH /* smoothed when scaled */
};

class GeUserArea : public HostAllocated {
public:
    GeUserArea();
    GeUserArea(const GeUserArea&) = delete;
    GeUserArea& operator=(const GeUserArea&) = delete;

    /* Virtual operations. */
    /* Unbinds the area from the host, so no callback reaches it afterwards. */
    virtual ~GeUserArea();
    /* The dialog that holds the area opened (init), after its InitValues. The answer is
     * not looked at. Default TRUE. */
    virtual Bool Init();
    /* Called right after Init. The answer is not looked at. Default TRUE. */
    virtual Bool InitValues();
    /* Not called by r13host, which sizes the area by the dialog's description. A host
     * would ask it when it lays out the dialog: TRUE and the least width and height the
     * area needs in w and h; FALSE (the default) when it has none. */
    virtual Bool GetMinSize(LONG& w, LONG& h);
    /* The area's size changed to w by h pixels (sized). Default: nothing. */
    virtual void Sized(LONG w, LONG h);
    /* Paints the region (x1, y1)-(x2, y2); called by the default DrawMsg. Default:
     * nothing. */
    virtual void Draw(LONG x1, LONG y1, LONG x2, LONG y2);
    /* The host asks for the region (x1, y1)-(x2, y2) to be painted (draw); DrawBitmap
     * works only during this call. Default: calls Draw. */
    virtual void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg);
    /* Not called by r13host. A host would pass here a mouse click or key press in the
     * area: TRUE when handled. Default FALSE. */
    virtual Bool InputEvent(const BaseContainer& msg);
    /* Not called by r13host. A host would pass here a message of its core, such as a
     * change of a document the area shows. Default TRUE. */
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    /* Not called by r13host, and the SDK offers no way to start a timer. A host would
     * call it each time a timer the area started fires. */
    virtual void Timer(const BaseContainer& msg);
    /* Not called by r13host. A host would pass here every message of the area that has
     * no operation of its own; `result` takes the answer. Default TRUE. */
    virtual Bool Message(const BaseContainer& msg, BaseContainer& result);

    /* The area's current size in pixels (0 when unknown). */
    LONG GetWidth();
    LONG GetHeight();
    /* Draws the source rectangle (x, y, w, h) of `bmp` into the destination rectangle
     * (wx, wy, ww, wh), scaled as `mode` (DRAWBITMAP_*) says; only during a draw.
     * Nothing for a null bitmap. */
    void DrawBitmap(BaseBitmap* bmp, LONG wx, LONG wy, LONG ww, LONG wh, LONG x, LONG y, LONG w,
                    LONG h, LONG mode);
    /* Asks the host to draw the area again. */
    void Redraw();
};

#endif
