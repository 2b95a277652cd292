/*
 * Loads, adds, saves and deletes one work type, identified by its Code. Load copies the reply's
 * columns straight into the fields, while fieldsText turns the fields back into the parameters
 * that Add and Save send through write. The token in LastUpdateDate links the calls: Load or a
 * write's reply supplies it, and the next Save or Delete sends it back. Unlike the room records,
 * these methods pass the caller's showErrors on.
 */
#include "clsWorkType.h"

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"
#include "reference/CodeListRecord.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsWorkType");

const QString& cell(int index) { return ResultCell(index, kSource); }

QString bit(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

bool clsWorkType::Load(bool showErrors) {
    // Work types belong to no site; only the code narrows the search.
    const QString text = QStringLiteral("exec retWorkType @WorkTypeid =") + SqlLiteral(Code) +
                         QStringLiteral(", @description = '%', @workcode = '%', @active = '%'");
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    short fetched;
    try {
        // Columns are taken by position, so this order must match the procedure's result. Each
        // cell is assigned at once, not staged: if column 11 is no flag, the ten fields before it
        // already hold the new row's values while the load returns false.
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            Code = cell(1);
            desc = cell(2);
            WorkCode = cell(3);
            Active = cell(4);
            LastUpdateDate = cell(5);
            LastUpdateUser = cell(6);
            PriorityID = cell(7);
            UtilityCodeID = cell(8);
            WorkClassID = cell(9);
            FailureCodeID = cell(10);
            WORequired = BooleanColumn(cell(11), kSource);
            AllowParts = BooleanColumn(cell(12), kSource);
            ShowSignature = BooleanColumn(cell(13), kSource);
            ShowOnQRT = BooleanColumn(cell(14), kSource);
            // LeadingNumber takes the number at the start of the text, and the result must then
            // fit a short.
            DefaultWorkTime = WholeNumber<short>(LeadingNumber(cell(15)), kSource);
        }
    } catch (const TandrelError&) {
        return false;
    }
    // A fetch that failed has been reported: the rows after it were not read.
    if (fetched == kFetchFailed)
        return false;
    loaded_ = true;
    return true;
}

QString clsWorkType::fieldsText(bool withToken) const {
    QString text = QStringLiteral("@WorkTypeid =") + SqlLiteral(Code) + QStringLiteral(", @description =") +
                   SqlLiteral(desc) + QStringLiteral(", @workcode =") + SqlLiteral(WorkCode) +
                   QStringLiteral(", @active =") + SqlLiteral(Active);
    // Add leaves the token out, since a new row has none to compare; Save sends the one it last
    // received.
    if (withToken)
        text += QStringLiteral(", @lastupdatedate =") + SqlLiteral(LastUpdateDate);
    return text + QStringLiteral(", @PriorityID =") + SqlLiteral(PriorityID) + QStringLiteral(", @UtilityCodeID =") +
           SqlLiteral(UtilityCodeID) + QStringLiteral(", @WorkClassID =") + SqlLiteral(WorkClassID) +
           QStringLiteral(", @FailureCodeID =") + SqlLiteral(FailureCodeID) + QStringLiteral(", @WORequired =") +
           bit(WORequired) + QStringLiteral(", @allowparts=") + bit(AllowParts) + QStringLiteral(", @showsignature=") +
           bit(ShowSignature) + QStringLiteral(", @showonqrt=") + bit(ShowOnQRT) +
           QStringLiteral(", @defaultworktime =") + QString::number(DefaultWorkTime);
}

bool clsWorkType::write(const QString& text, bool showErrors) {
    // Token and user are set only when a reply row arrives; a statement that returns no row leaves
    // both as they were.
    return codelist::Run(text, showErrors, [this] {
        LastUpdateDate = cell(1);
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    });
}

bool clsWorkType::Add(bool showErrors) {
    if (!write(QStringLiteral("exec addWorkType ") + fieldsText(false), showErrors))
        return false;
    loaded_ = true;
    return true;
}

bool clsWorkType::Save(bool showErrors) {
    // The flag is tested first, so nothing is sent for a record that is not loaded.
    return loaded_ && write(QStringLiteral("exec updWorkType ") + fieldsText(true), showErrors);
}

bool clsWorkType::Delete(bool showErrors) {
    if (!loaded_)
        return false;
    // The code and the token are enough to name the row and the state it was read in. The fields
    // stay filled after a delete, but Save then refuses until a new Load or Add.
    const QString text = QStringLiteral("exec delWorkType @WorkTypeid =") + SqlLiteral(Code) +
                         QStringLiteral(", @lastupdatedate =") + SqlLiteral(LastUpdateDate);
    if (!codelist::Run(text, showErrors, [] {}))
        return false;
    loaded_ = false;
    return true;
}

} // namespace tandrel
