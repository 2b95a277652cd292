#include "TableFiles.h"

#include "TableErrors.h"
#include "TableSchema.h"
#include "TableStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandrel::tables {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

std::vector<SchemaField> fieldsOf(const QString& table, const char* source) {
    std::vector<SchemaField> fields = TableFields(table);
    if (fields.empty())
        throw TableFailure(kErrNoSuchTable, source, QStringLiteral("The handheld tables have no table %1.").arg(table));
    return fields;
}

} // namespace

void CreateTableFile(const QString& path, const QString& table) {
    const std::vector<SchemaField> fields = fieldsOf(table, "TableFiles.Create");
    const QByteArray native = QFile::encodeName(path);
    // Made empty first, with the owner's rights alone: the storage below
    // would make it readable by all.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw TableFailure(kErrEngine, "TableFiles.Create",
                           QStringLiteral("The table file %1 cannot be made: %2.").arg(path, systemError()));
    const bool owned = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = owned ? sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) : SQLITE_PERM;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, CreateTableStatement(fields).toUtf8().constData(), nullptr, nullptr, nullptr);
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw TableFailure(kErrEngine, "TableFiles.Create",
                           QStringLiteral("The table file %1 cannot be made: %2.").arg(path, message));
    }
}

void CopyTableFile(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        throw TableFailure(kErrFileNotFound, "TableFiles.Copy",
                           QStringLiteral("The table file %1 does not exist.").arg(source));
    const QFileInfo t(target);
    // A temporary file of the owner's alone beside the target, then put in
    // its place in one step.
    QByteArray temporary =
        QFile::encodeName(t.absolutePath() + QLatin1String("/.") + t.fileName() + QLatin1String(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw TableFailure(kErrEngine, "TableFiles.Copy",
                           QStringLiteral("The table file %1 cannot be written: %2.").arg(target, systemError()));
    const bool owned = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const QString ownError = systemError();
    ::close(fd);
    // The rows are copied through the storage, not as bytes: a writer that
    // died left pages of its change in the file, which only the source's
    // journal undoes. Opened for writing, the source is first put back as
    // its last commit left it.
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    int rc = owned ? sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READWRITE, nullptr)
                   : SQLITE_PERM;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(from, kBusyMilliseconds);
        rc = sqlite3_open_v2(temporary.constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            rc = sqlite3_errcode(to);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    const QString cause = owned ? QString::fromUtf8(sqlite3_errstr(rc)) : ownError;
    if (sqlite3_close(to) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    sqlite3_close(from);
    if (rc == SQLITE_OK && ::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0)
        return;
    const QString failure = rc == SQLITE_OK ? systemError() : cause;
    ::unlink(temporary.constData());
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        throw TableFailure(kErrNotATableFile, "TableFiles.Copy",
                           QStringLiteral("The file %1 is not a table file, or it is damaged.").arg(source));
    throw TableFailure(kErrEngine, "TableFiles.Copy",
                       QStringLiteral("The table file %1 cannot be copied to %2: %3.").arg(source, target, failure));
}

QStringList CompareWithSchema(const QString& path, const QString& table) {
    const std::vector<SchemaField> fields = TableFields(table);
    if (fields.empty())
        return {QStringLiteral("The handheld tables have no table %1.").arg(table)};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("%1 cannot be opened.").arg(path)};
    }
    QStringList differences;
    struct Column {
        QString name;
        QString type;
    };
    std::vector<Column> columns;
    QString created;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(SFTABLE)", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            columns.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)))});
    sqlite3_finalize(s);
    s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'SFTABLE'", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        created = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);

    if (columns.empty())
        return {QStringLiteral("%1 holds no table SFTABLE.").arg(path)};
    if (columns.size() != fields.size())
        differences << QStringLiteral("%1 has %2 fields; %3 has %4.")
                           .arg(path)
                           .arg(columns.size())
                           .arg(table)
                           .arg(fields.size());
    for (size_t i = 0; i < std::min(columns.size(), fields.size()); ++i) {
        const QString name = QString::fromLatin1(fields[i].field);
        const QString type = DeclaredType(fields[i].type, fields[i].length);
        if (columns[i].name != name || columns[i].type != type)
            differences << QStringLiteral("Field %1 of %2 is %3 %4; %5 has %6 %7 there.")
                               .arg(i + 1)
                               .arg(path, columns[i].name, columns[i].type, table, name, type);
    }
    if (differences.isEmpty() && created != CreateTableStatement(fields))
        differences << QStringLiteral("The fields of %1 are not checked as %2's are.").arg(path, table);
    return differences;
}

std::vector<TemplateFile> TemplateFiles() {
    std::vector<TemplateFile> files;
    for (const QString& table : TechnicianTables()) {
        files.push_back({QLatin1String(kPalmPackageFolder) + QLatin1Char('/') +
                             PalmTableFileName(QLatin1String(kTechnicianCreator), table),
                         table});
        files.push_back({MdbTableFileName(table), table});
    }
    for (const QString& table : ServiceRequestTables())
        files.push_back({MdbTableFileName(table), table});
    return files;
}

QStringList WriteTemplates(const QString& packageFolder) {
    const QDir package(packageFolder);
    if (!package.mkpath(QLatin1String(kPalmPackageFolder)))
        throw TableFailure(kErrEngine, "TableFiles.WriteTemplates",
                           QStringLiteral("The package folder %1 cannot be made.").arg(packageFolder));
    QStringList written;
    for (const TemplateFile& file : TemplateFiles()) {
        const QString path = package.filePath(file.path);
        const QString fresh = path + QLatin1String(".new");
        QFile::remove(fresh);
        CreateTableFile(fresh, file.table);
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
            const QString cause = systemError();
            QFile::remove(fresh);
            throw TableFailure(kErrEngine, "TableFiles.WriteTemplates",
                               QStringLiteral("The template %1 cannot be written: %2.").arg(path, cause));
        }
        written << path;
    }
    return written;
}

} // namespace tandrel::tables
