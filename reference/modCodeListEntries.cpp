// The statements of the lists the in-memory windows keep: priorities and
// action codes. Texts as the program has always sent them: the priority's
// flag is "@showonqrt =" in the add and "@showonqrt = " in the update.

#include "modFAILCODE.h"
#include "modPRIORITY.h"

#include "CodeListRecord.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

#include <QStringList>

namespace tandrel {

namespace {

// The lead-in brings its own trailing blank, and ", " goes only between parameters: "exec
// delPriority " with two of them gives "exec delPriority @Priorityid =..., @lastupdatedate =...".
// Each parameter must come with its value already made a literal, as nothing is quoted here.
QString callText(const char* leadIn, const QStringList& params) {
    return QString::fromLatin1(leadIn) + params.join(QStringLiteral(", "));
}

// The bit travels as the text "1" or "0" through SqlLiteral, like the other values.
QString flag(bool on) { return SqlLiteral(on ? QStringLiteral("1") : QStringLiteral("0")); }

// A write whose reply's last row gives the new token in column 1.
bool write(const QString& text, QString& token, bool showErrors, const QString& source) {
    // Rows are read into a copy, so a run that fails after a row has come still leaves the
    // caller's token as it was. Each row overwrites the copy, which makes the last one count; a
    // reply without rows gives true and the old token.
    QString taken = token;
    if (!codelist::Run(text, showErrors, [&] { taken = ResultCell(1, source); }))
        return false;
    token = taken;
    return true;
}

// Grows entries row by row, keeping what they held beyond the rows read.
template <class Entry, class Take> int find(QList<Entry>& entries, const QString& text, bool showErrors, Take take) {
    // The rows go into a copy that replaces entries only at the end, so a failure at the third row
    // does not leave two new entries among the old. With 5 entries held and 3 rows read, the first
    // 3 are overwritten, the last 2 stay and 3 is returned: callers must go by the returned
    // number, not by the list's size.
    QList<Entry> found = entries;
    int n = 0;
    const bool ran = codelist::Run(text, showErrors, [&] {
        if (found.size() < n + 1)
            found.resize(n + 1);
        // An entry that was there before is reused, not reset, so take has to set every field or
        // an old value would show through.
        take(found[n]);
        ++n;
    });
    // A failed run and an empty result look the same to the caller: both give 0.
    if (!ran || n == 0)
        return 0;
    entries = found;
    return n;
}

const QString kPriority = QStringLiteral("modPRIORITY");
const QString kFailCode = QStringLiteral("modFAILCODE");

} // namespace

bool AddPriority(const QString& code, const QString& description, const QString& active, QString& token, bool showOnQRT,
                 bool showErrors) {
    // The add sends no token; the parameter only receives the one in the reply.
    return write(
        callText("exec addPriority ", {"@Priorityid =" + SqlLiteral(code), "@description =" + SqlLiteral(description),
                                       "@active =" + SqlLiteral(active), "@showonqrt =" + flag(showOnQRT)}),
        token, showErrors, kPriority);
}

bool UpdatePriority(const QString& code, const QString& description, const QString& active, QString& token,
                    bool showOnQRT, bool showErrors) {
    // token works both ways: its present value goes out as @lastupdatedate while the text is
    // built, and only then does write replace it from the reply. A second update can therefore
    // follow without a reload.
    return write(
        callText("exec updPriority ", {"@Priorityid =" + SqlLiteral(code), "@description =" + SqlLiteral(description),
                                       "@active =" + SqlLiteral(active), "@showonqrt = " + flag(showOnQRT),
                                       "@lastupdatedate =" + SqlLiteral(token)}),
        token, showErrors, kPriority);
}

bool DeletePriority(const QString& code, const QString& token, bool showErrors) {
    // Rows in the reply are ignored and the token is not renewed, so the result is just what Run
    // reports.
    return codelist::Run(
        callText("exec delPriority ", {"@Priorityid =" + SqlLiteral(code), "@lastupdatedate =" + SqlLiteral(token)}),
        showErrors, [] {});
}

int FindPriorities(QList<PriorityInfo>& entries, const QString& code, const QString& description, const QString& active,
                   bool showErrors) {
    return find(
        entries,
        callText("exec retPriority ", {"@Priorityid =" + SqlLiteral(code), "@description =" + SqlLiteral(description),
                                       "@active =" + SqlLiteral(active)}),
        showErrors, [](PriorityInfo& e) {
            e.Code = ResultCell(1, kPriority);
            e.Description = ResultCell(2, kPriority);
            e.Active = ResultCell(3, kPriority);
            e.LastUpdateDate = ResultCell(4, kPriority);
            e.LastUpdateUser = ResultCell(5, kPriority);
            // The flag arrives as text: "1" gives true, "0" false, and an empty or non-numeric
            // text counts as 0 and so as false.
            e.ShowOnQRT = ResultCell(6, kPriority).toDouble() != 0;
        });
}

bool AddFailureCode(const QString& code, const QString& description, const QString& active, QString& token,
                    const QString& defaultWorkDesc, bool showErrors) {
    // The default work description follows the token here but precedes the status in
    // UpdateFailureCode. As they are all QStrings, the compiler does not notice two texts swapped
    // in a call.
    return write(callText("exec addfailurecode ",
                          {"@failurecodeid =" + SqlLiteral(code), "@description =" + SqlLiteral(description),
                           "@defaultworkdesc =" + SqlLiteral(defaultWorkDesc), "@active =" + SqlLiteral(active)}),
                 token, showErrors, kFailCode);
}

bool UpdateFailureCode(const QString& code, const QString& description, const QString& defaultWorkDesc,
                       const QString& active, QString& token, bool showErrors) {
    // As with the priorities, the old token is in the text before write puts the new one in its
    // place.
    return write(callText("exec updfailurecode ",
                          {"@failurecodeid =" + SqlLiteral(code), "@description =" + SqlLiteral(description),
                           "@defaultworkdesc =" + SqlLiteral(defaultWorkDesc), "@active =" + SqlLiteral(active),
                           "@lastupdatedate =" + SqlLiteral(token)}),
                 token, showErrors, kFailCode);
}

bool DeleteFailureCode(const QString& code, const QString& token, bool showErrors) {
    return codelist::Run(callText("exec delfailurecode ",
                                  {"@failurecodeid =" + SqlLiteral(code), "@lastupdatedate =" + SqlLiteral(token)}),
                         showErrors, [] {});
}

int FindFailureCodes(QList<FailureCodeInfo>& entries, const QString& code, const QString& description,
                     const QString& active, bool showErrors) {
    return find(entries,
                callText("exec retfailurecode ",
                         {"@failurecodeid =" + SqlLiteral(code), "@description =" + SqlLiteral(description),
                          "@active =" + SqlLiteral(active)}),
                showErrors, [](FailureCodeInfo& e) {
                    e.Code = ResultCell(1, kFailCode);
                    e.Description = ResultCell(2, kFailCode);
                    e.Active = ResultCell(3, kFailCode);
                    e.LastUpdateDate = ResultCell(4, kFailCode);
                    e.LastUpdateUser = ResultCell(5, kFailCode);
                    // This text is the last column of the reply, though it stands third in the
                    // struct; the numbers follow the procedure's columns, not the members.
                    e.DefaultWorkDesc = ResultCell(6, kFailCode);
                });
}

} // namespace tandrel
