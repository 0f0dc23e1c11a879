/*
 * sdk_userarea.h - GeUserArea, a gadget that the plug-in paints itself.
 *
 * The host reaches the virtual operations through the SDK's callbacks, which catch
 * every exception. Of them the host calls: init (Init, then InitValues; the SDK
 * answers TRUE whatever they return), draw (DrawMsg) and sized (Sized).
 */
#ifndef SDK_USERAREA_H
#define SDK_USERAREA_H

#include "sdk_bitmap.h"
#include "sdk_container.h"
#include "sdk_memory.h"
#include "sdk_types.h"

/* How GeUserArea::DrawBitmap scales (the host table's user_area_draw_bitmap mode). */
enum DRAWBITMAP {
    DRAWBITMAP_0 = 0,     /* no smoothing asked for */
    DRAWBITMAP_SMOOTH = 1 /* smoothed when scaled (r13host smooths every drawing alike) */
};

class GeUserArea : public HostAllocated {
public:
    GeUserArea();
    GeUserArea(const GeUserArea&) = delete;
    GeUserArea& operator=(const GeUserArea&) = delete;

    /* Virtual operations, in the order of the user area's table. */
    /* Unbinds the area from the host, so no callback reaches it afterwards. */
    virtual ~GeUserArea();
    /* The area was attached and is being initialised. Default TRUE. */
    virtual Bool Init();
    /* Called right after Init. Default TRUE. */
    virtual Bool InitValues();
    /* The area's minimum size; FALSE (the default) when it has none. */
    virtual Bool GetMinSize(LONG& w, LONG& h);
    /* The area's size changed. */
    virtual void Sized(LONG w, LONG h);
    /* Paints the region (x1, y1)-(x2, y2). Default: nothing. */
    virtual void Draw(LONG x1, LONG y1, LONG x2, LONG y2);
    /* The host's draw message. Default: calls Draw. */
    virtual void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg);
    /* A mouse or keyboard event; TRUE when handled. Default FALSE. */
    virtual Bool InputEvent(const BaseContainer& msg);
    /* A message of the host's core. Default TRUE. */
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    /* The area's timer fired. */
    virtual void Timer(const BaseContainer& msg);
    /* Any other message. Default TRUE. */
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
