#pragma once

#include <QString>

namespace tandrel {

// Takes the machine's lock of a program that runs once per machine (the file
// name.lock in the machine-wide folder) and holds it for the rest of the
// process, however it ends; false when another process holds it.
bool TakeInstanceLock(const QString& name);

} // namespace tandrel
