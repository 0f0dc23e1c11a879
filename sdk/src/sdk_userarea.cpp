/*
 * Joins a GeUserArea to the host in both directions. The host calls in through one constant
 * callback table, and each callback turns the object pointer back into the area and calls its
 * method inside RunOverride. The area calls out by looking up a host table entry at each use and
 * passing its own address, so a missing entry makes the call do nothing or answer 0.
 */
#include "sdk_userarea.h"

#include "sdk_internal.h"

using sdk_detail::HostFn;
using sdk_detail::RunOverride;

namespace {

/* The host's callbacks into the user area. `object` is the GeUserArea* given to
 * user_area_attach. No exception may unwind into the host. */
GeUserArea* AsUserArea(void* object)
{
    // The void pointer must have been made from a GeUserArea*: a derived class with several bases
    // may start at another address, and this cast would not adjust it.
    return static_cast<GeUserArea*>(object);
}

r13_bool InitCallback(void* object)
{
    return RunOverride(0, [&] {
        GeUserArea* area = AsUserArea(object);
        area->Init();
        // Runs even when Init answered FALSE.
        area->InitValues();
        return 1; // the area is initialised whatever its own answers are
    });
}

void DrawCallback(void* object, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  const R13Container* msg)
{
    RunOverride([&] {
        BaseContainer message(msg);
        AsUserArea(object)->DrawMsg(x1, y1, x2, y2, message);
    });
}

void SizedCallback(void* object, int32_t width, int32_t height)
{
    RunOverride([&] { AsUserArea(object)->Sized(width, height); });
}

// The initialisers are positional, so their order must follow the struct's fields.
const R13UserAreaCallbacks userAreaCallbacks = {sizeof(R13UserAreaCallbacks), InitCallback,
                                                DrawCallback, SizedCallback};

} // namespace

const R13UserAreaCallbacks* sdk_detail::UserAreaCallbacks()
{
    return &userAreaCallbacks;
}

GeUserArea::GeUserArea() = default;

GeUserArea::~GeUserArea()
{
    // By now any derived part is already destroyed.
    if (auto detach = HostFn(&R13HostTable::user_area_detach))
        detach(static_cast<void*>(this));
}

Bool GeUserArea::Init()
{
    return TRUE;
}

Bool GeUserArea::InitValues()
{
    return TRUE;
}

Bool GeUserArea::GetMinSize(LONG&, LONG&)
{
    return FALSE;
}

void GeUserArea::Sized(LONG, LONG)
{
}

void GeUserArea::Draw(LONG, LONG, LONG, LONG)
{
}

void GeUserArea::DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer&)
{
    // Draw is reached only from here, so an override of DrawMsg that skips this base version must
    // do its own drawing.
    Draw(x1, y1, x2, y2);
}

Bool GeUserArea::InputEvent(const BaseContainer&)
{
    return FALSE;
}

Bool GeUserArea::CoreMessage(LONG, const BaseContainer&)
{
    return TRUE;
}

void GeUserArea::Timer(const BaseContainer&)
{
}

Bool GeUserArea::Message(const BaseContainer&, BaseContainer&)
{
    return TRUE;
}

LONG GeUserArea::GetWidth()
{
    auto width = HostFn(&R13HostTable::user_area_width);
    return width ? width(static_cast<void*>(this)) : 0;
}

LONG GeUserArea::GetHeight()
{
    auto height = HostFn(&R13HostTable::user_area_height);
    return height ? height(static_cast<void*>(this)) : 0;
}

void GeUserArea::DrawBitmap(BaseBitmap* bmp, LONG wx, LONG wy, LONG ww, LONG wh, LONG x, LONG y,
                            LONG w, LONG h, LONG mode)
{
    auto draw = HostFn(&R13HostTable::user_area_draw_bitmap);
    // The bitmap is tested before GetHandle is called on it; a null one draws nothing.
    if (bmp && draw)
        draw(static_cast<void*>(this), bmp->GetHandle(), wx, wy, ww, wh, x, y, w, h, mode);
}

void GeUserArea::Redraw()
{
    if (auto redraw = HostFn(&R13HostTable::user_area_redraw))
        redraw(static_cast<void*>(this));
}
