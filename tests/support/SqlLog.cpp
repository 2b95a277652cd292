#include "SqlLog.h"

#include "common/modPaths.h"

#include <QFile>

namespace tandrel::test {

QStringList LoggedTexts(const std::function<void()>& step) {
    const QString path = ProgramFile(QStringLiteral("TR.log"));
    QFile::remove(path);
    step();
    QStringList texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.size() < 24)
            continue;
        texts << line.mid(22, line.size() - 23);
    }
    return texts;
}

} // namespace tandrel::test
