/*
 * Answers from the database whether the logged-on user's group may use a window or command, lists
 * a group's permissions and stores a changed one. The methods build the text of a stored routine
 * call and run it on the one clsDatabase that connection() makes on first use. Single-row answers
 * pass through fetch and truthValue, lists through GetDataArray. Database errors are thrown again
 * with their number and text kept and the method's own name as source. The fields are both input
 * and result: a check fills Allow, and an update sends the tokens and replaces them with the ones
 * returned.
 */
#include "clsAppPermission.h"

#include "TandrelError.h"
#include "modOdbc.h"
#include "modSql.h"

namespace tandrel {

namespace {

// A stored truth value: a number (0 false), or true/false.
bool truthValue(const RecordField& field, const QString& source) {
    // Null is tested first, because toString would turn it into an empty text and report a type
    // mismatch instead. Numbers are judged by value, so "-1" and "0.5" are true and "0.0" is
    // false.
    const QVariant& value = field.value;
    if (value.isNull())
        throw TandrelError(13, source, QStringLiteral("Invalid use of Null"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw TandrelError(13, source, QStringLiteral("Type mismatch"));
    return number != 0;
}

// Runs one statement and hands back its rows, with the operation's source on
// every error.
Recordset fetch(clsDatabase& db, const QString& statement, const QString& source) {
    Recordset rows;
    try {
        db.GetData(rows, statement, 0);
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), source, e.description());
    }
    return rows;
}

} // namespace

clsDatabase& clsAppPermission::connection(const QString& source) {
    // The connection is worked out once, under the logged-on user's login,
    // and kept for the record's life.
    if (!database_) {
        // The new object stays local until the login has worked, so a failed attempt leaves
        // database_ empty and the next call tries again.
        auto db = std::make_unique<clsDatabase>();
        try {
            db->Connect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.ServerName,
                        OdbcConnectionInfo.DatabaseName);
            // The connect proved the login and left it in the object's own fields, from which a
            // later Connect without arguments takes it.
            db->Disconnect();
        } catch (const TandrelError& e) {
            throw TandrelError(e.number(), source, e.description());
        }
        database_ = std::move(db);
    }
    return *database_;
}

bool clsAppPermission::LoadByObjectName(const QString& objectName) {
    const QString source = QStringLiteral("clsAppPermission.LoadByObjectName");
    const QString statement = QStringLiteral("exec retapppermission @appgroupid = ") +
                              QString::number(OdbcConnectionInfo.AppGroupID) + QStringLiteral(", @object=") +
                              SqlLiteral(objectName);
    Recordset rows = fetch(connection(source), statement, source);
    bool found = false;
    if (rows.isOpen() && !rows.isEOF() && !rows.isBOF()) {
        Allow = truthValue(rows.Field(0), source);
        found = true;
    }
    // A missing row and a stored false are refused alike, with the same error number.
    if (!found || !Allow)
        throw TandrelError(kErrNotAllowed, source, QStringLiteral("The current user is not allowed access to this feature."));
    return true;
}

QList<QStringList> clsAppPermission::GetPermissionList(int appGroupId, const QString& descriptionPattern) {
    const QString source = QStringLiteral("clsAppPermission.GetPermissionList");
    const QString statement = QStringLiteral("exec retapppermissionlist @appgroupid = ") + QString::number(appGroupId) +
                              QStringLiteral(", @userdescription=") + SqlLiteral(descriptionPattern);
    QList<QStringList> table;
    try {
        connection(source).GetDataArray(table, statement, 0);
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), source, e.description());
    }
    // When no row matched, GetDataArray still gives one empty list for each column. That is
    // flattened to an empty table, so a caller needs to test only isEmpty().
    if (table.isEmpty() || table.first().isEmpty())
        table.clear();
    return table;
}

bool clsAppPermission::UpdatePermissionAndObject() {
    const QString source = QStringLiteral("clsAppPermission.UpdatePermissionAndObject");
    const QString statement =
        QStringLiteral("exec updapppermissionobject @appobjectid=") + QString::number(AppObjectID) +
        QStringLiteral(", @appgroupid=") + QString::number(AppGroupID) + QStringLiteral(", @userdescription=") +
        SqlLiteral(UserDescription) + QStringLiteral(", @allow=") + (Allow ? QStringLiteral("1") : QStringLiteral("0")) +
        QStringLiteral(", @objectupdatedate=") + SqlLiteral(ObjectLastUpdateDate) +
        QStringLiteral(", @permissionupdatedate=") + SqlLiteral(PermissionLastUpdateDate);
    Recordset rows = fetch(connection(source), statement, source);
    // The next update sends this token back, so it must follow the stored row. When no row comes
    // back, both tokens keep their old values and the method still returns true.
    if (rows.isOpen() && !rows.isEOF() && !rows.isBOF()) {
        const RecordField field = rows.Field(0);
        PermissionLastUpdateDate = field.value.isNull() ? QString() : field.value.toString();
        // The object's new token, when the database gives it.
        if (rows.FieldCount() > 1 && !rows.Field(1).value.isNull())
            ObjectLastUpdateDate = rows.Field(1).value.toString();
    }
    return true;
}

} // namespace tandrel
