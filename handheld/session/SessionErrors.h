#pragma once

// The errors of the sync sessions and the simulated handheld: TandrelErrors
// with one of these numbers, a source naming the operation and a text that
// names the folder, the file or the argument concerned.

#include "common/TandrelError.h"

#include <QString>

namespace tandrel::session {

enum SessionError : long {
    kErrCreatorHeld = 31501, // another program takes that application's HotSyncs in the folder
    kErrSyncFolder = 31502,  // the sync folder, its user list or its socket cannot be used
    kErrNotADevice = 31503,  // a folder that holds no simulated handheld
    kErrDeviceInUse = 31504, // another command works on the handheld
    kErrDeviceInput = 31505, // a value, field or option the handheld refuses
    kErrDeviceFiles = 31506, // the handheld's own files cannot be read or written
    kErrNoMoreIds = 31507,   // every id of four characters was given
};

inline TandrelError SessionFailure(long number, const char* source, const QString& description) {
    return TandrelError(number, QString::fromLatin1(source), description);
}

} // namespace tandrel::session
