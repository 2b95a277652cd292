#include "modRecordCall.h"

#include "common/clsLog.h"
#include "common/PromptService.h"

#include <cmath>

namespace tandrel {

QString CallText(const QString& procedure, const QStringList& parameters) {
    return QStringLiteral("exec ") + procedure + QLatin1Char(' ') + parameters.join(QStringLiteral(", "));
}

RecordCall RunRecordCall(const QString& text, bool showErrors, const std::function<void()>& take) {
    RecordCall call;
    StatementGuard guard;
    call.ran = OdbcExecute(OdbcConnectionInfo, text, showErrors);
    if (!call.ran)
        return call;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            if (take)
                take();
            ++call.rows;
        }
        // A fetch that failed has been reported; what came after it is not
        // known.
        call.read = fetched != kFetchFailed;
    } catch (const TandrelError& e) {
        call.unreadable = e;
    }
    return call;
}

void ShowUnreadableReply(const TandrelError& error) {
    WriteLog(error.description());
    MsgBox(error.description());
}

bool EndLoad(const RecordCall& call, RecordState& state) {
    if (call.unreadable)
        ShowUnreadableReply(*call.unreadable);
    if (call.done())
        state.loaded = true;
    state.found = call.done() && call.rows > 0;
    return call.done();
}

bool RunDelete(const QString& text, bool showErrors, RecordState& state) {
    if (!RunRecordCall(text, showErrors).ran)
        return false;
    state = RecordState();
    return true;
}

bool RunWrite(const QString& text, bool showErrors, const QString& source, QString& token, QString& user) {
    const RecordCall call = RunRecordCall(text, showErrors, [&] {
        token = ResultCell(1, source);
        user = OdbcConnectionInfo.LoginName;
    });
    return call.done() && call.rows > 0;
}

std::optional<QString> TwoDecimals(const QVariant& value) {
    double number = 0.0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = text.isEmpty();
        if (!ok)
            number = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else if (value.isValid() && !value.isNull()) {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    const QString text = QString::number(number, 'f', 2);
    // -0.001 rounds to a zero with a sign.
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

} // namespace tandrel
