#pragma once
// An NTFS volume image or device file as the reader's bytes, read with positioned reads (pread),
// which several threads may issue at once, so that the table is read and parsed on several.

#include <memory>
#include <string>

#include "core/ntfs/byte_source.h"
#include "core/result.h"

namespace vesk::posix {

// Opens the file at `path` for reading; the error says the file could not be opened.
Result<std::unique_ptr<ntfs::ByteSource>> open_positioned_file(const std::string& path);

}  // namespace vesk::posix
