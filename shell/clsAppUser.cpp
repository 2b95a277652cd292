/*
 * Loads, lists and writes application users, and holds the conversions and lookup text that other
 * records of this library share. A load reads the user row first and then fills the two location
 * lists with statements of their own, one after another on the shared ODBC connection. Add, Save
 * and Delete all pass through write, which sends the whole record over the privileged connection
 * and takes back what the procedure returned.
 */
#include "clsAppUser.h"

#include "UserRow.h"
#include "clsTROwner.h"

#include "common/FacadeFrame.h"
#include "common/Globals.h"
#include "common/PasswordHash.h"
#include "common/TandrelError.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace userrow {

// Blanks around the number are accepted, so " 42 " gives 42, but empty text or "1.5" throws.
// Without the check toInt would return 0, which would pass for a real id.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TandrelError(13, QStringLiteral("clsAppUser"), QStringLiteral("Type mismatch"));
    return value;
}

// Empty text, "false" in any case and a numeric zero such as "0.0" are false; "true" and other
// numbers, -1 included, are true. Text such as "yes" throws, which makes userrow::Read return
// false.
bool flagValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        throw TandrelError(13, QStringLiteral("clsAppUser"), QStringLiteral("Type mismatch"));
    return number != 0;
}

// The criteria text is appended exactly as given, so the caller must pass it ready for SQL; a null
// pointer leaves the parameter out. The location is the global one at the time of the call. With
// "appgrouplist", no criteria and limitRows true, the text ends in @lookuptype = 'appgrouplist',
// @limitrowcount = 1.
QString LookupCall(const char* lookupType, const QString* criteria, bool limitRows) {
    QString text = QStringLiteral("retLookUpInfo @majorlocid = ") + SqlLiteral(gMajorLocID) +
                   QStringLiteral(", @lookuptype = '") + QLatin1String(lookupType) + QLatin1Char('\'');
    if (criteria)
        text += QStringLiteral(", @criteria = ") + *criteria;
    text += QStringLiteral(", @limitrowcount = ") + (limitRows ? QStringLiteral("1") : QStringLiteral("0"));
    return text;
}

} // namespace userrow

// The result tells whether the statement ran and its values converted; rowRead is not consulted,
// so an unknown id also gives true.
bool clsAppUser::Load(bool showErrors) {
    bool rowRead = false;
    if (!userrow::Read(QStringLiteral("exec retappuser @appuserid = ") + QString::number(AppUserID), showErrors, *this,
                       &rowRead))
        return false;
    // Both lists are looked up by AppUserID, and Read has freed its statement on the shared
    // connection by now. Their errors are shown whatever showErrors says, and their outcome does
    // not change the result.
    LoadAvailableLocations(true, false);
    LoadSelectedLocations(true, false);
    return true;
}

bool clsAppUser::LoadByLoginname(bool showErrors) {
    bool rowRead = false;
    if (!userrow::Read(QStringLiteral("exec retappuserbyloginname @loginname = ") + SqlLiteral(LoginName), showErrors,
                       *this, &rowRead))
        return false;
    // These must follow the read: the lookup needs AppUserID, which comes from the row found by
    // login name.
    LoadAvailableLocations(true, false);
    LoadSelectedLocations(true, false);
    // Unlike Load, a login name that matches no user gives false.
    return rowRead;
}

// The owner record is filled by the same row reader but has no location lists to load. Read must
// stand left of the && because it sets rowRead.
bool clsTROwner::LoadByLoginname(bool showErrors) {
    bool rowRead = false;
    return userrow::Read(QStringLiteral("exec retappuserbyloginname @loginname = ") + SqlLiteral(LoginName), showErrors,
                         *this, &rowRead) &&
           rowRead;
}

UserTextArray clsAppUser::GetUserList(bool showErrors, bool limitRows) const {
    UserTextArray rows;
    facade::runArray(userrow::LookupCall("appuserlist", nullptr, limitRows), showErrors, &rows);
    return rows;
}

UserTextArray clsAppUser::GetGroupList(bool showErrors, bool limitRows) const {
    UserTextArray rows;
    facade::runArray(userrow::LookupCall("appgrouplist", nullptr, limitRows), showErrors, &rows);
    return rows;
}

bool clsAppUser::loadLocations(const char* lookupType, bool showErrors, bool limitRows, QStringList* into) {
    // Clearing first means that a failed statement leaves an empty list, not the locations of an
    // earlier load.
    into->clear();
    const QString id = QString::number(AppUserID);
    if (!OdbcExecute(OdbcConnectionInfo, userrow::LookupCall(lookupType, &id, limitRows), showErrors)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    // Columns start at index 1 of the row buffer, so the slice skips index 0. A row with the two
    // columns A1 and North becomes one entry, A1 and North with a tab between them.
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
        into->append(ResultRow.mid(1, OdbcConnectionInfo.ColumnCount).join(QLatin1Char('\t')));
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

void clsAppUser::LoadAvailableLocations(bool showErrors, bool limitRows) {
    loadLocations("availablelocations", showErrors, limitRows, &AvailableLocations);
}

bool clsAppUser::LoadSelectedLocations(bool showErrors, bool limitRows) {
    return loadLocations("selectedlocations", showErrors, limitRows, &SelectedLocations);
}

QString clsAppUser::AppUserParams() const {
    // A password reaches the database only as its two one-way forms: the
    // application's check value and the login's verifier. No password, the
    // caller's included, is ever a parameter; an empty one keeps the stored
    // password.
    const bool newPassword = !Password.isEmpty();
    // One flag decides both password parameters, so the check value and the verifier are either
    // both replaced or both sent as Null.
    return QStringLiteral("@appuserid= ") + QString::number(AppUserID) + QStringLiteral(", @firstname=") +
           SqlLiteral(FirstName) + QStringLiteral(", @lastname=") + SqlLiteral(LastName) +
           QStringLiteral(", @loginname=") + SqlLiteral(LoginName) + QStringLiteral(", @encryptedpassword=") +
           (newPassword ? SqlLiteral(AppPasswordHash(Password)) : QStringLiteral("Null")) +
           QStringLiteral(", @password=") + (newPassword ? SqlLiteral(ScramVerifier(Password)) : QStringLiteral("Null")) +
           QStringLiteral(", @appgroupid=") + QString::number(AppGroupID) + QStringLiteral(", @administrator=") +
           (Administrator ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(", @disabled=") +
           (Disabled ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(", @lastupdatedate=") +
           SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser=") + SqlLiteral(LastUpdateUser) +
           QStringLiteral(", @callerloginname=") + SqlLiteral(OdbcConnectionInfo.LoginName);
}

// The operation name has two uses: it completes the error source, such as clsAppUser.Save, and it
// selects how the returned row is read. A new operation therefore needs its own branch if its
// procedure returns values to keep.
void clsAppUser::write(const char* procedure, const char* operation) {
    const QString source = QStringLiteral("clsAppUser.") + QLatin1String(operation);
    try {
        EnsureAdminConnection(kept_);
        Recordset rows = RunPrivilegedCommand(kept_, QLatin1String(procedure) + QLatin1Char(' ') + AppUserParams());
        if (!rows.isOpen() || rows.isEOF() || rows.isBOF())
            return;
        if (qstrcmp(operation, "Add") == 0) {
            // The add procedure returns the new id first and the date second; the save procedure
            // returns the date in the first column. After a delete no field is taken from the row.
            AppUserID = int(AdoFieldValue(rows.Field(0)).toLongLong());
            LastUpdateDate = AdoFieldValue(rows.Field(1)).toString();
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        } else if (qstrcmp(operation, "Save") == 0) {
            LastUpdateDate = AdoFieldValue(rows.Field(0)).toString();
            LastUpdateUser = OdbcConnectionInfo.LoginName;
            // Every later statement of this logon connects with the changed
            // password of one's own login.
            if (!Password.isEmpty() && LoginName.toUpper() == OdbcConnectionInfo.LoginName.toUpper())
                OdbcConnectionInfo.Password = Password;
        }
    } catch (const TandrelError& e) {
        // Number and description pass through unchanged; only the source is replaced, so the
        // caller sees which operation failed.
        throw TandrelError(e.number(), source, e.description());
    }
}

// The result can only be true, since a failure leaves as an exception from write; the same holds
// for Save and Delete.
bool clsAppUser::Add() {
    write("addappuser", "Add");
    return true;
}

bool clsAppUser::Save() {
    write("updappuser", "Save");
    return true;
}

bool clsAppUser::Delete() {
    write("delappuser", "Delete");
    return true;
}

} // namespace tandrel
