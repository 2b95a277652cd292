#include "ProgramFile.h"

#include "SessionErrors.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace tandrel::session {

namespace {

// A program file is a few lines; anything much larger is some other file.
constexpr qint64 kMostBytes = 64 * 1024;

} // namespace

bool IsVersionText(const QString& version) {
    static const QRegularExpression shape(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return version.size() <= 20 && shape.match(version).hasMatch();
}

std::optional<ProgramFile> ReadProgramFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return std::nullopt;
    ProgramFile program;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("Creator"), Qt::CaseInsensitive) == 0)
            program.creator = value;
        else if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            program.version = value;
    }
    if (program.creator.isEmpty() || !IsVersionText(program.version))
        return std::nullopt;
    return program;
}

void WriteProgramFile(const QString& path, const QString& creator, const QString& version) {
    if (creator.isEmpty() || creator.contains(QLatin1Char('\n')) || !IsVersionText(version))
        throw SessionFailure(kErrDeviceInput, "ProgramFile.Write",
                             QStringLiteral("A program file needs a creator and a version such as 1.0.0, not "
                                            "\"%1\" and \"%2\".")
                                 .arg(creator, version));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("Creator=%1\nVersion=%2\n").arg(creator, version).toUtf8());
        if (file.commit())
            return;
    }
    throw SessionFailure(kErrDeviceFiles, "ProgramFile.Write",
                         QStringLiteral("The program file %1 cannot be written: %2.").arg(path, file.errorString()));
}

} // namespace tandrel::session
