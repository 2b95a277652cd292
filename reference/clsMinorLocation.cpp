/*
 * Reads and writes one minor location of the current site. Load fills the fields and sets
 * bIsLoaded, which Save requires; Add sets it as well, and a successful Delete clears it. The
 * writes build their statements from the same parameter text, which takes the site from
 * gMajorLocID at the moment of the write, so a loaded record has to be saved while its site is
 * still the current one.
 */
#include "clsMinorLocation.h"

#include "modLocationCalls.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

bool clsMinorLocation::Load(bool showErrors) {
    bIsLoaded = false;
    // Kept apart because a matching row overwrites minorlocid while the loop still has rows to
    // compare.
    const QString asked = minorlocid;
    const QString text = QStringLiteral("exec retMinorLoc @MinorLocid =") + SqlLiteral(minorlocid) +
                         QStringLiteral(", @description =") + SqlLiteral(Description) +
                         QStringLiteral(", @majorlocid =") + SqlLiteral(gMajorLocID) + QStringLiteral(", @active =") +
                         SqlLiteral(Active);
    // Declared ahead of the statement so that its destructor runs on both ways out, the early
    // return and the one after the loop.
    StatementGuard guard;
    // A failed statement gives the same answer as one with no row; bIsLoaded, cleared above, is
    // what the caller has to ask.
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return true;
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        if (!SameLocationCode(asked, ResultRow.value(1)))
            continue;
        minorlocid = ResultRow.value(1);
        Description = ResultRow.value(2);
        MajorlocID = ResultRow.value(3);
        Active = ResultRow.value(4);
        LastUpdateDate = ResultRow.value(5);
        LastUpdateUser = ResultRow.value(6);
        ShowOnQRT = ResultRow.value(7).toDouble() != 0;
        bIsLoaded = true;
    }
    return true;
}

// The flag goes through SqlLiteral like the texts, unlike the site record's bare 1 or 0.
QString clsMinorLocation::MinorLocationParams() const {
    return QStringLiteral("@MinorLocid =") + SqlLiteral(minorlocid) + QStringLiteral(", @majorlocid =") +
           SqlLiteral(gMajorLocID) + QStringLiteral(", @description =") + SqlLiteral(Description) +
           QStringLiteral(", @active =") + SqlLiteral(Active) + QStringLiteral(", @lastupdatedate =") +
           SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser =") + SqlLiteral(LastUpdateUser) +
           QStringLiteral(", @showonqrt =") + SqlLiteral(ShowOnQRT ? QStringLiteral("1") : QStringLiteral("0"));
}

bool clsMinorLocation::Save(bool) {
    if (!bIsLoaded)
        return false;
    if (!RunLocationWrite(QStringLiteral("exec updMinorLoc ") + MinorLocationParams(), LastUpdateDate))
        return false;
    // Changed only after the write succeeded; the statement itself still carried the previous
    // user.
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    return true;
}

bool clsMinorLocation::Add(bool) {
    if (!RunLocationWrite(QStringLiteral("exec addMinorLoc ") + MinorLocationParams(), LastUpdateDate))
        return false;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    bIsLoaded = true;
    return true;
}

bool clsMinorLocation::Delete(bool) {
    // Receives what the call hands back, so LastUpdateDate stays as loaded.
    QString unused;
    if (!RunLocationWrite(QStringLiteral("exec delMinorLoc ") + MinorLocationParams(), unused))
        return false;
    bIsLoaded = false;
    return true;
}

} // namespace tandrel
