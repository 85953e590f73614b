// The local file system as the windows see it: Windows-style paths over
// the native folders, the process's current directory, drive types, file
// deletion and creation, directory searches and file times.
#pragma once

#include "platform/kernel32/current_directory.h"
#include "platform/kernel32/drive_map.h"
#include "platform/kernel32/drive_type.h"
#include "platform/kernel32/file_numbers.h"
#include "platform/kernel32/file_ops.h"
#include "platform/kernel32/file_time.h"
#include "platform/kernel32/find_file.h"
#include "platform/kernel32/local_time.h"
#include "platform/kernel32/paths.h"
#include "platform/kernel32/wildcard.h"
