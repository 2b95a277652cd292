#include "ProgramFile.h"

#include "SessionErrors.h"
#include "TextFiles.h"

#include <QRegularExpression>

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
    const std::optional<QString> text = ReadTextFile(path, kMostBytes);
    if (!text)
        return std::nullopt;
    ProgramFile program;
    for (const KeyValue& v : ParseKeyValueText(*text)) {
        // The first line of a key counts.
        if (v.key.compare(QLatin1String("Creator"), Qt::CaseInsensitive) == 0 && program.creator.isEmpty())
            program.creator = v.value;
        else if (v.key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0 && program.version.isEmpty())
            program.version = v.value;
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
    WriteTextFile(path, QStringLiteral("Creator=%1\nVersion=%2\n").arg(creator, version), "ProgramFile.Write");
}

} // namespace tandrel::session
