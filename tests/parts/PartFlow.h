#pragma once

// The sites, parts and logins on which the tests of the part order, shipment
// and receipt writers place, ship and receive.
//
// DEPOT and DEPOT2 take part orders; SOUTH and EAST order from them; SHUT
// takes none. The program's login works at SOUTH, DEPOT and DEPOT2 (not EAST).
// The clerk's group may open no window at all; the helper's group may use
// the three part-order windows, at EAST only.

#include "LoginSession.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "parts/modDetailList.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::test::partflow {

inline TestDatabase& db() { return TestDatabase::instance(); }

inline QString one(const QString& sql) { return db().query(sql).value(0); }

inline const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES
    ('DEPOT', 'Regional Parts Depot', 'Y', 1),
    ('DEPOT2', 'Second Depot', 'Y', 1),
    ('SOUTH', 'Southside Hospital', 'Y', 0),
    ('EAST', 'East Clinic', 'Y', 0),
    ('SHUT', 'Closed Store', 'Y', 0);
INSERT INTO parts (majorlocid, partno, description, qtyonhand) VALUES
    ('DEPOT', 'P-1', 'Pump seal', 100), ('DEPOT', 'P-2', 'Gasket', 50), ('DEPOT', 'A<B>&C', 'Odd number', 10),
    ('DEPOT2', 'P-1', 'Pump seal', 20),
    ('SOUTH', 'P-1', 'Pump seal', 5), ('SOUTH', 'P-2', 'Gasket', 0), ('SOUTH', 'A<B>&C', 'Odd number', 0),
    ('EAST', 'P-1', 'Pump seal', 1), ('SHUT', 'P-1', 'Pump seal', 0);
INSERT INTO workrequest (majorlocid, workreqno) VALUES ('SOUTH', 'W-7'), ('EAST', 'W-8');
INSERT INTO shipmethod (shipmethod, description) VALUES ('Van', 'Depot van') ON CONFLICT DO NOTHING;
INSERT INTO appgroup (groupname, lastupdateuser) VALUES ('Flow clerks', 'setup'), ('Flow helpers', 'setup');
INSERT INTO apppermission (appgroupid, appobjectid, allow)
SELECT g.appgroupid, o.appobjectid, true
  FROM appgroup g, appobject o
 WHERE g.groupname = 'Flow helpers'
   AND o.objectname IN ('frmPartOrderList', 'frmPartShipList', 'frmPartReceiveList');
)sql";

inline QString passwordOf(const char* name) { return QStringLiteral("Fl0w-%1-pw").arg(QLatin1String(name)); }

// A second session: its login, with a user row in the named group at EAST.
inline std::unique_ptr<LoginSession> userOf(const char* name, const char* group) {
    const QString password = passwordOf(name);
    const QString login = db().createLogin(QLatin1String(name), password, false);
    db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid, disabled, "
                             "lastupdateuser) SELECT 'A', 'Flow', %1, g.appgroupid, 0, 'setup' FROM appgroup g "
                             "WHERE g.groupname = %2;"
                             "INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation) "
                             "SELECT u.appuserid, 'EAST', 1 FROM appuser u WHERE u.loginname = %1")
                  .arg(lit(login), lit(QLatin1String(group))));
    auto session = std::make_unique<LoginSession>(login, password);
    EXPECT_TRUE(session->connected()) << session->error().toStdString();
    return session;
}

struct Sessions {
    std::unique_ptr<LoginSession> clerk;
    std::unique_ptr<LoginSession> helper;
    QString helperLogin;
};

inline Sessions& sessions() {
    static Sessions s;
    return s;
}

inline void loadFixture() {
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    db().exec(QString::fromUtf8(kFixture));
    sessions().clerk = userOf("flowclerk", "Flow clerks");
    sessions().helper = userOf("flowhelper", "Flow helpers");
    sessions().helperLogin = one(QStringLiteral("SELECT loginname FROM appuser WHERE lastname = 'Flow' "
                                                "AND loginname ILIKE '%flowhelper%'"));
}

// Another session of the helper's login, beside sessions().helper.
inline std::unique_ptr<LoginSession> helperAgain() {
    auto session = std::make_unique<LoginSession>(sessions().helperLogin, passwordOf("flowhelper"));
    EXPECT_TRUE(session->connected()) << session->error().toStdString();
    return session;
}

// Every fixture's tests begin at the ordering site with no box shown.
class PartFlowDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadFixture(); }
    void SetUp() override {
        db().loginWorksAt({QStringLiteral("SOUTH"), QStringLiteral("DEPOT"), QStringLiteral("DEPOT2")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("SOUTH");
        gMaxRowCount = 100;
        PromptService::instance().clear();
    }
};

// A writer replaced, for one test, by a stand-in that stores its row and
// replies as the test wants; the writer is back when it goes.
class StandIn {
public:
    // `signature` is the writer's name and argument types, `definition` the
    // stand-in's CREATE FUNCTION statement.
    StandIn(const QString& signature, const QString& definition) {
        const QString name = signature.section(QLatin1Char('('), 0, 0);
        const QString kept = QString(signature).replace(name, QStringLiteral("t_kept"));
        db().exec(QStringLiteral("ALTER FUNCTION %1 RENAME TO t_kept; %2; GRANT EXECUTE ON FUNCTION %1 TO tandrel_user")
                      .arg(signature, definition));
        restore_ = QStringLiteral("DROP FUNCTION %1; ALTER FUNCTION %2 RENAME TO %3").arg(signature, kept, name);
    }
    ~StandIn() { db().exec(restore_); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    QString restore_;
};

// A detail list text of the records, as the screens build one.
inline QString detailText(DetailLayout layout, const QList<QStringList>& records) {
    DetailListText text(layout);
    for (const QStringList& record : records)
        text.AddRecord(record);
    return text.Text();
}
inline QString orderLines(const QList<QStringList>& records) { return detailText(DetailLayout::Order, records); }
inline QString shipLines(const QList<QStringList>& records) { return detailText(DetailLayout::Shipment, records); }
inline QString receiptLines(const QList<QStringList>& records) { return detailText(DetailLayout::Receipt, records); }

inline int stock(const char* site, const char* part) {
    return one(QStringLiteral("SELECT qtyonhand FROM parts WHERE majorlocid = '%1' AND partno = %2")
                   .arg(QLatin1String(site), lit(QLatin1String(part))))
        .toInt();
}

// A part of a test's own at a site.
inline void keep(const char* site, const char* part, int onHand) {
    db().exec(QStringLiteral("INSERT INTO parts (majorlocid, partno, description, qtyonhand) "
                             "VALUES ('%1', %2, 'Test part', %3)")
                  .arg(QLatin1String(site), lit(QLatin1String(part)))
                  .arg(onHand));
}

// The rows of the tables named, as one text, to compare before and after.
inline QString tables(const QStringList& names) {
    QStringList out;
    for (const QString& name : names)
        out << name + QLatin1Char('=') +
                   one(QStringLiteral(
                           "SELECT coalesce(jsonb_agg(to_jsonb(t) - 'lastupdatedate' ORDER BY to_jsonb(t)::text), "
                           "'[]')::text FROM %1 t")
                           .arg(name));
    return out.join(QLatin1Char('\n'));
}

// What an order, a shipment or a receipt may change.
inline const QStringList kFlowTables{"parts",          "partorder",   "partorderdetail",   "partship",
                                     "partshipdetail", "partreceive", "partreceivedetail", "partorderreceive"};

// The refusal the database gave, as the last box shows it.
inline bool shownAs(int native) {
    const QStringList shown = MessageTexts();
    return !shown.isEmpty() && shown.last().endsWith(QStringLiteral("[ Error %1 ]").arg(native));
}

inline QString lastShown() { return MessageTexts().value(MessageTexts().size() - 1); }

inline QStringList loggedStatements(const std::function<void()>& step) {
    return LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

inline std::string joined(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }

// How a stand-in writer replies once it has stored its row bare (`got`: the
// row's number and token), and what the record's add then answers, whether it
// counts as replied, and what it says.
struct ReplyCase {
    std::string name;
    const char* reply;
    const char* columns;
    bool added;
    bool replied;
    const char* says;
};
inline void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<ReplyCase> replyCases() {
    return {{"no_row", "RETURN;", "r_id integer, r_lastupdatedate text", false, false, "gave back no number"},
            {"a_number_that_is_no_number", "RETURN QUERY SELECT 'x'::text, got.token;",
             "r_id text, r_lastupdatedate text", false, true, "its number is not known"},
            {"the_number_without_the_token", "RETURN QUERY SELECT got.id;", "r_id integer", true, true,
             "was stored as number"}};
}

// Adds the record while a stand-in replies as the case says, storing one row
// into `table`: the answer, the replied flag and the one message.
template <typename Record> void expectAddReply(const ReplyCase& c, Record& record, const char* table) {
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table));
    const int stored = one(count).toInt();
    EXPECT_EQ(record.Add(true), c.added);
    EXPECT_EQ(record.AddReplied(), c.replied);
    EXPECT_EQ(one(count).toInt(), stored + 1);
    ASSERT_EQ(MessageTexts().size(), 1) << ShownMessages();
    EXPECT_TRUE(lastShown().contains(QLatin1String(c.says))) << lastShown().toStdString();
}

// Waits, without sleeping, until the session's statement waits on a lock
// another session holds: true once pg_locks shows the wait, false when it
// never comes (the statement ended, or some thousands of looks later).
inline bool waitsOnALock(const LoginSession& session) {
    const QString look =
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(session.backendPid());
    for (int i = 0; i < 20000; ++i)
        if (one(look) != QLatin1String("0"))
            return true;
    return false;
}

} // namespace tandrel::test::partflow
