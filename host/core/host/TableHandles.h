#pragma once
// The host objects behind the opaque handles of the table.

#include "core/common/ContainerData.h"
#include "core/common/Picture.h"
#include "core/files/DirectoryLister.h"
#include "core/resources/ResourceSet.h"

#include <r13_abi.h>

#include <memory>

struct R13Lister {
    r13::DirectoryLister lister;
    // The folder last asked for: a scan's lister is initialised for one folder after
    // another, and the path's storage, grown once, serves them all.
    r13::NativePath folder;
};
struct R13Resource {
    std::unique_ptr<r13::ResourceSet> set;
};
struct R13Container {
    r13::ContainerData data;
};
struct R13Bitmap {
    r13::Picture picture;
};
