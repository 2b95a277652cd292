#include "TextFiles.h"

#include "SessionErrors.h"

#include <QFile>
#include <QSaveFile>

namespace tandrel::session {

std::vector<KeyValue> ParseKeyValueText(const QString& text) {
    std::vector<KeyValue> values;
    QString section;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.push_back({section, line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return values;
}

QString FindValue(const std::vector<KeyValue>& values, const QString& section, const QString& key) {
    for (const KeyValue& v : values)
        if (v.section.compare(section, Qt::CaseInsensitive) == 0 && v.key.compare(key, Qt::CaseInsensitive) == 0)
            return v.value;
    return {};
}

std::optional<QString> ReadTextFile(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit || bytes.contains('\0'))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

void WriteTextFile(const QString& path, const QString& text, const char* source) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.write(text.toUtf8());
        if (file.commit())
            return;
    }
    throw SessionFailure(kErrDeviceFiles, source,
                         QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
}

} // namespace tandrel::session
