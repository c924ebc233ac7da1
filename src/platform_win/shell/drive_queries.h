#pragma once
// The drives and free space the system reports, for the welcome screen's worker.

#include <memory>

#include "ui/drives.h"

namespace vesk::shell {

std::shared_ptr<const ui::DriveQueries> make_drive_queries();

}  // namespace vesk::shell
