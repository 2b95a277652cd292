#include "InstanceLock.h"

#include "modPaths.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tandrel {

bool TakeInstanceLock(const QString& name) {
    QDir().mkpath(MachineFolder());
    const QByteArray path = QFile::encodeName(MachineFile(name + QStringLiteral(".lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Kept open: the lock goes with the process, however it ends.
    return true;
}

} // namespace tandrel
