#include "clsEmployee.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/PasswordHash.h"
#include "reference/CodeListRecord.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsEmployee");

// The rate as the call text carries it bare: a plain decimal number in the C
// locale, whatever the desktop's. Blank is no rate (0, as the table keeps
// it); anything that is no such number gives none, since it would break the
// statement.
std::optional<QString> rateText(const QString& rate) {
    const QString text = rate.trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    // The statement wants digits on both sides of a point: ".5" is 0.5, "5." is 5.
    QString written = m.captured(1) + (m.capturedLength(2) ? m.captured(2) : QStringLiteral("0"));
    if (m.capturedLength(3))
        written += QLatin1Char('.') + m.captured(3);
    return written;
}

// The Default Location column: empty is false, a number is true unless it
// is zero, and the words true and false stand for themselves. Anything else
// cannot be read.
std::optional<bool> defaultLocationOf(const QString& column) {
    const QString text = column.trimmed();
    if (text.isEmpty())
        return false;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || std::isnan(value))
        return std::nullopt;
    return value != 0;
}

} // namespace

bool clsEmployee::Load(bool /*showErrors*/) {
    // A database error is always worth telling: the caller's choice does not
    // silence it.
    const QString text = QStringLiteral("exec retEmployee ") + QStringLiteral(" @Employeeid =") +
                         SqlLiteral(EmployeeID) + QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID);
    found_ = false;
    if (!OdbcExecute(OdbcConnectionInfo, text, true)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        EmployeeID = ResultRow.value(1);
        LastName = ResultRow.value(2);
        FirstName = ResultRow.value(3);
        LoginName = ResultRow.value(4);
        WorkGroup = ResultRow.value(5);
        Active = ResultRow.value(6);
        LastUpdateDate = ResultRow.value(7);
        LastUpdateUser = ResultRow.value(8);
        rate = ResultRow.value(9);
        Password = ResultRow.value(10);
        PalmPilotSN = ResultRow.value(11);
        SyncLog = ResultRow.value(12);
        const std::optional<bool> defaultLocation = defaultLocationOf(ResultRow.value(13));
        if (!defaultLocation) {
            OdbcFreeStatement(OdbcConnectionInfo);
            return false;
        }
        DefaultLocation = *defaultLocation;
        found_ = true;
    }
    // A fetch that failed part-way has been reported; the statement ran.
    OdbcFreeStatement(OdbcConnectionInfo);
    loaded_ = true;
    return true;
}

QString clsEmployee::writeText(const QString& leadIn, const QString& rateValue, bool withToken) const {
    // The password travels only as its salted hash; none leaves the stored
    // one as it is.
    const QString password = Password.isEmpty() ? QStringLiteral("Null") : SqlLiteral(HandheldPasswordHash(Password));
    QStringList params{QStringLiteral("@employeeid =") + SqlLiteral(EmployeeID),
                       QStringLiteral("@lastname =") + SqlLiteral(LastName),
                       QStringLiteral("@firstname =") + SqlLiteral(FirstName),
                       QStringLiteral("@loginname =") + SqlLiteral(LoginName),
                       QStringLiteral("@password =") + password,
                       QStringLiteral("@palmpilotsn =") + SqlLiteral(PalmPilotSN),
                       QStringLiteral("@workgroupid =") + SqlLiteral(WorkGroup),
                       QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
                       QStringLiteral("@rate = ") + rateValue};
    if (withToken)
        params << QStringLiteral("@lastupdatedate =") + SqlLiteral(LastUpdateDate);
    params << QStringLiteral("@active =") + SqlLiteral(Active)
           << QStringLiteral("@defaultlocation=") + (DefaultLocation ? QStringLiteral("1") : QStringLiteral("0"));
    return leadIn + params.join(QStringLiteral(", "));
}

bool clsEmployee::write(const QString& leadIn, bool withToken) {
    const std::optional<QString> rateValue = rateText(rate);
    if (!rateValue)
        return false;
    // A database error is always worth telling: the caller's choice does not
    // silence it.
    if (!codelist::Run(writeText(leadIn, *rateValue, withToken), true, [this] {
            LastUpdateDate = ResultCell(1, kSource);
            LastUpdateUser = OdbcConnectionInfo.LoginName;
            LoginName = ResultCell(2, kSource);
        }))
        return false;
    // The hash is stored; there is nothing to show back.
    Password.clear();
    return true;
}

bool clsEmployee::Add(bool /*showErrors*/) {
    loaded_ = write(QStringLiteral("exec addEmployee "), false);
    return loaded_;
}

bool clsEmployee::Save(bool /*showErrors*/) {
    return loaded_ && write(QStringLiteral("exec updEmployee "), true);
}

bool clsEmployee::Delete(bool /*showErrors*/) {
    const QString text = QStringLiteral("exec delEmployee ") + QStringLiteral("@Employeeid =") + SqlLiteral(EmployeeID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @lastupdatedate =") + SqlLiteral(LastUpdateDate);
    if (!codelist::Run(text, true, [] {}))
        return false;
    loaded_ = false;
    return true;
}

bool clsEmployee::ChangeEmployeeNumber(const QString& newId, bool /*showErrors*/) {
    if (!loaded_)
        return false;
    // Each parameter text carries its own lead-in.
    const QString text = QStringLiteral("exec sp_Change_EmployeeNumber") + QStringLiteral("  @employeeid=") +
                         SqlLiteral(EmployeeID) + QStringLiteral(", @majorlocid=") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @newemployeeid=") + SqlLiteral(newId);
    return codelist::Run(text, true, [this] {
        EmployeeID = ResultRow.value(1);
        LastUpdateDate = ResultRow.value(2);
    });
}

} // namespace tandrel
