// The site guard: a routine that changes data at a site it is given refuses
// a site outside the caller's user locations. Each call is made on a
// connection of the login it is made for (a plain user, a disabled user, a
// login that is nobody's user, a security administrator), and once through
// the program; the catalogue is then searched for any routine that takes a
// site and writes without calling the guard.

#include "LoginSession.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;
using tandrel::test::lit;
using tandrel::test::Result;
using Session = tandrel::test::LoginSession;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

// The guard's refusal of a site, as the routines raise it.
QString refusalAt(const QString& site) {
    return QStringLiteral("The current user may not make changes at site %1: it is not one of the user's locations.")
        .arg(site);
}


enum class Caller { Clerk, Disabled, Nobody, Admin };

struct Logins {
    std::unique_ptr<Session> clerk, disabled, nobody, admin;
    QString adminLogin;

    const Session& as(Caller c) const {
        switch (c) {
        case Caller::Clerk: return *clerk;
        case Caller::Disabled: return *disabled;
        case Caller::Nobody: return *nobody;
        case Caller::Admin: return *admin;
        }
        return *clerk;
    }
};

Logins& logins() {
    static Logins l;
    return l;
}


// Three sites that hold the same codes, so that a write at one would go
// through at the other if nothing but the codes were checked. The clerk works
// at MAIN only; the disabled user's row has MAIN too; the nobody login has no
// user row; the security administrator's row has MAIN only, and the
// program's own login MAIN only. The clerk's group is the Administrators, so
// that no window right stands in the way of a site's refusal.
void loadFixture() {
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    Logins& l = logins();
    const QString clerk = db().createLogin(QStringLiteral("clerk"), QStringLiteral("Cl3rk-pw"), false);
    const QString disabled = db().createLogin(QStringLiteral("disabled"), QStringLiteral("D1sabled-pw"), false);
    const QString nobody = db().createLogin(QStringLiteral("nobody"), QStringLiteral("N0body-pw"), false);
    l.adminLogin = db().createLogin(QStringLiteral("admin"), QStringLiteral("Adm1n-pw"), true);
    db().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description) VALUES
            ('MAIN', 'Main hospital'), ('NORTH', 'North hospital'), ('EAST', 'East clinic');
        INSERT INTO employee (majorlocid, employeeid, lastname) SELECT m.majorlocid, 'E1', 'Kowalski' FROM majorloc m;
        INSERT INTO costcenter (majorlocid, costcenterid, description)
        SELECT m.majorlocid, '4010', 'Emergency' FROM majorloc m;
        INSERT INTO parts (majorlocid, partno, description, cost) SELECT m.majorlocid, 'P1', 'Fuse', 1.5 FROM majorloc m;
        INSERT INTO workrequest (majorlocid, workreqno) SELECT m.majorlocid, '100' FROM majorloc m;
        INSERT INTO qrtsetting (majorlocid, fieldname, visible, required, userlabel, editable, generallabel)
        SELECT m.majorlocid, 'Phone', 1, 0, 'Phone', 1, 'Phone number' FROM majorloc m;
        INSERT INTO appuser (firstname, lastname, loginname, appgroupid, disabled, lastupdateuser) VALUES
            ('Carla', 'Clerk', %1, 1, 0, 'setup'), ('Dora', 'Disabled', %2, 1, 1, 'setup'),
            ('Sam', 'Security', %3, 1, 0, 'setup');
        INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation)
        SELECT u.appuserid, 'MAIN', 1 FROM appuser u WHERE u.loginname IN (%1, %2, %3, %4);
    )sql")
                  .arg(lit(clerk), lit(disabled), lit(l.adminLogin), lit(db().login())));
    l.clerk = std::make_unique<Session>(clerk, QStringLiteral("Cl3rk-pw"));
    l.disabled = std::make_unique<Session>(disabled, QStringLiteral("D1sabled-pw"));
    l.nobody = std::make_unique<Session>(nobody, QStringLiteral("N0body-pw"));
    l.admin = std::make_unique<Session>(l.adminLogin, QStringLiteral("Adm1n-pw"));
    for (const Session* s : {l.clerk.get(), l.disabled.get(), l.nobody.get(), l.admin.get()})
        ASSERT_TRUE(s->connected()) << s->error().toStdString();
}

class SitesDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

// ---------------------------------------------------------------------------
// Every guarded writer, called by each kind of caller.

struct Writer {
    std::string name;
    const char* call;  // %1: the site, as an SQL literal
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer kWriters[] = {
    {"addpartsused", "SELECT * FROM addpartsused(partno => 'P1', workreqno => '100', majorlocid => %1, qty => 1)"},
    {"updtimesheet",
     "CALL updtimesheet(employeeid => 'E1', majorlocid => %1, workdate => '2025-03-11', hours => '4')"},
    {"updcostcenterhours",
     "CALL updcostcenterhours(costcenterid => '4010', majorlocid => %1, workdate => '2025-03-11', hours => '4')"},
    {"updqrtsetting",
     "SELECT * FROM updqrtsetting(majorlocid => %1, fieldname => 'Phone', visible => 1, required => 0, "
     "userlabel => 'Telephone', lastupdatedate => (SELECT r_lastupdatedate FROM retqrtsetting(%1, 'Phone')))"},
    {"sp_buildallpmsched", "CALL sp_buildallpmsched(majorlocid => %1)"},
    {"sp_generateallpmworkorders",
     "CALL sp_generateallpmworkorders(majorlocid => %1, entrydate => '2025-03-01', nextmonth => 0)"},
    {"sp_closeeventall", "CALL sp_closeeventall(majorlocid => %1, lastupdateuser => NULL, capitalprojectslink => '0')"},
};

struct Attempt {
    std::string name;
    Caller caller;
    const char* site;   // nullptr: SQL NULL
    const char* state;  // "" when the call goes through
    bool guardMessage;  // the refusal is the guard's own, naming the site
};

void PrintTo(const Attempt& a, std::ostream* os) { *os << a.name; }

const Attempt kAttempts[] = {
    {"OwnSite", Caller::Clerk, "MAIN", "", false},
    {"OwnSiteInAnotherLetterCase", Caller::Clerk, "main", "", false},
    {"SiteOutsideTheUsersLocations", Caller::Clerk, "NORTH", "TR005", true},
    {"UnknownSite", Caller::Clerk, "NOWHERE", "TR005", true},
    {"NoSite", Caller::Clerk, nullptr, "TR002", false},
    {"BlankSite", Caller::Clerk, "  ", "TR002", false},
    // A writer that checks a window right first refuses these two with the
    // right's message, so only the state is compared.
    {"DisabledUserAtItsOwnSite", Caller::Disabled, "MAIN", "TR005", false},
    {"LoginWithoutUserRow", Caller::Nobody, "MAIN", "TR005", false},
    // A security administrator gives users their sites, itself among them.
    {"SecurityAdministratorOutsideItsOwnRows", Caller::Admin, "NORTH", "", false},
};

class GuardedWriters : public SitesDb, public ::testing::WithParamInterface<std::tuple<Writer, Attempt>> {};

TEST_P(GuardedWriters, AnswerTheCallersSites) {
    const auto& [w, a] = GetParam();
    const QString site = a.site ? lit(QString::fromLatin1(a.site)) : QStringLiteral("NULL");
    const QString call = QString::fromLatin1(w.call).arg(site);
    const Result r = logins().as(a.caller).run(call);
    EXPECT_EQ(r.state, QString::fromLatin1(a.state)) << call.toStdString() << "\n" << r;
    if (a.guardMessage) {
        EXPECT_EQ(r.message, refusalAt(QString::fromLatin1(a.site)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, GuardedWriters, ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::ValuesIn(kAttempts)),
                         [](const ::testing::TestParamInfo<std::tuple<Writer, Attempt>>& p) {
                             return std::get<0>(p.param).name + "_" + std::get<1>(p.param).name;
                         });

// A write let through is stored, under the caller's own login.
TEST_F(SitesDb, AWriteAtTheOwnSiteIsStoredUnderTheCallersLogin) {
    ASSERT_EQ(logins().clerk->run(QStringLiteral("CALL updtimesheet(employeeid => 'E1', majorlocid => 'MAIN', "
                                                 "workdate => '2025-04-01', hours => '8')"))
                  .state,
              QString());
    EXPECT_EQ(one(QStringLiteral("SELECT hours || '|' || lastupdateuser FROM timesheet WHERE majorlocid = 'MAIN' "
                                 "AND workdate = '2025-04-01'")),
              QStringLiteral("8.00|") + db().name() + QStringLiteral("_clerk"));
}

QString clerkId() {
    return one(QStringLiteral("SELECT appuserid FROM appuser WHERE loginname = %1")
                   .arg(lit(db().name() + QStringLiteral("_clerk"))));
}

// The clerk's hours at EAST on a day, as a call.
QString hoursAtEast(const char* day, int hours) {
    return QStringLiteral("CALL updcostcenterhours(costcenterid => '4010', majorlocid => 'EAST', workdate => '%1', "
                          "hours => '%2')")
        .arg(QLatin1String(day))
        .arg(hours);
}

TEST_F(SitesDb, TakingASiteFromTheUserRefusesItsWritesThereAtOnce) {
    db().exec(QStringLiteral("DELETE FROM appuserlocation WHERE majorlocid = 'EAST';"
                             "INSERT INTO appuserlocation (appuserid, majorlocid) VALUES (%1, 'EAST')")
                  .arg(clerkId()));
    EXPECT_EQ(logins().clerk->run(hoursAtEast("2025-05-02", 3)).state, QString());
    db().exec(QStringLiteral("DELETE FROM appuserlocation WHERE majorlocid = 'EAST'"));
    const Result r = logins().clerk->run(hoursAtEast("2025-05-02", 4));
    EXPECT_EQ(r.state, QStringLiteral("TR005"));
    EXPECT_EQ(r.message, refusalAt(QStringLiteral("EAST")));
}

// The program shows the refusal as any other of the database's, with the
// native number of TR005.
TEST_F(SitesDb, TheProgramShowsTheRefusal) {
    db().useForOdbc();
    PromptService::instance().clear();
    const clsTandrel facade;
    gMajorLocID = QStringLiteral("NORTH");
    EXPECT_FALSE(facade.PartsUse(QStringLiteral("P1"), QStringLiteral("100"), {}, 1, {}, 0));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_EQ(OdbcConnectionInfo.ErrorText, refusalAt(QStringLiteral("NORTH")));
    ASSERT_EQ(PromptService::instance().recorded().size(), 1);
    EXPECT_EQ(PromptService::instance().recorded().first().text,
              refusalAt(QStringLiteral("NORTH")) + QStringLiteral("  [ Error 50005 ]"));

    PromptService::instance().clear();
    gMajorLocID = QStringLiteral("MAIN");
    EXPECT_TRUE(facade.PartsUse(QStringLiteral("P1"), QStringLiteral("100"), {}, 1, {}, 0));
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

// ---------------------------------------------------------------------------
// The routines that take a site and are not guarded, because their site is
// not one the caller works at: the sites of a user, which the security
// administrators give and take (and a user marks its own default among
// them).
const char* const kExceptions[] = {"addapplocation", "updapplocation", "delapplocation"};

TEST_F(SitesDb, TheSitesOfAUserAreGivenOutsideTheGiversOwn) {
    db().exec(QStringLiteral("DELETE FROM appuserlocation WHERE majorlocid = 'EAST'"));
    const Session& admin = *logins().admin;  // its own row has MAIN only
    const QString id = clerkId();
    const auto token = [&] {
        return lit(one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM appuserlocation WHERE appuserid = %1 "
                                      "AND majorlocid = 'EAST'")
                           .arg(id)));
    };
    const Result added = admin.run(
        QStringLiteral("SELECT * FROM addapplocation(majorlocid => 'EAST', appuserid => %1, defaultlocation => 0)").arg(id));
    ASSERT_EQ(added.state, QString()) << added;
    const Result changed = admin.run(QStringLiteral("SELECT * FROM updapplocation(majorlocid => 'EAST', appuserid => %1, "
                                                    "defaultlocation => 0, lastupdatedate => %2)")
                                         .arg(id, token()));
    EXPECT_EQ(changed.state, QString()) << changed;
    // Given the site, the clerk writes there; without it, no more.
    EXPECT_EQ(logins().clerk->run(hoursAtEast("2025-06-02", 1)).state, QString());
    const Result taken = admin.run(
        QStringLiteral("CALL delapplocation(majorlocid => 'EAST', appuserid => %1, lastupdatedate => %2)").arg(id, token()));
    EXPECT_EQ(taken.state, QString()) << taken;
    EXPECT_EQ(logins().clerk->run(hoursAtEast("2025-06-02", 2)).state, QStringLiteral("TR005"));
}

// ---------------------------------------------------------------------------
// The catalogue: every routine of the schema that takes a site and writes
// calls the guard. A routine takes a site when an input parameter is named
// site or ends in majorlocid or locationid; it writes when it is a procedure,
// its name says so, its body inserts, updates, deletes or truncates, or it
// calls a helper whose body does. Comments do not count as calls.
const char* const kSiteWriters = R"sql(
WITH routine AS (
    SELECT p.oid, p.proname::text AS name, p.prokind,
           regexp_replace(p.prosrc, '--[^\n]*', '', 'g') AS body,
           EXISTS (SELECT 1
                     FROM unnest(p.proargnames) WITH ORDINALITY AS a (argname, i)
                    WHERE coalesce(p.proargmodes[a.i], 'i') IN ('i', 'b', 'v')
                      AND a.argname ~* '^(site|.*majorlocid|.*locationid)$') AS takessite
      FROM pg_proc p
      JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname = 'public'
       AND NOT EXISTS (SELECT 1 FROM pg_depend d
                        WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
), classified AS (
    SELECT r.*,
           r.body ~* '\m(insert\s+into|delete\s+from|truncate|update\s+[a-z_][a-z0-9_.]*(\s+(as\s+)?[a-z_][a-z0-9_]*)?\s+set)\M'
               AS writesitself
      FROM routine r
)
SELECT c.name, c.body ~ '\mtr_require_site\s*\(' AS guarded
  FROM classified c
 WHERE c.takessite
   AND c.name NOT LIKE 'tr\_%'
   AND (c.prokind = 'p'
        OR c.name ~* '^(add|upd|del|ins|save|set|web_(add|upd|del|ins|save|set))'
        OR c.writesitself
        OR EXISTS (SELECT 1 FROM classified h
                    WHERE h.name LIKE 'tr\_%' AND h.writesitself AND c.body ~* ('\m' || h.name || '\s*\(')))
 ORDER BY 1
)sql";

// name -> guarded ("t"/"f")
QStringList siteWriters() { return db().query(QString::fromLatin1(kSiteWriters)); }

TEST_F(SitesDb, EveryWriterThatTakesASiteCallsTheGuard) {
    const QStringList writers = siteWriters();
    QStringList unguarded, exceptionsFound;
    for (const QString& row : writers) {
        const QString name = row.section(QLatin1Char('|'), 0, 0);
        const bool isException = std::find_if(std::begin(kExceptions), std::end(kExceptions), [&](const char* e) {
                                     return name == QLatin1String(e);
                                 }) != std::end(kExceptions);
        if (isException)
            exceptionsFound << name;
        else if (row.section(QLatin1Char('|'), 1) != QLatin1String("t"))
            unguarded << name;
    }
    EXPECT_TRUE(unguarded.isEmpty()) << "writers that take a site without calling tr_require_site: "
                                     << unguarded.join(QStringLiteral(", ")).toStdString();
    // The exceptions are still what they are: a list of names that no longer
    // exist would let a new routine of the same name through unchecked.
    EXPECT_EQ(exceptionsFound.size(), qsizetype(std::size(kExceptions))) << exceptionsFound.join(QLatin1Char(' ')).toStdString();
    // The search itself still finds the writers known to be guarded.
    for (const char* known : {"addpartsused|t", "sp_buildallpmsched|t", "sp_closeeventall|t",
                              "sp_generateallpmworkorders|t", "updcostcenterhours|t", "updqrtsetting|t", "updtimesheet|t"})
        EXPECT_TRUE(writers.contains(QLatin1String(known))) << known;
}

// Routines planted in this database to show what the search finds: a writer
// by its body alone, one that writes through a helper, one named as a
// writer, a guarded one, and readers that take a site.
struct Probe {
    std::string name;
    const char* create;
    const char* expected;  // the search's row, or "" when it must not list it
};

void PrintTo(const Probe& p, std::ostream* os) { *os << p.name; }

class CatalogueSearch : public SitesDb, public ::testing::WithParamInterface<Probe> {};

TEST_P(CatalogueSearch, FindsWhatWritesAtASite) {
    db().exec(QString::fromLatin1(GetParam().create));
    const QStringList rows = siteWriters();
    db().exec(QStringLiteral("DROP ROUTINE t_probe"));
    const QString expected = QString::fromLatin1(GetParam().expected);
    if (expected.isEmpty()) {
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(),
                                 [](const QString& row) { return row.startsWith(QLatin1String("t_probe|")); }))
            << rows.join(QLatin1Char(' ')).toStdString();
    } else {
        EXPECT_TRUE(rows.contains(expected)) << rows.join(QLatin1Char(' ')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Probes, CatalogueSearch,
    ::testing::Values(
        Probe{"UpdateInTheBody",
              "CREATE FUNCTION t_probe(tomajorlocid text) RETURNS void LANGUAGE sql AS $$ "
              "UPDATE qrtsetting q SET userlabel = q.userlabel WHERE q.majorlocid = tomajorlocid::citext $$",
              "t_probe|f"},
        Probe{"WritesThroughAHelper",
              "CREATE FUNCTION t_probe(site citext) RETURNS citext LANGUAGE plpgsql AS $$ "
              "BEGIN RETURN tr_nextworkreqno(site); END $$",
              "t_probe|f"},
        Probe{"ProcedureWhoseSiteIsAShipTo",
              "CREATE PROCEDURE t_probe(orderlocationid text) LANGUAGE plpgsql AS $$ BEGIN NULL; END $$", "t_probe|f"},
        Probe{"GuardNamedInACommentOnly",
              "CREATE PROCEDURE t_probe(majorlocid text) LANGUAGE plpgsql AS $$ BEGIN\n"
              "-- PERFORM tr_require_site(majorlocid::citext);\n"
              "DELETE FROM timesheet t WHERE t.majorlocid = t_probe.majorlocid::citext; END $$",
              "t_probe|f"},
        Probe{"Guarded",
              "CREATE PROCEDURE t_probe(majorlocid text) LANGUAGE plpgsql AS $$ BEGIN "
              "PERFORM tr_require_site(t_probe.majorlocid::citext); "
              "DELETE FROM timesheet t WHERE t.majorlocid = t_probe.majorlocid::citext; END $$",
              "t_probe|t"},
        Probe{"Reader",
              "CREATE FUNCTION t_probe(majorlocid text) RETURNS SETOF text LANGUAGE sql STABLE AS $$ "
              "SELECT q.fieldname::text FROM qrtsetting q WHERE q.majorlocid = t_probe.majorlocid::citext $$",
              ""},
        Probe{"SiteOnlyAmongTheResultColumns",
              "CREATE FUNCTION t_probe(fieldname text) RETURNS TABLE (r_majorlocid text) LANGUAGE sql AS $$ "
              "UPDATE qrtsetting q SET userlabel = q.userlabel WHERE q.fieldname = t_probe.fieldname::citext "
              "RETURNING q.majorlocid::text $$",
              ""}),
    tandrel::test::CaseName());

// A helper that writes at a site it is given checks nobody: no login may
// call it past the routines that guard it.
TEST_F(SitesDb, NoLoginReachesAWritingSiteHelper) {
    const QStringList helpers = db().query(QStringLiteral(R"sql(
        SELECT p.proname, has_function_privilege('tandrel_user', p.oid, 'EXECUTE'),
               has_function_privilege('tandrel_security', p.oid, 'EXECUTE')
          FROM pg_proc p
          JOIN pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname = 'public' AND p.proname LIKE 'tr\_%'
           AND EXISTS (SELECT 1 FROM unnest(p.proargnames) a WHERE a ~* '^(site|.*majorlocid|.*locationid)$')
           AND regexp_replace(p.prosrc, '--[^\n]*', '', 'g')
               ~* '\m(insert\s+into|delete\s+from|truncate|update\s+[a-z_][a-z0-9_.]*(\s+(as\s+)?[a-z_][a-z0-9_]*)?\s+set)\M'
         ORDER BY 1
    )sql"));
    EXPECT_TRUE(helpers.contains(QStringLiteral("tr_nextworkreqno|f|f"))) << helpers.join(QLatin1Char(' ')).toStdString();
    for (const QString& helper : helpers)
        EXPECT_TRUE(helper.endsWith(QLatin1String("|f|f"))) << helper.toStdString();
}

} // namespace
