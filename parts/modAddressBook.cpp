#include "modAddressBook.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

#include <QStringList>

namespace tandrel {

namespace {

// The parameters after the number, in field order.
const char* const kParameters[kAddressFields - 1] = {
    "@name = ",      "@addr1 = ",      "@addr2 = ",    "@city = ",   "@state = ",          "@zipcode = ",
    "@phone1 = ",    "@phone2 = ",     "@fax1 = ",     "@fax2 = ",   "@lastname1 = ",      "@firstname1 = ",
    "@lastname2 = ", "@firstname2 = ", "@comments = ", "@active = ", "@lastupdatedate = ", "@lastupdateuser = ",
};

constexpr int kName = 1;
constexpr int kActive = 16;
constexpr int kToken = 17;
constexpr int kUser = 18;

} // namespace

QString AddressParams(const AddressBook& book, const AddressFields& fields) {
    QStringList parameters{book.keyParameter + SqlLiteral(*fields[0])};
    for (int i = 1; i < kAddressFields; ++i)
        parameters << QString::fromLatin1(kParameters[i - 1]) + SqlLiteral(*fields[i]);
    return parameters.join(QStringLiteral(", "));
}

bool AddressAdd(const AddressBook& book, const AddressFields& fields, RecordState& state) {
    const QString text = QStringLiteral("exec ") + book.add + QLatin1Char(' ') + AddressParams(book, fields);
    const RecordCall call = RunRecordCall(text, true, [&] {
        const QString number = ResultCell(1, book.source);
        *fields[kToken] = ResultCell(2, book.source);
        *fields[0] = number;
        *fields[kUser] = OdbcConnectionInfo.LoginName;
    });
    if (call.unreadable)
        ShowUnreadableReply(*call.unreadable);
    if (!call.done() || call.rows == 0)
        return false;
    state = {true, true};
    return true;
}

bool AddressSave(const AddressBook& book, const AddressFields& fields, const RecordState& state) {
    if (!state.loaded)
        return false;
    const QString text = QStringLiteral("exec ") + book.update + QLatin1Char(' ') + AddressParams(book, fields);
    return RunWrite(text, true, book.source, *fields[kToken], *fields[kUser]);
}

bool AddressDelete(const AddressBook& book, const AddressFields& fields, RecordState& state) {
    const QString text = QStringLiteral("exec ") + book.remove + QLatin1Char(' ') + AddressParams(book, fields);
    return RunDelete(text, true, state);
}

bool AddressLoad(const AddressBook& book, const AddressFields& fields, RecordState& state) {
    const QString text =
        QStringLiteral("exec ") + book.read + QLatin1Char(' ') +
        QStringList{book.keyParameter + SqlLiteral(*fields[0]), QStringLiteral("@name = ") + SqlLiteral(*fields[kName]),
                    QStringLiteral("@active = ") + SqlLiteral(*fields[kActive])}
            .join(QStringLiteral(", "));
    // A row is taken whole or not at all.
    const RecordCall call = RunRecordCall(text, true, [&] {
        std::array<QString, kAddressFields> row;
        for (int i = 0; i < kAddressFields; ++i)
            row[i] = ResultCell(i + 1, book.source);
        for (int i = 0; i < kAddressFields; ++i)
            *fields[i] = row[i];
    });
    return EndLoad(call, state);
}

} // namespace tandrel
