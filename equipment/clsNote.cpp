#include "clsNote.h"

#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"

#include <QStringList>

namespace tandrel {

namespace {

constexpr long kErrTypeMismatch = 13;

const QString kSource = QStringLiteral("clsNote");

// The parameters that Add, Save and Delete send alike, in their order. The
// site is the current major location, not the one the note was read with.
QString parameters(const clsNote& n) {
    const QStringList items{
        QStringLiteral("@NoteID = ") + QString::number(n.NoteID),
        QStringLiteral("@MajorlocID = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@equipmentid = ") + SqlLiteral(n.EquipmentID),
        QStringLiteral("@classcodeid = ") + SqlLiteral(n.ClassCodeID),
        QStringLiteral("@workreqno = ") + SqlLiteral(n.WorkReqNo),
        QStringLiteral("@description = ") + SqlLiteral(n.Description),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(n.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(n.LastUpdateUser),
    };
    return items.join(QStringLiteral(", "));
}

const QString& cell(int index) { return ResultCell(index, kSource); }

int noteId(const QString& text) {
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok)
        throw TandrelError(kErrTypeMismatch, kSource, QStringLiteral("Type mismatch"));
    return id;
}

// A reply that cannot be read is shown and logged as the database's own
// errors are.
bool unreadable(const TandrelError& e) {
    WriteLog(e.description());
    MsgBox(e.description());
    return false;
}

} // namespace

bool clsNote::Add(bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec addNote ") + parameters(*this);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    bool numbered = false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            const int id = noteId(cell(1));
            LastUpdateDate = cell(2);
            NoteID = id;
            LastUpdateUser = OdbcConnectionInfo.LoginName;
            numbered = true;
        }
    } catch (const TandrelError& e) {
        return unreadable(e);
    }
    return numbered && fetched != kFetchFailed;
}

bool clsNote::Save(bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec updNote ") + parameters(*this);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    // Stored, but without the new token the next save would be refused as
    // another user's change: a fetch that failed says so now.
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            LastUpdateDate = cell(1);
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
    } catch (const TandrelError& e) {
        return unreadable(e);
    }
    return fetched != kFetchFailed;
}

bool clsNote::Delete(bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec delNote ") + parameters(*this);
    StatementGuard guard;
    return OdbcExecute(OdbcConnectionInfo, text, bDisplayError);
}

bool clsNote::Load(bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec retNote @NoteID = ") + QString::number(NoteID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsNote row = *this;
            row.NoteID = noteId(cell(1));
            row.MajorlocID = cell(2);
            row.EquipmentID = cell(3);
            row.ClassCodeID = cell(4);
            row.Description = cell(5);
            row.LastUpdateDate = cell(6);
            row.LastUpdateUser = cell(7);
            row.WorkReqNo = cell(8);
            *this = std::move(row);
        }
    } catch (const TandrelError& e) {
        return unreadable(e);
    }
    // A fetch that failed read nothing reliable: saving over it could lose
    // the stored text.
    return fetched != kFetchFailed;
}

} // namespace tandrel
