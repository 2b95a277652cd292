#include "modPartRecords.h"

#include "equipment/modRecordCall.h"

#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"

#include <limits>

namespace tandrel {

bool LoadLinesTable(const QString& text, int filled, std::optional<LinesTable>& table, const QString& source) {
    table.reset();
    LinesTable rows;
    const RecordCall call = RunRecordCall(text, true, [&] {
        QStringList cells;
        const int read = filled == kEveryColumn ? OdbcConnectionInfo.ColumnCount : filled;
        for (int c = 1; c <= read; ++c)
            cells << ResultCell(c, source);
        if (rows.isEmpty())
            rows = LinesTable(OdbcConnectionInfo.ColumnCount);
        for (qsizetype c = 0; c < rows.size(); ++c)
            rows[c] << cells.value(c);
    });
    if (call.unreadable)
        WriteLog(call.unreadable->description());
    if (!rows.isEmpty() && call.done())
        table = std::move(rows);
    return call.done();
}

AddReply RunNumberedAdd(const QString& text, bool showErrors, const QString& source, int& id, QString& token) {
    AddReply reply;
    const RecordCall call = RunRecordCall(text, showErrors, [&] {
        id = WholeColumn<int>(1, source);
        reply.numbered = true;
        token = ResultCell(2, source);
    });
    reply.ran = call.ran;
    // A fetch that failed, like a row that could not be read, came after the
    // statement had done its work.
    reply.replied = call.ran && (call.rows > 0 || !call.done());
    reply.whole = call.done() && call.rows > 0;
    if (call.unreadable)
        WriteLog(call.unreadable->description());
    return reply;
}

void WarnOfAddReply(const AddReply& reply, const QString& what, int id) {
    if (!reply.ran || reply.whole)
        return;
    QString text;
    if (reply.numbered)
        text = QStringLiteral("The %1 was stored as number %2, but the database's reply could not be read whole; "
                              "the %1 has been read again.")
                   .arg(what)
                   .arg(id);
    else if (reply.replied)
        text = QStringLiteral("The %1 was stored, but the database's reply could not be read, so its number is not "
                              "known. Refresh the list to see it.")
                   .arg(what);
    else
        text = QStringLiteral("The database gave back no number for the new %1, so it is not known to be stored.")
                   .arg(what);
    WriteLog(text);
    MsgBox(text);
}

AddReply RunRecordAdd(const QString& text, bool showErrors, const QString& source, const QString& what, int& id,
                      QString& token, const std::function<void()>& reload) {
    const AddReply reply = RunNumberedAdd(text, showErrors, source, id, token);
    WarnOfAddReply(reply, what, id);
    if (reply.numbered && !reply.whole)
        reload();
    return reply;
}

std::optional<int> PartOrderNumber(const QString& reply) {
    const QString digits = reply.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value < 1 || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace tandrel
