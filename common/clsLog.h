#pragma once

#include <QFile>
#include <QString>
#include <QVariant>
#include <memory>

namespace tandrel {

// A plain text log of time-stamped lines, thrown away and begun anew when it
// has grown past 5,000,000 bytes. Each object writes only to its own file.
class clsLog {
public:
    static constexpr qint64 kSizeLimit = 5000000;

    clsLog() = default;
    ~clsLog();
    clsLog(const clsLog&) = delete;
    clsLog& operator=(const clsLog&) = delete;

    QVariant AddLog(const QString& message);
    bool OpenLog(const QString& path);
    bool CloseLog();
    bool PurgeLog();

    const QString& path() const { return path_; }

private:
    QString path_;
    QFile file_;
};

// The object through which the SQL log was last written (start-up also uses it
// for TRDB.log).
extern std::unique_ptr<clsLog> gSqlLog;

// Appends a statement or an error text to TR.log in the program folder, with
// the values of password parameters masked. The new-work-order count query is
// never logged.
void WriteLog(const QString& text);

} // namespace tandrel
