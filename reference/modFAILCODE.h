#pragma once

#include <QList>
#include <QString>

namespace tandrel {

// One action code (failure code) as the action code window keeps it.
struct FailureCodeInfo {
    QString Code;
    QString Description;
    QString DefaultWorkDesc; // may hold several lines, at most 255 characters
    QString Active;          // "Y" or "N" as stored
    QString LastUpdateDate;
    QString LastUpdateUser;
};

// The statements of the action codes, which belong to no site, run as those
// of the priorities are (modPRIORITY.h).
bool AddFailureCode(const QString& code, const QString& description, const QString& active, QString& token,
                    const QString& defaultWorkDesc, bool showErrors);
bool UpdateFailureCode(const QString& code, const QString& description, const QString& defaultWorkDesc,
                       const QString& active, QString& token, bool showErrors);
bool DeleteFailureCode(const QString& code, const QString& token, bool showErrors);
int FindFailureCodes(QList<FailureCodeInfo>& entries, const QString& code, const QString& description,
                     const QString& active, bool showErrors);

} // namespace tandrel
