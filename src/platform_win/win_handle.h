#pragma once
// The owner of Windows handles is the core's unique_resource; the traits of each kind of handle live
// beside the code that uses it (fs_win/handles.h, paint/gdi_handles.h, shell/com_ptr.h).

#include "core/unique_resource.h"
