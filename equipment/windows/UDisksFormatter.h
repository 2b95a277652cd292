#pragma once

#include "common/modDrives.h"

namespace tandrel {

// Formats a removable drive through the system's disk service (UDisks2) on
// the system bus: the volume is unmounted, formatted with the file system it
// had (FAT when it had another kind) and its name, and mounted again. The
// service asks for the user's authorisation, as it does for any program;
// nothing runs through a shell. Every call has a time-out and its reply is
// checked; the kernel's removable flag is read again first, so that no other
// device is ever formatted.
class UDisksFormatter : public DiskFormatter {
public:
    Result format(const DriveInfo& drive, int timeoutMs) override;
};

} // namespace tandrel
