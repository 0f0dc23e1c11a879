/*
 * r13_abi.h - the whole contract between a plug-in module and its host.
 *
 * Plain C, shared by the SDK layer (sdk/) and by r13host (host/). No C++ type and
 * no exception ever crosses it.
 *
 * Tags. Every entry of the host table and every function a module hands the host carries
 * its tags, in one form, at the head of its comment:
 *   [thread: T]  where it runs. main: the host's GUI thread, the one that sends every
 *                request, synchronously; any: whichever thread the host calls from.
 *   [in: W]      an entry: inside which of the module's functions the module may call it.
 *                any: inside every request and every callback tagged [calls: any] ("any;
 *                P: A": inside P it answers A, its refusal or its other effect there);
 *                "only P": inside P alone, elsewhere it answers its failure. "own opening" is
 *                the create_layout, init_values and user areas' init that dialog_open runs
 *                for this same dialog; "own draw" is this same area's draw.
 *   [calls: C]   a function of the module: the entries it may call while it runs. any:
 *                every entry, each as its [in] says; memory: mem_alloc and mem_free alone;
 *                none: no entry.
 *   [owns: O]    what the call hands over besides its borrowed arguments (below). none:
 *                nothing; sink: the result, through the sink `out`; caller until E: a new
 *                object, the caller's until the caller passes it to entry E; host takes X,
 *                module takes X: X is that side's from the call on, and that side frees it.
 *
 * Rules that hold for every entry unless its comment says otherwise:
 *  - Everything is called synchronously ([thread: main] says on which thread).
 *  - r13_bool is 1 for TRUE and 0 for FALSE.
 *  - Text crosses as UTF-16 code units plus a length in code units (no terminator
 *    needed). Paths cross as the platform's native bytes plus a length in bytes
 *    (no terminator needed):
 *      Linux, macOS: the file system's own bytes, any but '\0'; '/' separates.
 *      Windows: UTF-8 (the system's UTF-16 names converted code point for code
 *      point), a drive path ("C:\x") or a UNC path ("\\server\share\x"); a
 *      backslash and '/' both separate, and a module joins with a backslash. A path
 *      has no length limit and never carries the "\\?\" prefix: a host on Windows
 *      reaches a path longer than MAX_PATH (260 characters) itself, by adding that
 *      prefix toward the system. A path a host hands over (the start-up folders, a
 *      module's own path) is absolute and has no "." or ".." element; one a module
 *      hands in with them is resolved as the system resolves a path without the
 *      prefix (textually, each ".." taking away the element before it, never the
 *      drive or the share) before the host adds the prefix, which would take them
 *      as names.
 *  - Every function that crosses, in either direction, uses R13_CALL: __cdecl on
 *    32-bit Windows, the platform's one C convention elsewhere. Stated, so that a
 *    host or module compiled with another default (/Gz, -mrtd) still agrees.
 *  - Input pointers are borrowed: valid only for the duration of the call; the
 *    callee copies what it keeps.
 *  - Results of variable size come back through a sink (R13TextSink, R13PathSink):
 *    the callee calls `assign` at most once, and the bytes or units it passes are
 *    valid only during that call, so the caller copies them. A callee that fails
 *    does not call `assign`.
 *  - Handles (R13Dialog, R13Lister, ...) are opaque host objects, created and
 *    destroyed only through this table. A null handle is accepted by every entry
 *    and makes it fail harmlessly.
 *  - Callbacks that a module registers are called by the host; a module's
 *    callbacks catch every exception themselves and return a result.
 *  - An entry that meets a fault inside the host calls no sink and answers a
 *    failure its comment allows (docs/abi.md lists each entry's).
 */
#ifndef R13_ABI_H
#define R13_ABI_H

#include <stddef.h>
#include <stdint.h>

/* The calling convention of every function pointer and of the module's export. */
#if defined(_WIN32) && !defined(_WIN64)
#define R13_CALL __cdecl
#else
#define R13_CALL
#endif

/* Keeps a definition that nothing seems to use (the SDK's reference to c4d_main) in the
 * module. MSVC keeps such a definition without being asked. */
#if defined(_MSC_VER)
#define R13_USED
#else
#define R13_USED __attribute__((used))
#endif

/* Marks the module's one export, c4d_main: everything else in a module stays hidden. */
#if defined(_WIN32)
#define R13_EXPORT __declspec(dllexport)
#else
#define R13_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Every struct below is laid out as the platform's C compilers lay it out by default
 * (each field at its natural alignment; none here needs more than 8), whatever packing the
 * including file asks for (/Zp1-/Zp4, -fpack-struct, a #pragma pack it left open), and the
 * includer's packing holds again after the header. tests/abi checks both. */
#pragma pack(push, 8)

/* The lowest table version a module built against this header accepts. */
#define R13_API_VERSION_MIN 13000
/* The version of the table this header describes. */
#define R13_API_VERSION 13000

/* The size of struct `type` up to and including `field`: what the version of the struct
 * that ends with `field` measures. */
#ifdef __cplusplus
#define R13_SIZE_THROUGH(type, field) (offsetof(type, field) + sizeof(type::field))
#else
#define R13_SIZE_THROUGH(type, field) (offsetof(type, field) + sizeof(((type*)0)->field))
#endif

typedef int32_t r13_bool;

/* ---------------------------------------------------------------- requests */

/* A request the host sends to c4d_main(request, p1, p2, p3): one of the R13_REQUEST_*.
 * Like every name below for one of the header's sets of values, it is an int32_t rather
 * than the enum type, so that no layout depends on how a compiler sizes an enum. */
typedef int32_t R13Request;
enum {
    /* Start-up of the SDK. p1: R13HostTable* (host-owned, valid until the
     * module is unloaded; the module may write its crash_hook field).
     * p2: const R13PathArg* holding the module file's own path (borrowed).
     * p3: R13Module* identifying this module to the host (host-owned, valid as p1).
     * Answers R13_RESULT_OK, or R13_RESULT_REFUSED for a table it cannot use. */
    R13_REQUEST_INIT = 1,
    /* Start of the plug-in: registers what it offers.
     * Answers R13_RESULT_OK when it started, R13_RESULT_FALSE when it did not. */
    R13_REQUEST_START = 2,
    /* End: counts off one R13_REQUEST_INIT; the last one ends the plug-in.
     * Answers R13_RESULT_OK. */
    R13_REQUEST_END = 3,
    /* A message: p1 carries a 32-bit message number in its low bits
     * ((R13Message)(intptr_t)p1), p2 an untyped pointer passed on untouched.
     * Answers R13_RESULT_OK when the plug-in handled it, R13_RESULT_ERROR when it did
     * not. */
    R13_REQUEST_MESSAGE = 6
    /* No other number is a request; a module answers one R13_RESULT_ERROR. */
};

/* What c4d_main answers: one of the R13_RESULT_*. */
typedef int32_t R13Result;
enum {
    R13_RESULT_REFUSED = -3, /* the module refuses this host */
    R13_RESULT_ERROR = -1,   /* unknown request, or a message not handled */
    R13_RESULT_FALSE = 0,    /* the plug-in did not start */
    R13_RESULT_OK = 1
};

/* A message number sent with R13_REQUEST_MESSAGE by the host: one of the R13_MESSAGE_*. */
typedef int32_t R13Message;
enum {
    R13_MESSAGE_NONE = 0,
    R13_MESSAGE_LOAD_RESOURCES = 1 /* sent once, between INIT and START */
};

/* [thread: main] [calls: any] [owns: none] The module's one export; the table and the
 * module's handle that R13_REQUEST_INIT passes stay the host's. */
typedef R13Result(R13_CALL* R13MainFn)(R13Request request, void* p1, void* p2, void* p3);
#define R13_MAIN_SYMBOL "c4d_main"

/* --------------------------------------------------------------- data types */

typedef struct R13PathArg {
    const char* bytes; /* native bytes, borrowed */
    int32_t length;    /* in bytes */
} R13PathArg;

/* Receives a text result; see the rules at the top. */
typedef struct R13TextSink {
    void* context;
    /* [thread: main] [calls: memory] [owns: none] (units: the callee's, valid during the
     * call). */
    void(R13_CALL* assign)(void* context, const uint16_t* units, int32_t length);
} R13TextSink;

/* Receives a path result; see the rules at the top. */
typedef struct R13PathSink {
    void* context;
    /* [thread: main] [calls: memory] [owns: none] (bytes: the callee's, valid during the
     * call). */
    void(R13_CALL* assign)(void* context, const char* bytes, int32_t length);
} R13PathSink;

typedef struct R13Module R13Module;       /* the calling module, as the host knows it */
typedef struct R13Lister R13Lister;       /* a directory lister */
typedef struct R13Resource R13Resource;   /* a loaded resource set of one plug-in folder */
typedef struct R13Container R13Container; /* an id -> value container */
typedef struct R13Bitmap R13Bitmap;       /* a decoded picture */
typedef struct R13Dialog R13Dialog;       /* a dialog of one module */

/* What bitmap_init answers: one of the R13_IMAGE_*. */
typedef int32_t R13ImageResult;
enum {
    R13_IMAGE_OK = 1,
    R13_IMAGE_NOT_EXISTING = -1,  /* no such file */
    R13_IMAGE_WRONG_TYPE = -2,    /* not a picture kind this host decodes */
    R13_IMAGE_OUT_OF_MEMORY = -3, /* too large for the host's limit, or no memory */
    R13_IMAGE_FILE_ERROR = -4,    /* the file cannot be read */
    R13_IMAGE_FILE_STRUCTURE = -5 /* the file is truncated or corrupt */
};

/* A message box's button set (out_string): one of the R13_BUTTONS_*. */
typedef int32_t R13BoxButtons;
enum { R13_BUTTONS_OK = 0, R13_BUTTONS_YES_NO = 4 };
/* A message box's icon (out_string): one of the R13_ICON_*. */
typedef int32_t R13BoxIcon;
enum { R13_ICON_QUESTION = 32, R13_ICON_EXCLAMATION = 48 };
/* The button a message box was answered with (out_string): one of the R13_ANSWER_*. */
typedef int32_t R13BoxAnswer;
enum { R13_ANSWER_OK = 1, R13_ANSWER_YES = 6, R13_ANSWER_NO = 7 };

/* A list-view column's type, the value of its column id in list_view_set_layout's
 * layout: one of the R13_COLUMN_*. */
typedef int32_t R13ColumnType;
enum {
    R13_COLUMN_TEXT = 0x00747874 /* text (low three bytes 't','x','t') */
};
/* A list-view property for list_view_set_property: one of the R13_LISTVIEW_*. */
typedef int32_t R13ListViewProperty;
enum {
    R13_LISTVIEW_MULTIPLE_SELECTION = 1 /* value: an r13_bool, TRUE for multiple selection */
};

/* How user_area_draw_bitmap scales: one of the R13_DRAW_*. A host may smooth either way
 * (r13host smooths every drawing alike). */
typedef int32_t R13DrawMode;
enum {
    R13_DRAW_PLAIN = 0, /* no smoothing asked for */
    R13_DRAW_SMOOTH = 1 /* smoothed when scaled */
};

/* A command's state flags, what get_state answers: R13_COMMAND_STATE_NONE or
 * R13_COMMAND_ENABLED. */
typedef int32_t R13CommandState;
enum {
    R13_COMMAND_STATE_NONE = 0,      /* no flag: the command cannot be invoked */
    R13_COMMAND_ENABLED = 0x40000000 /* the command can be invoked */
};

/* One change of a list view's rows, for list_view_apply, which takes an array of them
 * and steps through it by this struct's size. So R13RowChange never grows: a change that
 * needs more would be a struct and an entry of its own (docs/abi.md, "Growing the
 * contract"). */
/* A row change's kind: one of the R13_ROW_*. */
typedef int32_t R13RowKind;
enum {
    R13_ROW_SET = 1,   /* as list_view_set_item with a container holding only `units`
                        * under `column` */
    R13_ROW_REMOVE = 2 /* as list_view_remove_item; column, units and length unused */
};
typedef struct R13RowChange {
    R13RowKind kind;       /* R13_ROW_* */
    int32_t id;            /* the row's item id */
    int32_t column;        /* R13_ROW_SET: the column id the text belongs to */
    int32_t length;        /* R13_ROW_SET: the text's length in units */
    const uint16_t* units; /* R13_ROW_SET: the text (borrowed; may be null for none) */
} R13RowChange;
#ifdef __cplusplus
static_assert(sizeof(R13RowChange) == 4 * sizeof(int32_t) + sizeof(const uint16_t*),
              "R13RowChange never grows");
#else
_Static_assert(sizeof(R13RowChange) == 4 * sizeof(int32_t) + sizeof(const uint16_t*),
               "R13RowChange never grows");
#endif

/* Receives item ids; see the rules for sinks at the top. */
typedef struct R13IdSink {
    void* context;
    /* [thread: main] [calls: memory] [owns: none] (ids: the callee's, valid during the
     * call). */
    void(R13_CALL* assign)(void* context, const int32_t* ids, int32_t count);
} R13IdSink;

/* A dialog's type for dialog_open: one of the R13_DIALOG_*. */
typedef int32_t R13DialogType;
enum { R13_DIALOG_MODAL = 10, R13_DIALOG_MODAL_RESIZEABLE = 11, R13_DIALOG_NON_MODAL = 20 };
/* dialog_open's x and y both this: the host chooses where the window opens. */
#define R13_DIALOG_PLACED_BY_HOST (-1)

/* bitmap_init's frame for the first picture of a file. */
#define R13_BITMAP_FIRST_FRAME (-1)

/* What a module passes for the flags of lister_init, dialog_load_resource,
 * register_command, user_area_attach and event_add: none of them has a flag defined. */
#define R13_FLAGS_NONE 0

/* ---------------------------------------------------------------- callbacks */

/* Every struct a module hands to the host (the three callback tables and the command
 * registration) starts with `size`: sizeof the struct as the module was built. A newer
 * header only appends fields. The host reads the fields that `size` covers and treats
 * those beyond it as absent (null); it refuses a size below the struct's first version,
 * its R13_*_FIRST_SIZE, as it refuses a null pointer. A callback that is null is not
 * called, unless its comment says it is required. */

/* A command plug-in's callbacks. `object` is the command object handed to
 * register_command. */
typedef struct R13CommandCallbacks {
    uint32_t size; /* sizeof(R13CommandCallbacks) as the module was built */
    /* [thread: main] [calls: any] [owns: none] The user invoked the command. doc: the
     * active document or null. Required. */
    r13_bool(R13_CALL* execute)(void* object, void* doc);
    /* [thread: main] [calls: any] [owns: none] The command's state flags for the menu
     * (R13_COMMAND_*). */
    R13CommandState(R13_CALL* get_state)(void* object, void* doc);
} R13CommandCallbacks;
#define R13_COMMAND_CALLBACKS_FIRST_SIZE R13_SIZE_THROUGH(R13CommandCallbacks, get_state)

/* A dialog's callbacks. `object` is the object handed to dialog_new. */
typedef struct R13DialogCallbacks {
    uint32_t size; /* sizeof(R13DialogCallbacks) as the module was built */
    /* [thread: main] [calls: any] [owns: none] Build the gadgets; called inside
     * dialog_open, each time the window is built. */
    r13_bool(R13_CALL* create_layout)(void* object);
    /* [thread: main] [calls: any] [owns: none] Fill the gadgets; called inside dialog_open,
     * after create_layout. FALSE aborts the opening. */
    r13_bool(R13_CALL* init_values)(void* object);
    /* [thread: main] [calls: any] [owns: none] A gadget was pressed or a menu entry
     * chosen. msg: borrowed, may be null. */
    r13_bool(R13_CALL* command)(void* object, int32_t id, const R13Container* msg);
    /* [thread: main] [calls: any] [owns: none] The window is about to close at the user's
     * asking: TRUE refuses the closing. */
    r13_bool(R13_CALL* ask_close)(void* object);
    /* [thread: main] [calls: any] [owns: none] The window has been destroyed: after the
     * user's closing, or inside dialog_close. */
    void(R13_CALL* destroy_window)(void* object);
} R13DialogCallbacks;
#define R13_DIALOG_CALLBACKS_FIRST_SIZE R13_SIZE_THROUGH(R13DialogCallbacks, destroy_window)

/* A user area's callbacks. `object` is the object handed to user_area_attach. */
typedef struct R13UserAreaCallbacks {
    uint32_t size; /* sizeof(R13UserAreaCallbacks) as the module was built */
    /* [thread: main] [calls: any] [owns: none] The area was attached and is being
     * initialised; called inside dialog_open, after init_values. */
    r13_bool(R13_CALL* init)(void* object);
    /* [thread: main] [calls: any] [owns: none] Paint the region (x1, y1)-(x2, y2). msg:
     * borrowed, may be null. During this call the module may draw with
     * user_area_draw_bitmap. A window's first draws may come inside dialog_open. */
    void(R13_CALL* draw)(void* object, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         const R13Container* msg);
    /* [thread: main] [calls: any] [owns: none] The area's size changed. */
    void(R13_CALL* sized)(void* object, int32_t width, int32_t height);
} R13UserAreaCallbacks;
#define R13_USER_AREA_CALLBACKS_FIRST_SIZE R13_SIZE_THROUGH(R13UserAreaCallbacks, sized)

/* A command plug-in to register (register_command); every pointer is borrowed for the
 * call. */
typedef struct R13CommandRegistration {
    uint32_t size;        /* sizeof(R13CommandRegistration) as the module was built */
    int32_t id;           /* the command's id, unique in the host */
    int32_t flags;        /* R13_FLAGS_NONE */
    const uint16_t* name; /* the command's name as the menu shows it */
    int32_t name_length;
    const uint16_t* help; /* a line of help */
    int32_t help_length;
    const R13Bitmap* icon;                /* may be null; the host copies it during the call */
    void* object;                         /* the command object the callbacks receive; not null */
    const R13CommandCallbacks* callbacks; /* not null; the host copies the table */
    /* [thread: main] [calls: memory] [owns: module takes object] Destroys `object`
     * after the module's R13_REQUEST_END. */
    void(R13_CALL* destructor)(void* object);
    /* Appended: the icon as a picture file (a path as the other paths of the table,
     * borrowed for the call), in place of a bitmap the module decoded itself. The host
     * keeps the path and decodes the file when it first shows the icon; a file it cannot
     * decode then shows no icon and is reported on the console. Used when `icon` is null;
     * null or a length of 0 for none. */
    const char* icon_path;
    int32_t icon_path_length;
} R13CommandRegistration;
#define R13_COMMAND_REGISTRATION_FIRST_SIZE R13_SIZE_THROUGH(R13CommandRegistration, destructor)

/* [thread: any] [calls: none] [owns: none] Called with a text (the host's, valid during
 * the call) on a fatal fault, from the fault's signal handler on the thread that met it;
 * see R13HostTable.crash_hook. */
typedef void(R13_CALL* R13CrashHandler)(char* text);

/* ----------------------------------------------------------- function table */

typedef struct R13HostTable {
    int32_t version; /* R13_API_VERSION or more; a module refuses less */
    uint32_t size;   /* sizeof the host's table; a newer host only appends */

    /* -- memory -- */
    /* [thread: main] [in: any] [owns: caller until mem_free]
     * Allocates size bytes for the module; file and line name the caller
     * (borrowed). Null when no memory is left. Free with mem_free. The block is aligned
     * as the C library's malloc aligns one, for any object of at most
     * alignof(max_align_t): 16 bytes on Linux, macOS and Windows x64, 8 on Windows x86
     * (its C runtime's malloc). A module aligns an object that needs more itself. */
    void*(R13_CALL* mem_alloc)(size_t size, const char* file, int32_t line);
    /* [thread: main] [in: any] [owns: host takes block]
     * Frees what mem_alloc returned; null is allowed. */
    void(R13_CALL* mem_free)(void* block);

    /* -- files -- */
    /* [thread: main] [in: any] [owns: sink] The application's start-up folder. */
    void(R13_CALL* startup_path)(R13PathSink out);
    /* [thread: main] [in: any] [owns: sink] The host's writable start-up folder (the user's). */
    void(R13_CALL* startup_write_path)(R13PathSink out);
    /* [thread: main] [in: any] [owns: caller until lister_free]
     * New directory lister, or null. Free with lister_free. */
    R13Lister*(R13_CALL* lister_new)(void);
    /* [thread: main] [in: any] [owns: host takes lister] Frees a lister; null is allowed. */
    void(R13_CALL* lister_free)(R13Lister* lister);
    /* [thread: main] [in: any] [owns: none]
     * Sets the lister before the first entry of folder `dir` (flags: R13_FLAGS_NONE).
     * A folder that is missing or cannot be read (or that closes a link cycle) yields
     * no entries; the result is then FALSE. May be called again to start over. */
    r13_bool(R13_CALL* lister_init)(R13Lister* lister, const char* dir, int32_t length,
                                    int32_t flags);
    /* [thread: main] [in: any] [owns: none]
     * Advances to the next entry in name order; FALSE when none is left. The
     * folder itself and its parent never come. */
    r13_bool(R13_CALL* lister_next)(R13Lister* lister);
    /* [thread: main] [in: any] [owns: none]
     * Whether the current entry is a directory (a link to one counts). */
    r13_bool(R13_CALL* lister_is_dir)(R13Lister* lister);
    /* [thread: main] [in: any] [owns: sink] The current entry's name, one path element. */
    void(R13_CALL* lister_name)(R13Lister* lister, R13PathSink out);
    /* [thread: main] [in: any] [owns: none]
     * Renames a file atomically; never replaces an existing `to`. FALSE when refused. */
    r13_bool(R13_CALL* file_rename)(const char* from, int32_t from_length, const char* to,
                                    int32_t to_length);
    /* [thread: main] [in: any] [owns: none]
     * Opens a document with the system's associated application, no shell.
     * TRUE when it was handed on. */
    r13_bool(R13_CALL* execute_file)(const char* path, int32_t length);
    /* [thread: main] [in: any] [owns: none]
     * TRUE when the path's suffix (after its last '.') equals `suffix`. ASCII letters
     * match without regard to case on every platform, as the file names of the
     * platforms the plug-ins are built for do; what else a host folds is its own. */
    r13_bool(R13_CALL* path_check_suffix)(const char* path, int32_t length, const uint16_t* suffix,
                                          int32_t suffix_length);
    /* [thread: main] [in: any] [owns: sink]
     * The path without its last suffix and its '.' (a path without one is unchanged). */
    void(R13_CALL* path_clear_suffix)(const char* path, int32_t length, R13PathSink out);
    /* [thread: main] [in: any] [owns: sink]
     * The path with `suffix` set in place of its last suffix (or appended after a '.'
     * when it has none). */
    void(R13_CALL* path_set_suffix)(const char* path, int32_t length, const uint16_t* suffix,
                                    int32_t suffix_length, R13PathSink out);
    /* [thread: main] [in: any] [owns: sink] The path as text, for display and searching. */
    void(R13_CALL* path_to_text)(const char* path, int32_t length, R13TextSink out);
    /* [thread: main] [in: any] [owns: sink] Text as a native path. */
    void(R13_CALL* text_to_path)(const uint16_t* units, int32_t length, R13PathSink out);

    /* -- strings and resources -- */
    /* [thread: main] [in: any] [owns: caller until resource_free]
     * Loads the resource set of plug-in folder `folder` (its res/ subfolder): the
     * symbols and the string table of the host's language. Null on failure, after a
     * console line that names the file, the line and the fault; null, after a console
     * line and reading nothing, for a null folder or a length of 0 or less. Free with
     * resource_free. */
    R13Resource*(R13_CALL* resource_load)(R13Module* module, const char* folder, int32_t length);
    /* [thread: main] [in: any] [owns: host takes resource]
     * Frees a resource set; null is allowed. */
    void(R13_CALL* resource_free)(R13Resource* resource);
    /* [thread: main] [in: any] [owns: sink]
     * The string with this id; FALSE (and no assign) when the table has none. */
    r13_bool(R13_CALL* resource_string)(const R13Resource* resource, int32_t id, R13TextSink out);

    /* -- console -- */
    /* [thread: main] [in: any] [owns: none] Prints one line on the host's console. */
    void(R13_CALL* console_print)(const uint16_t* units, int32_t length);

    /* -- registration -- */
    /* [thread: main] [in: any] [owns: host takes object on TRUE]
     * Registers the command plug-in that `registration` describes (borrowed). On TRUE
     * the host owns its object and destroys it with destructor(object) at shutdown; on
     * FALSE the host keeps nothing of it and the caller still owns the object (the SDK
     * destroys it before its RegisterCommandPlugin answers FALSE). FALSE for a null or too
     * short registration or callbacks, a null object or execute, or an id already
     * registered. */
    r13_bool(R13_CALL* register_command)(R13Module* module,
                                         const R13CommandRegistration* registration);

    /* -- containers -- */
    /* [thread: main] [in: any] [owns: caller until container_free]
     * New empty container, or null. Free with container_free. */
    R13Container*(R13_CALL* container_new)(void);
    /* [thread: main] [in: any] [owns: host takes container] Frees a container; null is allowed. */
    void(R13_CALL* container_free)(R13Container* container);
    /* [thread: main] [in: any] [owns: none]
     * Copies all values of `from` into `to`, replacing what `to` held. */
    r13_bool(R13_CALL* container_copy)(R13Container* to, const R13Container* from);
    /* [thread: main] [in: any] [owns: none] Sets an integer value. */
    r13_bool(R13_CALL* container_set_long)(R13Container* container, int32_t id, int32_t value);
    /* [thread: main] [in: any] [owns: none] Sets a text value. */
    r13_bool(R13_CALL* container_set_string)(R13Container* container, int32_t id,
                                             const uint16_t* units, int32_t length);
    /* [thread: main] [in: any] [owns: none]
     * The integer with this id, or `fallback` when there is none (or on a fault). */
    int32_t(R13_CALL* container_get_long)(const R13Container* container, int32_t id,
                                          int32_t fallback);
    /* [thread: main] [in: any] [owns: sink]
     * The text with this id; FALSE (and no assign) when there is none. */
    r13_bool(R13_CALL* container_get_string)(const R13Container* container, int32_t id,
                                             R13TextSink out);

    /* -- dialogs -- */
    /* [thread: main] [in: any] [owns: caller until dialog_free]
     * New dialog for `object` with its callbacks (borrowed table copied), or null, also
     * for a null object or a too short callback table. No window exists yet. Free with
     * dialog_free, which closes a window without asking. `object` stays the module's. */
    R13Dialog*(R13_CALL* dialog_new)(R13Module* module, void* object,
                                     const R13DialogCallbacks* callbacks);
    /* [thread: main] [in: any; own opening: ends it] [owns: host takes dialog]
     * Frees a dialog; null is allowed. No callback runs during or after it. Freed during
     * its own opening, the opening ends and dialog_open answers FALSE. */
    void(R13_CALL* dialog_free)(R13Dialog* dialog);
    /* [thread: main] [in: any; own opening: FALSE] [owns: none]
     * Opens the window: create_layout, then init_values, then the user areas' init.
     * x, y: both R13_DIALOG_PLACED_BY_HOST for the host's choice; width, height:
     * default size. A dialog already open is raised and answers TRUE. FALSE when it
     * cannot be opened (init_values answered FALSE, the type is unknown, it was closed
     * or freed from those callbacks, or it is being opened: called from its own
     * create_layout, init_values or a user area's init). See docs/abi.md for the calls
     * allowed inside callbacks. */
    r13_bool(R13_CALL* dialog_open)(R13Dialog* dialog, R13DialogType type, int32_t plugin_id,
                                    int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t sub_id);
    /* [thread: main] [in: any; own opening: TRUE, cancels it] [owns: none]
     * Closes the window (ask_close is not asked). FALSE when it was not open. Called
     * while the dialog is being opened (from its own create_layout, init_values or a
     * user area's init), it cancels the opening: TRUE, and dialog_open answers FALSE. */
    r13_bool(R13_CALL* dialog_close)(R13Dialog* dialog);
    /* [thread: main] [in: any] [owns: none]
     * Builds the dialog's gadgets from dialog description `id` of `resource`
     * (flags: R13_FLAGS_NONE). FALSE, after a console line, when it cannot. */
    r13_bool(R13_CALL* dialog_load_resource)(R13Dialog* dialog, const R13Resource* resource,
                                             int32_t id, int32_t flags);
    /* [thread: main] [in: any] [owns: none] Sets the window title. */
    r13_bool(R13_CALL* dialog_set_title)(R13Dialog* dialog, const uint16_t* units, int32_t length);
    /* [thread: main] [in: any] [owns: none] Empties the dialog's menu bar. */
    r13_bool(R13_CALL* menu_flush_all)(R13Dialog* dialog);
    /* [thread: main] [in: any] [owns: none]
     * Begins a menu (or a sub-menu inside an open one) titled `units`. */
    r13_bool(R13_CALL* menu_sub_begin)(R13Dialog* dialog, const uint16_t* units, int32_t length);
    /* [thread: main] [in: any] [owns: none]
     * Adds an entry that sends `id` to the dialog's command callback. */
    r13_bool(R13_CALL* menu_add_string)(R13Dialog* dialog, int32_t id, const uint16_t* units,
                                        int32_t length);
    /* [thread: main] [in: any] [owns: none] Adds a separator line. */
    r13_bool(R13_CALL* menu_add_separator)(R13Dialog* dialog);
    /* [thread: main] [in: any] [owns: none]
     * Ends the innermost open menu. FALSE when none is open. */
    r13_bool(R13_CALL* menu_sub_end)(R13Dialog* dialog);
    /* [thread: main] [in: any] [owns: none] Marks the menu bar complete. */
    r13_bool(R13_CALL* menu_finished)(R13Dialog* dialog);

    /* -- list views (a list-view gadget `gadget` of a dialog's current layout) -- */
    /* [thread: main] [in: any] [owns: none]
     * Binds a list-view gadget; FALSE when the layout has no list view of that id. */
    r13_bool(R13_CALL* list_view_attach)(R13Dialog* dialog, int32_t gadget);
    /* [thread: main] [in: any] [owns: none]
     * Sets the columns: `columns` entries of layout, column id -> column type
     * (R13ColumnType, set with container_set_long). */
    r13_bool(R13_CALL* list_view_set_layout)(R13Dialog* dialog, int32_t gadget, int32_t columns,
                                             const R13Container* layout);
    /* [thread: main] [in: any] [owns: none]
     * Sets a property to `value`, of the type the property's name gives. FALSE for a
     * property the host does not know. */
    r13_bool(R13_CALL* list_view_set_property)(R13Dialog* dialog, int32_t gadget,
                                               R13ListViewProperty property, int32_t value);
    /* [thread: main] [in: any] [owns: none]
     * Adds the row with item id `id` at the end, or replaces the data of that row.
     * data: borrowed; the host copies the values of the layout's columns. */
    r13_bool(R13_CALL* list_view_set_item)(R13Dialog* dialog, int32_t gadget, int32_t id,
                                           const R13Container* data);
    /* [thread: main] [in: any] [owns: none]
     * Removes the row with item id `id`; FALSE when there is none. */
    r13_bool(R13_CALL* list_view_remove_item)(R13Dialog* dialog, int32_t gadget, int32_t id);
    /* [thread: main] [in: any] [owns: none] The number of rows; 0 for an unknown gadget. */
    int32_t(R13_CALL* list_view_item_count)(R13Dialog* dialog, int32_t gadget);
    /* [thread: main] [in: any] [owns: none]
     * The row at position `line`: its item id into *id and, when data is not null,
     * its values into data. FALSE when there is no such row. */
    r13_bool(R13_CALL* list_view_item_line)(R13Dialog* dialog, int32_t gadget, int32_t line,
                                            int32_t* id, R13Container* data);
    /* [thread: main] [in: any] [owns: none]
     * Writes up to `capacity` selected item ids, in row order, to ids (may be null
     * when capacity is 0) and returns how many rows are selected. */
    int32_t(R13_CALL* list_view_selection)(R13Dialog* dialog, int32_t gadget, int32_t* ids,
                                           int32_t capacity);
    /* [thread: main] [in: any] [owns: none] The rows changed: the view shows them from now on. */
    r13_bool(R13_CALL* list_view_data_changed)(R13Dialog* dialog, int32_t gadget);

    /* -- user areas -- */
    /* [thread: main] [in: any] [owns: none]
     * Binds a user-area gadget to `object` and its callbacks (table copied) with
     * flags (R13_FLAGS_NONE). FALSE when the layout has no user area of that id, or
     * for a null or too short callback table. The host keeps `object`, still the
     * module's, until user_area_detach or the dialog's next layout. */
    r13_bool(R13_CALL* user_area_attach)(R13Dialog* dialog, int32_t gadget, void* object,
                                         const R13UserAreaCallbacks* callbacks, int32_t flags);
    /* [thread: main] [in: any] [owns: none]
     * Unbinds every user area bound to `object`; no callback reaches it afterwards. */
    void(R13_CALL* user_area_detach)(void* object);
    /* [thread: main] [in: any] [owns: none] The area's width in pixels (0 when unknown). */
    int32_t(R13_CALL* user_area_width)(void* object);
    /* [thread: main] [in: any] [owns: none] The area's height in pixels (0 when unknown). */
    int32_t(R13_CALL* user_area_height)(void* object);
    /* [thread: main] [in: only own draw] [owns: none]
     * Draws the source rectangle (x, y, w, h) of `bitmap` into the destination
     * rectangle (wx, wy, ww, wh) of the area, scaled as `mode` (R13_DRAW_*) asks. Only
     * during the area's draw callback; FALSE otherwise. */
    r13_bool(R13_CALL* user_area_draw_bitmap)(void* object, const R13Bitmap* bitmap, int32_t wx,
                                              int32_t wy, int32_t ww, int32_t wh, int32_t x,
                                              int32_t y, int32_t w, int32_t h, R13DrawMode mode);
    /* [thread: main] [in: any; own draw: no draw inside it] [owns: none]
     * Asks for the area to be drawn again; a draw asked for inside the area's own draw
     * does not run inside it. */
    void(R13_CALL* user_area_redraw)(void* object);

    /* -- bitmaps -- */
    /* [thread: main] [in: any] [owns: caller until bitmap_free]
     * New empty bitmap (0 by 0), or null. Free with bitmap_free. */
    R13Bitmap*(R13_CALL* bitmap_new)(void);
    /* [thread: main] [in: any] [owns: host takes bitmap] Frees a bitmap; null is allowed. */
    void(R13_CALL* bitmap_free)(R13Bitmap* bitmap);
    /* [thread: main] [in: any] [owns: none]
     * Loads picture file `path` (frame: R13_BITMAP_FIRST_FRAME) into the bitmap,
     * replacing what it held. R13_IMAGE_OK or one of the R13_IMAGE_* errors (a fault
     * inside the host is R13_IMAGE_OUT_OF_MEMORY); on an error the bitmap is left as it
     * was. */
    R13ImageResult(R13_CALL* bitmap_init)(R13Bitmap* bitmap, const char* path, int32_t length,
                                          int32_t frame);
    /* [thread: main] [in: any] [owns: none] The bitmap's width in pixels. */
    int32_t(R13_CALL* bitmap_width)(const R13Bitmap* bitmap);
    /* [thread: main] [in: any] [owns: none] The bitmap's height in pixels. */
    int32_t(R13_CALL* bitmap_height)(const R13Bitmap* bitmap);

    /* -- message boxes -- */
    /* [thread: main] [in: any] [owns: none]
     * Shows a modal box with `units`, buttons R13_BUTTONS_* and icon R13_ICON_*;
     * returns the answer R13_ANSWER_* (R13_ANSWER_NO when it was dismissed, or could
     * not be shown for a fault inside the host). */
    R13BoxAnswer(R13_CALL* out_string)(const uint16_t* units, int32_t length, R13BoxButtons buttons,
                                       R13BoxIcon icon);

    /* -- restart and events -- */
    /* [thread: main] [in: any] [owns: none]
     * Asks the host to restart once the current callback has returned: every module
     * ends, then the same executable starts with the same arguments. param and path
     * may be null. TRUE when the restart was scheduled. */
    r13_bool(R13_CALL* restart_application)(const uint16_t* param, int32_t length,
                                            const uint16_t** path);
    /* [thread: main] [in: any] [owns: none]
     * Asks the host to run its update cycle soon (flags: R13_FLAGS_NONE). */
    void(R13_CALL* event_add)(int32_t flags);

    /* -- crash hook (writable) -- */
    /* [thread: main] [in: any] [owns: none] A field, not an entry: the handler the host
     * calls once, with a text, when it meets a fatal fault (R13CrashHandler says how). A
     * module may read it and replace it with its own handler, which should call the one
     * it found; the host then keeps the module's library loaded until it ends. */
    R13CrashHandler crash_hook;

    /* ---- entries appended after the first table; a module looks at `size` before it
     * calls one, and a host whose table ends earlier does not have it ---- */

    /* [thread: main] [in: any] [owns: sink]
     * Applies `count` changes to the rows of a list view in one call, in order, each as
     * its own entry (list_view_set_item, list_view_remove_item) would. Then, when
     * out.assign is set, passes the item ids of all rows, in row order, to `out`.
     * Answers how many changes were applied, from the first: `count` when all were;
     * fewer (0 for an unknown gadget) when the host ran out of memory, and the changes
     * from that number on were not applied. Does not tell the view that its data changed. */
    int32_t(R13_CALL* list_view_apply)(R13Dialog* dialog, int32_t gadget,
                                       const R13RowChange* changes, int32_t count, R13IdSink out);
} R13HostTable;

/* The size of the first table, which ends with crash_hook: the smallest a module accepts. */
#define R13_HOST_TABLE_FIRST_SIZE offsetof(R13HostTable, list_view_apply)
/* Whether a table holds `entry` (an entry appended after the first table). */
#define R13_HOST_TABLE_HAS(table, entry)                                                           \
    ((table)->size >= offsetof(R13HostTable, entry) + sizeof((table)->entry))

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* R13_ABI_H */
