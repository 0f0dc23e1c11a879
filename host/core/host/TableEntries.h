/*
 * Declares the plain functions through which a module reaches the host without passing C++ objects
 * across. Text travels as 16-bit units with a count, a path as bytes with a count, and results of
 * either kind leave through sinks. Listers, resources, containers and bitmaps are opaque handles:
 * one function of the group makes the handle, the others take it, and the group's Free function
 * ends it. The helpers in TableArguments.h read a null pointer or a count of zero or less as
 * empty.
 */
#pragma once
// The entries of the table, by concern, each group defined in the file its comment names.
// HostTable.cpp registers every one with its answer to a fault.

#include <r13_abi.h>

#include <cstddef>
#include <cstdint>

namespace r13::entry {

// ModuleEntries.cpp: memory, commands, console lines, a restart and the update cycle.
void* memAlloc(size_t size, const char* file, int32_t line);
// The allocator looks the block up among those it handed out: null is ignored, and an unknown
// pointer is counted instead of freed.
void memFree(void* block);
// Answers 0 when the registration or its callbacks are null or smaller than their first version,
// when the object or the execute callback is null, or when the id is taken; the object then stays
// with the module. After a 1 the registry owns the object and ends it through the registered
// destructor, if there is one.
r13_bool registerCommand(R13Module* module, const R13CommandRegistration* given);
void consolePrint(const uint16_t* units, int32_t length);
// The arguments are ignored and the last one is never written through; the answer is 1 as soon as
// the host has been asked.
r13_bool restartApplication(const uint16_t*, int32_t, const uint16_t**);
// The number is not passed on: the front end learns only that an event was added.
void eventAdd(int32_t);

// FileEntries.cpp: the start-up folders, listers, renames, documents and suffixes.
void startupPath(R13PathSink out);
void startupWritePath(R13PathSink out);
R13Lister* listerNew();
void listerFree(R13Lister* lister);
r13_bool listerInit(R13Lister* lister, const char* dir, int32_t length, int32_t);
r13_bool listerNext(R13Lister* lister);
r13_bool listerIsDir(R13Lister* lister);
void listerName(R13Lister* lister, R13PathSink out);
r13_bool fileRename(const char* from, int32_t fromLength, const char* to, int32_t toLength);
r13_bool executeFile(const char* bytes, int32_t length);
// The path is counted in bytes and the suffix in 16-bit units, so the two lengths must not be
// mixed or compared.
r13_bool pathCheckSuffix(const char* bytes, int32_t length, const uint16_t* suffix,
                         int32_t suffixLength);
void pathClearSuffix(const char* bytes, int32_t length, R13PathSink out);
void pathSetSuffix(const char* bytes, int32_t length, const uint16_t* suffix, int32_t suffixLength,
                   R13PathSink out);
void pathToTextEntry(const char* bytes, int32_t length, R13TextSink out);
void textToPathEntry(const uint16_t* units, int32_t length, R13PathSink out);

// ResourceEntries.cpp: a plug-in's resources, and bitmaps.
R13Resource* resourceLoad(R13Module* module, const char* folder, int32_t length);
void resourceFree(R13Resource* resource);
// The sink is left untouched when the answer is 0, which covers a null handle, a handle without a
// set and an id without a string.
r13_bool resourceString(const R13Resource* resource, int32_t id, R13TextSink out);
R13Bitmap* bitmapNew();
void bitmapFree(R13Bitmap* bitmap);
// A null bitmap answers out of memory, so the result of a failed bitmapNew can be passed straight
// in and still yields a fitting error.
R13ImageResult bitmapInit(R13Bitmap* bitmap, const char* bytes, int32_t length, int32_t frame);
int32_t bitmapWidth(const R13Bitmap* bitmap);
int32_t bitmapHeight(const R13Bitmap* bitmap);

// ContainerEntries.cpp: containers.
R13Container* containerNew();
void containerFree(R13Container* container);
r13_bool containerCopy(R13Container* to, const R13Container* from);
r13_bool containerSetLong(R13Container* container, int32_t id, int32_t value);
r13_bool containerSetString(R13Container* container, int32_t id, const uint16_t* units,
                            int32_t length);
int32_t containerGetLong(const R13Container* container, int32_t id, int32_t fallback);
r13_bool containerGetString(const R13Container* container, int32_t id, R13TextSink out);

// DialogEntries.cpp: dialogs with their menus and user areas, and message boxes.
R13Dialog* dialogNew(R13Module* module, void* object, const R13DialogCallbacks* given);
void dialogFree(R13Dialog* handle);
r13_bool dialogOpen(R13Dialog* handle, R13DialogType type, int32_t pluginId, int32_t x, int32_t y,
                    int32_t width, int32_t height, int32_t subId);
r13_bool dialogClose(R13Dialog* handle);
r13_bool dialogLoadResource(R13Dialog* handle, const R13Resource* resource, int32_t id, int32_t);
r13_bool dialogSetTitle(R13Dialog* handle, const uint16_t* units, int32_t length);
r13_bool menuFlushAll(R13Dialog* handle);
r13_bool menuSubBegin(R13Dialog* handle, const uint16_t* units, int32_t length);
r13_bool menuAddString(R13Dialog* handle, int32_t id, const uint16_t* units, int32_t length);
r13_bool menuAddSeparator(R13Dialog* handle);
r13_bool menuSubEnd(R13Dialog* handle);
r13_bool menuFinished(R13Dialog* handle);
r13_bool userAreaAttach(R13Dialog* handle, int32_t gadget, void* object,
                        const R13UserAreaCallbacks* given, int32_t flags);
// From here to userAreaRedraw an area is named by the object pointer alone, not by its dialog and
// gadget.
void userAreaDetach(void* object);
int32_t userAreaWidth(void* object);
int32_t userAreaHeight(void* object);
r13_bool userAreaDrawBitmap(void* object, const R13Bitmap* bitmap, int32_t wx, int32_t wy,
                            int32_t ww, int32_t wh, int32_t x, int32_t y, int32_t w, int32_t h,
                            R13DrawMode mode);
void userAreaRedraw(void* object);
R13BoxAnswer outString(const uint16_t* units, int32_t length, R13BoxButtons buttons,
                       R13BoxIcon icon);

// ListViewEntries.cpp: the list-view gadgets of a dialog.
r13_bool listViewAttach(R13Dialog* handle, int32_t gadget);
// The helper listViewOf resolves a gadget only while its view is marked attached; otherwise it
// yields null, just as for an unknown dialog.
r13_bool listViewSetLayout(R13Dialog* handle, int32_t gadget, int32_t columns,
                           const R13Container* layout);
r13_bool listViewSetProperty(R13Dialog* handle, int32_t gadget, int32_t property, int32_t value);
r13_bool listViewSetItem(R13Dialog* handle, int32_t gadget, int32_t id, const R13Container* data);
r13_bool listViewRemoveItem(R13Dialog* handle, int32_t gadget, int32_t id);
int32_t listViewItemCount(R13Dialog* handle, int32_t gadget);
r13_bool listViewItemLine(R13Dialog* handle, int32_t gadget, int32_t line, int32_t* id,
                          R13Container* data);
int32_t listViewSelection(R13Dialog* handle, int32_t gadget, int32_t* ids, int32_t capacity);
r13_bool listViewDataChanged(R13Dialog* handle, int32_t gadget);
int32_t listViewApply(R13Dialog* handle, int32_t gadget, const R13RowChange* changes, int32_t count,
                      R13IdSink out);

} // namespace r13::entry
