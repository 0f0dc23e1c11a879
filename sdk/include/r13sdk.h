/*
 * r13sdk.h - the SDK layer: include this one header in a plug-in.
 *
 * Every operation forwards to the host through its function table (t_C4DOS); the SDK
 * itself holds no host logic.
 */
#ifndef R13SDK_H
#define R13SDK_H

#include "sdk_baseselect.h"
#include "sdk_bitmap.h"
#include "sdk_browsefiles.h"
#include "sdk_container.h"
#include "sdk_dialog.h"
#include "sdk_dynarray.h"
#include "sdk_filename.h"
#include "sdk_general.h"
#include "sdk_listview.h"
#include "sdk_main.h"
#include "sdk_memory.h"
#include "sdk_plugin.h"
#include "sdk_resource.h"
#include "sdk_string.h"
#include "sdk_types.h"
#include "sdk_userarea.h"

#endif
