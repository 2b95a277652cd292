#pragma once

#include <QList>
#include <QString>

namespace tandrel {

// One priority as the priority window keeps it.
struct PriorityInfo {
    QString Code;
    QString Description;
    QString Active; // "Y" or "N" as stored
    bool ShowOnQRT = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

// The statements of the priorities, which belong to no site. Each runs one
// statement (database errors shown when showErrors is set, always logged)
// and frees it before it returns; the writes take the new token from the
// last row of their reply.
bool AddPriority(const QString& code, const QString& description, const QString& active, QString& token, bool showOnQRT,
                 bool showErrors);
bool UpdatePriority(const QString& code, const QString& description, const QString& active, QString& token,
                    bool showOnQRT, bool showErrors);
bool DeletePriority(const QString& code, const QString& token, bool showErrors);
// Fills entries from the first with the priorities the patterns select, in
// the order the database gives them; the number filled. A failed statement
// or no row leaves the entries as they were and gives 0.
int FindPriorities(QList<PriorityInfo>& entries, const QString& code, const QString& description, const QString& active,
                   bool showErrors);

} // namespace tandrel
