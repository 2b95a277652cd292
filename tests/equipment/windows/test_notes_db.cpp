// Notes against the real database: the call texts of the note record, a
// note's life from its creation to its deletion, the adds the database
// refuses (no owner or two, an owner that does not exist at the site, no
// text), whose site a note is (a note of an equipment item or a work order
// is its site's, a class code note every site's), and the note dialog
// offscreen: a new note for each kind of owner, an edit, a close without a
// change, a failed add tried again; the class code's problems, solutions and
// solution categories added and edited through it, from the caller's
// arguments to the owner written; their length limit for typing and
// pasting; refused writes that keep the dialog open with its text; and the
// calls that name no record to write.

#include "LoginSession.h"
#include "ModalScript.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "equipment/clsNote.h"
#include "equipment/windows/frmNote.h"

#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <ostream>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTextCursor>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

// Every statement of a step as the SQL log received it (error lines left out).
QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

QStringList messages() { return test::MessageTexts(); }

std::string shown() { return messages().join(QLatin1Char('\n')).toStdString(); }

// The whole note table, to show that a refused write changed nothing.
QString allNotes() { return one(QStringLiteral("SELECT string_agg(n::text, ' ' ORDER BY n.noteid) FROM note n")); }

// Two sites, each with an equipment item and a work order; the class code is
// everyone's. Notes 901 (of MAIN's item) and 905 (of MAIN's work order) are
// MAIN's, 902 and 903 NORTH's; 904 is a class code note written at NORTH.
const char* const kFixture = R"sql(
TRUNCATE note, workrequest, classcodeproblem, classcodesolutioncategory, classcodesolution RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description) VALUES ('INFPUMP', 'Infusion pump'), ('AHU', 'Air handler')
    ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, classcodeid) VALUES ('MAIN', 'IP-1', 'INFPUMP'),
    ('NORTH', 'IP-9', 'INFPUMP') ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, description) VALUES ('MAIN', '100', 'Room too hot'),
    ('NORTH', '7', 'Belt squeal');
INSERT INTO note (noteid, majorlocid, equipmentid, classcodeid, workreqno, description, createdby, lastupdatedate,
                  lastupdateuser) VALUES
    (901, 'MAIN', 'IP-1', NULL, NULL, 'Battery replaced', 'clerk1', '2024-03-14 10:00:00.250', 'clerk1'),
    (902, 'NORTH', 'IP-9', NULL, NULL, 'Cracked housing', 'clerk2', '2024-03-15 11:30:00.000', 'clerk2'),
    (903, 'NORTH', NULL, NULL, '7', 'Belt ordered', 'clerk2', '2024-03-15 11:31:00.000', 'clerk2'),
    (904, 'NORTH', NULL, 'INFPUMP', NULL, 'Latch recall', 'clerk2', '2024-03-16 08:00:00.000', 'clerk2'),
    (905, 'MAIN', NULL, NULL, '100', 'Called the requestor', 'clerk1', '2024-03-16 09:00:00.000', 'clerk1');
INSERT INTO classcodeproblem (classcodeproblemid, classcodeid, description, lastupdatedate, lastupdateuser) VALUES
    (801, 'INFPUMP', 'Door will not latch', '2024-03-05 14:07:09.120', 'clerk1');
INSERT INTO classcodesolutioncategory (solutioncategoryid, classcodeid, description, lastupdatedate, lastupdateuser)
VALUES (901, 'INFPUMP', 'Power', '2024-03-05 14:07:09.120', 'clerk1'),
       (902, 'AHU', 'Belts', '2024-03-05 14:07:09.120', 'clerk1');
INSERT INTO classcodesolution (classcodesolutionid, classcodeid, solutioncategoryid, description, lastupdatedate,
                               lastupdateuser) VALUES
    (951, 'INFPUMP', 901, 'Replace the battery', '2024-03-05 14:07:09.120', 'clerk1');
)sql";

class NotesDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        // The program's login is a plain user of MAIN alone.
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        prompts().clear();
    }

    // A note as the screens read it.
    static clsNote loaded(int id) {
        clsNote n;
        n.NoteID = id;
        EXPECT_TRUE(n.Load()) << id;
        return n;
    }
};

// ---------------------------------------------------------------------------
// Call texts, as the record spells them.

struct CallCase {
    std::string name;
    std::function<void()> call;
    QString text;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class NoteCallTexts : public NotesDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(NoteCallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    const QStringList sent = loggedStatements(GetParam().call);
    ASSERT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sent.first(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NoteCallTexts,
    ::testing::Values(
        // The apostrophe doubled, blanks at the ends trimmed, the empty
        // values Null.
        CallCase{"add_equipment_note",
                 [] {
                     clsNote n;
                     n.EquipmentID = QStringLiteral(" IP-1 ");
                     n.Description = QStringLiteral("  Checked O'Brien's pump  ");
                     n.Add(false);
                 },
                 QStringLiteral("exec addNote @NoteID = 0, @MajorlocID = 'MAIN', @equipmentid = 'IP-1', "
                                "@classcodeid = Null, @workreqno = Null, @description = 'Checked O''Brien''s pump', "
                                "@lastupdatedate = Null, @lastupdateuser = Null")},
        // The current site is sent, not the one the note was read with; the
        // last change's login as the object holds it.
        CallCase{"save_from_the_current_site",
                 [] {
                     clsNote n;
                     n.NoteID = 902;
                     n.MajorlocID = QStringLiteral("NORTH");
                     n.WorkReqNo = QStringLiteral("7");
                     n.Description = QStringLiteral("New belt fitted");
                     n.LastUpdateDate = QStringLiteral("2024-03-15 11:30:00.000");
                     n.LastUpdateUser = QStringLiteral("clerk2");
                     n.Save();
                 },
                 QStringLiteral("exec updNote @NoteID = 902, @MajorlocID = 'MAIN', @equipmentid = Null, "
                                "@classcodeid = Null, @workreqno = '7', @description = 'New belt fitted', "
                                "@lastupdatedate = '2024-03-15 11:30:00.000', @lastupdateuser = 'clerk2'")},
        // As the equipment screen deletes: id and token only.
        CallCase{"delete_by_id_and_token",
                 [] {
                     clsNote n;
                     n.NoteID = 901;
                     n.LastUpdateDate = QStringLiteral("2024-03-14 10:00:00.250");
                     n.Delete();
                 },
                 QStringLiteral("exec delNote @NoteID = 901, @MajorlocID = 'MAIN', @equipmentid = Null, "
                                "@classcodeid = Null, @workreqno = Null, @description = Null, "
                                "@lastupdatedate = '2024-03-14 10:00:00.250', @lastupdateuser = Null")},
        CallCase{"load",
                 [] {
                     clsNote n;
                     n.NoteID = 904;
                     n.Load();
                 },
                 QStringLiteral("exec retNote @NoteID = 904")}),
    CaseName());

// ---------------------------------------------------------------------------
// A note's life.

TEST_F(NotesDb, AddLoadSaveAndDeleteWithTheTokenRead) {
    clsNote added;
    added.WorkReqNo = QStringLiteral("100");
    added.Description = QStringLiteral("Parts on order");
    ASSERT_TRUE(added.Add()) << shown();
    // The id and token of the reply; the login made the change.
    EXPECT_EQ(added.NoteID, 1);
    EXPECT_EQ(added.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM note WHERE noteid = 1")));
    EXPECT_EQ(added.LastUpdateUser, db().login());
    const QString login = db().login().toLower();
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', majorlocid, workreqno, description, createdby, lastupdateuser) "
                                 "FROM note WHERE noteid = 1")),
              QStringLiteral("MAIN|100|Parts on order|%1|%1").arg(login));

    // Read back field by field from its columns.
    clsNote n = loaded(1);
    EXPECT_EQ(n.NoteID, 1);
    EXPECT_EQ(n.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(n.EquipmentID, QString());
    EXPECT_EQ(n.ClassCodeID, QString());
    EXPECT_EQ(n.WorkReqNo, QStringLiteral("100"));
    EXPECT_EQ(n.Description, QStringLiteral("Parts on order"));
    EXPECT_EQ(n.LastUpdateDate, added.LastUpdateDate);
    EXPECT_EQ(n.LastUpdateUser, login);

    // A change with the token read; the new token comes back. The database
    // records the session's login, whatever the record sends.
    n.Description = QStringLiteral("Parts arrive Friday");
    n.LastUpdateUser = QStringLiteral("someone else");
    ASSERT_TRUE(n.Save()) << shown();
    EXPECT_NE(n.LastUpdateDate, added.LastUpdateDate);
    EXPECT_EQ(n.LastUpdateUser, db().login());
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', description, tr_token(lastupdatedate), lastupdateuser) "
                                 "FROM note WHERE noteid = 1")),
              QStringLiteral("Parts arrive Friday|%1|%2").arg(n.LastUpdateDate, login));
    EXPECT_TRUE(messages().isEmpty()) << shown();

    // The record that added it still holds the first token: its save and its
    // delete are refused, and shown although the caller asked for no message.
    added.Description = QStringLiteral("Overwritten");
    EXPECT_FALSE(added.Save(false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50001);
    EXPECT_FALSE(added.Delete(false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50001);
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM note WHERE noteid = 1")),
              QStringLiteral("Parts arrive Friday"));
    EXPECT_EQ(messages().size(), 2) << shown();

    ASSERT_TRUE(n.Delete()) << shown();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM note WHERE noteid = 1")), QStringLiteral("0"));
    EXPECT_FALSE(n.Delete());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50004);

    // A note no longer there reads nothing, and that is no failure.
    clsNote gone;
    gone.NoteID = 1;
    EXPECT_TRUE(gone.Load());
    EXPECT_EQ(gone.Description, QString());
    EXPECT_EQ(gone.LastUpdateDate, QString());
}

TEST_F(NotesDb, ASaveWithoutATokenIsRefused) {
    clsNote n = loaded(901);
    n.LastUpdateDate.clear();
    n.Description = QStringLiteral("Changed");
    EXPECT_FALSE(n.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50001);
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM note WHERE noteid = 901")),
              QStringLiteral("Battery replaced"));
}

// ---------------------------------------------------------------------------
// Adds the database refuses: nothing is stored, the reason is shown.

struct RefusedAdd {
    std::string name;
    std::function<void(clsNote&)> fill;
    int nativeError;
    QString message;
};

void PrintTo(const RefusedAdd& c, std::ostream* os) { *os << c.name; }

class RefusedAdds : public NotesDb, public ::testing::WithParamInterface<RefusedAdd> {};

TEST_P(RefusedAdds, StoreNothing) {
    const QString before = allNotes();
    clsNote n;
    n.Description = QStringLiteral("Ring the ward first");
    GetParam().fill(n);
    EXPECT_FALSE(n.Add());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, GetParam().nativeError);
    EXPECT_EQ(n.NoteID, 0);
    EXPECT_EQ(allNotes(), before);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(), GetParam().message + QStringLiteral("  [ Error %1 ]").arg(GetParam().nativeError));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, RefusedAdds,
    ::testing::Values(
        RefusedAdd{"no_owner", [](clsNote&) {}, 50002,
                   QStringLiteral("A note belongs to one equipment item, class code or work order; 0 were named.")},
        RefusedAdd{"two_owners",
                   [](clsNote& n) {
                       n.EquipmentID = QStringLiteral("IP-1");
                       n.WorkReqNo = QStringLiteral("100");
                   },
                   50002,
                   QStringLiteral("A note belongs to one equipment item, class code or work order; 2 were named.")},
        RefusedAdd{"work_order_of_another_site", [](clsNote& n) { n.WorkReqNo = QStringLiteral("7"); }, 50004,
                   QStringLiteral("Work order 7 does not exist at MAIN.")},
        RefusedAdd{"equipment_of_another_site", [](clsNote& n) { n.EquipmentID = QStringLiteral("IP-9"); }, 50004,
                   QStringLiteral("Equipment IP-9 does not exist at MAIN.")},
        RefusedAdd{"unknown_class_code", [](clsNote& n) { n.ClassCodeID = QStringLiteral("NOSUCH"); }, 50004,
                   QStringLiteral("Class code NOSUCH does not exist.")},
        RefusedAdd{"blank_text",
                   [](clsNote& n) {
                       n.WorkReqNo = QStringLiteral("100");
                       n.Description = QStringLiteral("    ");
                   },
                   50002, QStringLiteral("A note needs a text.")},
        RefusedAdd{"line_breaks_only",
                   [](clsNote& n) {
                       n.WorkReqNo = QStringLiteral("100");
                       n.Description = QStringLiteral("\n \n");
                   },
                   50002, QStringLiteral("A note needs a text.")}),
    CaseName());

// ---------------------------------------------------------------------------
// Whose site a note is, as the program's login (a user of MAIN) calls the
// routines itself.

struct SiteCase {
    std::string name;
    const char* call; // %1: the token of note tokenOf, as read
    int tokenOf;
    const char* state;      // "" when the call goes through
    const char* afterQuery; // what a call let through left; nullptr: nothing changed
    const char* afterValue;
};

void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.name; }

class NoteSites : public NotesDb, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(NoteSites, AnswerTheCallersLocations) {
    const SiteCase& c = GetParam();
    test::LoginSession login(db().login(), db().loginPassword());
    ASSERT_TRUE(login.connected()) << login.error().toStdString();
    const QString before = allNotes();
    const QString token =
        one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM note WHERE noteid = %1").arg(c.tokenOf));
    const test::Result r = login.run(QString::fromLatin1(c.call).replace(QLatin1String("%1"), test::lit(token)));
    EXPECT_EQ(r.state, QString::fromLatin1(c.state)) << r;
    if (c.afterQuery)
        EXPECT_EQ(one(QString::fromLatin1(c.afterQuery)), QString::fromLatin1(c.afterValue));
    else
        EXPECT_EQ(allNotes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, NoteSites,
    ::testing::Values(
        SiteCase{"AddAtASiteOutsideTheUsersLocations",
                 "SELECT * FROM addnote(majorlocid => 'NORTH', workreqno => '7', description => 'x')", 0, "TR005"},
        SiteCase{"ChangeOfANoteOfAnotherSitesEquipment",
                 "SELECT * FROM updnote(noteid => 902, majorlocid => 'MAIN', description => 'x', "
                 "lastupdatedate => %1)",
                 902, "TR005"},
        SiteCase{"DeleteOfANoteOfAnotherSitesWorkOrder",
                 "CALL delnote(noteid => 903, majorlocid => 'MAIN', lastupdatedate => %1)", 903, "TR005"},
        SiteCase{"ChangeSentFromASiteOutsideTheUsersLocations",
                 "SELECT * FROM updnote(noteid => 901, majorlocid => 'NORTH', description => 'x', "
                 "lastupdatedate => %1)",
                 901, "TR005"},
        SiteCase{"ChangeSentWithoutASite",
                 "SELECT * FROM updnote(noteid => 901, description => 'x', lastupdatedate => %1)", 901, "TR002"},
        SiteCase{"ChangeOfAMissingNote",
                 "SELECT * FROM updnote(noteid => 999, majorlocid => 'MAIN', description => 'x', "
                 "lastupdatedate => %1)",
                 901, "TR004"},
        SiteCase{"ChangeOfAnOwnSitesNote",
                 "SELECT * FROM updnote(noteid => 901, majorlocid => 'main', description => 'Battery replaced twice', "
                 "lastupdatedate => %1)",
                 901, "", "SELECT description FROM note WHERE noteid = 901", "Battery replaced twice"},
        // Class code notes are every site's; the note keeps the site it was
        // written at.
        SiteCase{"ChangeOfAClassCodeNoteWrittenElsewhere",
                 "SELECT * FROM updnote(noteid => 904, majorlocid => 'MAIN', description => 'Latch recall, fixed', "
                 "lastupdatedate => %1)",
                 904, "", "SELECT majorlocid || '|' || description FROM note WHERE noteid = 904",
                 "NORTH|Latch recall, fixed"},
        SiteCase{"DeleteOfAClassCodeNoteWrittenElsewhere",
                 "CALL delnote(noteid => 904, majorlocid => 'MAIN', lastupdatedate => %1)", 904, "",
                 "SELECT count(*) FROM note WHERE noteid = 904", "0"},
        SiteCase{
            "AddOfAClassCodeNote",
            "SELECT * FROM addnote(majorlocid => 'MAIN', classcodeid => 'infpump', description => 'Check the latch')",
            0, "", "SELECT majorlocid || '|' || classcodeid FROM note WHERE description = 'Check the latch'",
            "MAIN|INFPUMP"}),
    CaseName());

// The program shows the refusals as any other of the database's.
TEST_F(NotesDb, TheProgramShowsASiteRefusal) {
    const QString refusal =
        QStringLiteral("The current user may not make changes at site NORTH: it is not one of the user's locations.");
    clsNote n = loaded(902); // reading is no change
    EXPECT_EQ(n.Description, QStringLiteral("Cracked housing"));
    n.Description = QStringLiteral("Changed");
    EXPECT_FALSE(n.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);

    gMajorLocID = QStringLiteral("NORTH");
    clsNote added;
    added.WorkReqNo = QStringLiteral("7");
    added.Description = QStringLiteral("Belt fitted");
    EXPECT_FALSE(added.Add());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_EQ(messages(), QStringList({refusal + QStringLiteral("  [ Error 50005 ]"),
                                       refusal + QStringLiteral("  [ Error 50005 ]")}));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM note WHERE majorlocid = 'NORTH'")), QStringLiteral("3"));
}

// ---------------------------------------------------------------------------
// The dialog.

// Shows the dialog through display, runs act once it is open and closes it
// by its frame when act left it open; returns what display returned.
bool withDialog(frmNote& d, const std::function<bool()>& display, const std::function<void()>& act) {
    bool reached = false;
    WhenModalOpens([&](QWidget* modal) {
        reached = modal == &d;
        if (reached)
            act();
        if (modal->isVisible())
            modal->close();
    });
    const bool result = display();
    EXPECT_TRUE(reached) << "the dialog never opened modally";
    return result;
}

// The notes the dialog added: owner keys, site and text.
QString addedNotes() {
    return one(
        QStringLiteral("SELECT string_agg(concat_ws('|', coalesce(equipmentid, '-'), coalesce(classcodeid, '-'), "
                       "coalesce(workreqno, '-'), majorlocid, description), ' ') FROM note WHERE noteid < 900"));
}

struct OwnerCase {
    std::string name;
    std::function<bool(frmNote&)> display;
    QString stored; // as addedNotes gives it
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class NoteDialogOwners : public NotesDb, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(NoteDialogOwners, AddANoteOfTheOwnerGiven) {
    frmNote d;
    const bool added = withDialog(
        d, [&] { return GetParam().display(d); },
        [&] {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Note"));
            EXPECT_FALSE(d.cmdOK()->isEnabled());
            EXPECT_EQ(d.cmdCancel()->text(), QStringLiteral("&Close"));
            QTest::keyClicks(d.txtNote(), QStringLiteral("Door won't latch"));
            EXPECT_TRUE(d.cmdOK()->isEnabled());
            d.cmdOK()->click();
            EXPECT_FALSE(d.isVisible());
        });
    EXPECT_TRUE(added) << shown();
    EXPECT_EQ(addedNotes(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, NoteDialogOwners,
    ::testing::Values(
        OwnerCase{"equipment", [](frmNote& d) { return d.Display(1, {}, QStringLiteral("IP-1")); },
                  QStringLiteral("IP-1|-|-|MAIN|Door won't latch")},
        OwnerCase{"class_code", [](frmNote& d) { return d.Display(1, {}, {}, QStringLiteral("INFPUMP")); },
                  QStringLiteral("-|INFPUMP|-|MAIN|Door won't latch")},
        OwnerCase{"work_order", [](frmNote& d) { return d.Display(1, {}, {}, {}, 0, "100"); },
                  QStringLiteral("-|-|100|MAIN|Door won't latch")},
        // The equipment id comes first when a caller gives more.
        OwnerCase{"equipment_before_class_code",
                  [](frmNote& d) { return d.Display(1, {}, QStringLiteral("IP-1"), QStringLiteral("INFPUMP")); },
                  QStringLiteral("IP-1|-|-|MAIN|Door won't latch")}),
    CaseName());

TEST_F(NotesDb, TheDialogEditsANoteAsRead) {
    frmNote d;
    bool saved = false;
    const QStringList sent = loggedStatements([&] {
        saved = withDialog(
            d, [&] { return d.Display(1, 901); },
            [&] {
                EXPECT_EQ(d.txtNote()->toPlainText(), QStringLiteral("Battery replaced"));
                // Filling the field is no change.
                EXPECT_FALSE(d.cmdOK()->isEnabled());
                // Entering the field selects its text: typing replaces it.
                d.cmdCancel()->setFocus();
                d.txtNote()->setFocus();
                EXPECT_EQ(d.txtNote()->textCursor().selectedText(), QStringLiteral("Battery replaced"));
                QTest::keyClicks(d.txtNote(), QStringLiteral("Battery and fuse replaced"));
                d.cmdOK()->click();
            });
    });
    EXPECT_TRUE(saved) << shown();
    // Owner and token as read.
    EXPECT_EQ(sent,
              QStringList({QStringLiteral("exec retNote @NoteID = 901"),
                           QStringLiteral("exec updNote @NoteID = 901, @MajorlocID = 'MAIN', @equipmentid = 'IP-1', "
                                          "@classcodeid = Null, @workreqno = Null, "
                                          "@description = 'Battery and fuse replaced', "
                                          "@lastupdatedate = '2024-03-14 10:00:00.250', @lastupdateuser = 'clerk1'")}));
    EXPECT_EQ(one(QStringLiteral("SELECT description || '|' || equipmentid FROM note WHERE noteid = 901")),
              QStringLiteral("Battery and fuse replaced|IP-1"));
}

TEST_F(NotesDb, AnEditClosedWithoutAChangeSendsNothing) {
    const std::pair<const char*, std::function<void(frmNote&)>> closers[] = {
        {"Close", [](frmNote& d) { d.cmdCancel()->click(); }},
        {"close box", [](frmNote& d) { d.close(); }},
    };
    for (const auto& [how, close] : closers) {
        frmNote d;
        bool result = true;
        const QStringList sent = loggedStatements([&] {
            result = withDialog(
                d, [&] { return d.Display(1, 905); },
                [&] {
                    // OK cannot be reached before the text changes.
                    EXPECT_FALSE(d.cmdOK()->isEnabled()) << how;
                    close(d);
                });
        });
        EXPECT_FALSE(result) << how;
        EXPECT_EQ(sent, QStringList(QStringLiteral("exec retNote @NoteID = 905"))) << how;
    }
    EXPECT_TRUE(messages().isEmpty()) << shown();
}

TEST_F(NotesDb, AFailedAddKeepsTheDialogOpenForASecondTry) {
    frmNote d;
    bool added = false;
    const QStringList sent = loggedStatements([&] {
        added = withDialog(
            d, [&] { return d.Display(1, {}, {}, {}, 0, "555"); },
            [&] {
                QTest::keyClicks(d.txtNote(), QStringLiteral("Ring the ward first"));
                d.cmdOK()->click();
                EXPECT_TRUE(d.isVisible());
                EXPECT_TRUE(d.cmdOK()->isEnabled());
                EXPECT_EQ(d.txtNote()->toPlainText(), QStringLiteral("Ring the ward first"));
                EXPECT_EQ(messages(),
                          QStringList(QStringLiteral("Work order 555 does not exist at MAIN.  [ Error 50004 ]")));
                // The work order arrives meanwhile: the same OK now adds.
                db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno) VALUES ('MAIN', '555')"));
                d.cmdOK()->click();
                EXPECT_FALSE(d.isVisible());
            });
    });
    EXPECT_TRUE(added) << shown();
    EXPECT_EQ(addedNotes(), QStringLiteral("-|-|555|MAIN|Ring the ward first"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith(QLatin1String("exec addNote @NoteID = 0,"))) << sent[0].toStdString();
    EXPECT_EQ(sent[1], sent[0]);
}

// Calls that name no record to write: problems, solutions and categories
// given neither an id nor a class code, and a kind the dialog does not know.
// Their dialogs open with their captions and length limits, and OK stores
// nothing.
struct KindCase {
    std::string name;
    int kind;
    QString caption;
    int longest; // of 300 characters typed
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class NoteDialogKinds : public NotesDb, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NoteDialogKinds, WithoutAnOwnerStoreNothing) {
    const KindCase& c = GetParam();
    frmNote d;
    bool result = true;
    const QStringList sent = loggedStatements([&] {
        result = withDialog(
            d, [&] { return d.Display(c.kind, {}, {}, c.kind > 4 ? QVariant(QStringLiteral("INFPUMP")) : QVariant()); },
            [&] {
                EXPECT_EQ(d.windowTitle(), c.caption);
                QTest::keyClicks(d.txtNote(), QString(300, QLatin1Char('x')));
                EXPECT_EQ(d.txtNote()->toPlainText().size(), c.longest);
                EXPECT_TRUE(d.cmdOK()->isEnabled());
                d.cmdOK()->click();
                EXPECT_TRUE(d.isVisible());
                d.cmdCancel()->click();
            });
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(addedNotes(), QString());
    EXPECT_EQ(one(QStringLiteral("SELECT (SELECT count(*) FROM classcodeproblem) + (SELECT count(*) FROM "
                                 "classcodesolution) + (SELECT count(*) FROM classcodesolutioncategory)")),
              QStringLiteral("4"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoteDialogKinds,
                         ::testing::Values(KindCase{"problem", 2, QStringLiteral("Class Code Problem"), 255},
                                           KindCase{"solution", 3, QStringLiteral("Class Code Solution"), 255},
                                           KindCase{"solution_category", 4,
                                                    QStringLiteral("Class Code Solution Category"), 255},
                                           KindCase{"unknown", 9, QStringLiteral("Note"), 300}),
                         CaseName());

// ---------------------------------------------------------------------------
// The four kinds, new and edit: from the caller's arguments to the record
// written and its owner.

struct WrittenCase {
    std::string name;
    std::function<bool(frmNote&)> display;
    QString caption;
    QString shown; // the text the dialog opens with
    // The record written with the text typed ("%1"): owner, category, text.
    const char* written;
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

class NoteDialogWrites : public NotesDb, public ::testing::WithParamInterface<WrittenCase> {};

const QString kTyped = QStringLiteral("Reseat the O'Brien connector");

TEST_P(NoteDialogWrites, TheRecordOfTheKindForItsOwner) {
    const WrittenCase& c = GetParam();
    frmNote d;
    const bool stored = withDialog(
        d, [&] { return c.display(d); },
        [&] {
            EXPECT_EQ(d.windowTitle(), c.caption);
            EXPECT_EQ(d.txtNote()->toPlainText(), c.shown);
            // Opening, and filling the text, is no change.
            EXPECT_FALSE(d.cmdOK()->isEnabled());
            d.txtNote()->selectAll();
            QTest::keyClicks(d.txtNote(), kTyped);
            EXPECT_TRUE(d.cmdOK()->isEnabled());
            d.cmdOK()->click();
            EXPECT_FALSE(d.isVisible());
        });
    EXPECT_TRUE(stored) << shown();
    EXPECT_EQ(
        one(QString::fromLatin1(c.written).arg(kTyped.toUpper().replace(QLatin1Char('\''), QStringLiteral("''")))),
        QStringLiteral("1"))
        << c.written;
    EXPECT_TRUE(messages().isEmpty()) << shown();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NoteDialogWrites,
    ::testing::Values(
        WrittenCase{"new_class_code_note", [](frmNote& d) { return d.Display(1, {}, {}, QStringLiteral("INFPUMP")); },
                    "Note", "",
                    "SELECT count(*) FROM note WHERE classcodeid = 'INFPUMP' AND equipmentid IS NULL AND "
                    "workreqno IS NULL AND upper(description) = '%1'"},
        WrittenCase{"edited_note", [](frmNote& d) { return d.Display(1, 904); }, "Note", "Latch recall",
                    "SELECT count(*) FROM note WHERE noteid = 904 AND classcodeid = 'INFPUMP' AND majorlocid = 'NORTH' "
                    "AND upper(description) = '%1'"},
        WrittenCase{"new_problem", [](frmNote& d) { return d.Display(2, {}, {}, QStringLiteral("infpump")); },
                    "Class Code Problem", "",
                    "SELECT count(*) FROM classcodeproblem WHERE classcodeid::text = 'INFPUMP' "
                    "AND upper(description) = '%1'"},
        WrittenCase{"edited_problem", [](frmNote& d) { return d.Display(2, 801); }, "Class Code Problem",
                    "Door will not latch",
                    "SELECT count(*) FROM classcodeproblem WHERE classcodeproblemid = 801 AND classcodeid = 'INFPUMP' "
                    "AND upper(description) = '%1'"},
        WrittenCase{"new_solution_of_a_category",
                    [](frmNote& d) { return d.Display(3, {}, {}, QStringLiteral("INFPUMP"), 901); },
                    "Class Code Solution", "",
                    "SELECT count(*) FROM classcodesolution WHERE classcodeid = 'INFPUMP' AND solutioncategoryid = 901 "
                    "AND upper(description) = '%1'"},
        WrittenCase{
            "new_solution_without_a_category",
            [](frmNote& d) { return d.Display(3, {}, {}, QStringLiteral("INFPUMP")); }, "Class Code Solution", "",
            "SELECT count(*) FROM classcodesolution WHERE classcodeid = 'INFPUMP' AND solutioncategoryid IS NULL "
            "AND upper(description) = '%1'"},
        // the category as loaded, whatever the caller passes
        WrittenCase{
            "edited_solution", [](frmNote& d) { return d.Display(3, 951, {}, {}, 0); }, "Class Code Solution",
            "Replace the battery",
            "SELECT count(*) FROM classcodesolution WHERE classcodesolutionid = 951 AND classcodeid = 'INFPUMP' "
            "AND solutioncategoryid = 901 AND upper(description) = '%1'"},
        WrittenCase{"new_category", [](frmNote& d) { return d.Display(4, {}, {}, QStringLiteral("AHU")); },
                    "Class Code Solution Category", "",
                    "SELECT count(*) FROM classcodesolutioncategory WHERE classcodeid = 'AHU' "
                    "AND upper(description) = '%1'"},
        WrittenCase{"edited_category", [](frmNote& d) { return d.Display(4, 901); }, "Class Code Solution Category",
                    "Power",
                    "SELECT count(*) FROM classcodesolutioncategory WHERE solutioncategoryid = 901 "
                    "AND classcodeid = 'INFPUMP' AND upper(description) = '%1'"},
        // the class code the row has, not the one the caller passes
        WrittenCase{"edited_category_given_a_class_code",
                    [](frmNote& d) { return d.Display(4, 902, {}, QStringLiteral("INFPUMP")); },
                    "Class Code Solution Category", "Belts",
                    "SELECT count(*) FROM classcodesolutioncategory WHERE solutioncategoryid = 902 "
                    "AND classcodeid = 'AHU' AND upper(description) = '%1'"}),
    CaseName());

// The calls texts the dialog makes for a kind's record, from the caller's
// arguments: the owner and category of a new record, the key of an edited
// one.
TEST_F(NotesDb, TheDialogSendsTheKindsCalls) {
    const std::pair<std::function<bool(frmNote&)>, QStringList> calls[] = {
        {[](frmNote& d) { return d.Display(3, {}, {}, QStringLiteral("INFPUMP"), 901); },
         {"exec addClassCodeSolution @ClassCodeSolutionID = 0, @solutioncategoryid = 901, @classcodeid = 'INFPUMP', "
          "@description = 'Tightened', @lastupdatedate = Null, @lastupdateuser = Null"}},
        {[](frmNote& d) { return d.Display(4, 901, {}, QStringLiteral("INFPUMP")); },
         {"exec retClassCodeSolutionCategory @SolutionCategoryID =901",
          "exec updClassCodeSolutionCategory @SolutionCategoryID = 901, @ClassCodeID = 'INFPUMP', "
          "@Description = 'Tightened', @lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = '" +
              db().login() + "'"}},
        {[](frmNote& d) { return d.Display(2, 801); },
         {"exec retClassCodeProblem @ClassCodeProblemID = 801",
          "exec updClassCodeProblem @ClassCodeProblemID = 801, @classcodeid = 'INFPUMP', @description = 'Tightened', "
          "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'clerk1'"}},
    };
    for (const auto& [display, texts] : calls) {
        frmNote d;
        const QStringList sent = loggedStatements([&] {
            EXPECT_TRUE(withDialog(
                d, [&] { return display(d); },
                [&] {
                    d.txtNote()->selectAll();
                    QTest::keyClicks(d.txtNote(), QStringLiteral("Tightened"));
                    d.cmdOK()->click();
                }))
                << shown();
        });
        EXPECT_EQ(sent, texts);
    }
}

// ---------------------------------------------------------------------------
// The 255 characters of kinds 2 to 4, typed or pasted; a note has no limit.

struct LimitCase {
    std::string name;
    int kind;
    QVariant id; // to edit; none: a new record of INFPUMP
    // Where 300 characters go into the text the dialog opens with.
    int at;
    bool paste;
    QString after; // "x" for each character of the 300 that stayed
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class NoteDialogLimit : public NotesDb, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(NoteDialogLimit, CutsWhatGoesPastIt) {
    const LimitCase& c = GetParam();
    frmNote d;
    withDialog(
        d,
        [&] { return d.Display(c.kind, c.id, {}, c.id.isValid() ? QVariant() : QVariant(QStringLiteral("INFPUMP"))); },
        [&] {
            QTextCursor cursor = d.txtNote()->textCursor();
            cursor.setPosition(c.at);
            d.txtNote()->setTextCursor(cursor);
            const QString many(300, QLatin1Char('x'));
            if (c.paste) {
                QGuiApplication::clipboard()->setText(many);
                d.txtNote()->paste();
            } else {
                QTest::keyClicks(d.txtNote(), many);
            }
            EXPECT_EQ(d.txtNote()->toPlainText(), QString(c.after).replace(QLatin1Char('*'), many));
            EXPECT_TRUE(d.cmdOK()->isEnabled());
            d.cmdCancel()->click();
        });
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoteDialogLimit,
                         ::testing::Values(LimitCase{"problem_typed", 2, {}, 0, false, QString(255, QLatin1Char('x'))},
                                           LimitCase{"solution_pasted", 3, {}, 0, true, QString(255, QLatin1Char('x'))},
                                           // the text that stood there stays whole; the paste is cut
                                           LimitCase{"category_pasted_into_its_text", 4, 901, 2, true,
                                                     QStringLiteral("Po") + QString(250, QLatin1Char('x')) +
                                                         QStringLiteral("wer")},
                                           LimitCase{"problem_typed_into_its_text", 2, 801, 5, false,
                                                     QStringLiteral("Door ") + QString(236, QLatin1Char('x')) +
                                                         QStringLiteral("will not latch")},
                                           LimitCase{"note_pasted", 1, {}, 0, true, QStringLiteral("*")}),
                         CaseName());

// ---------------------------------------------------------------------------
// Writes the database refuses: the message is shown, and the dialog stays
// open with the text for another try.

struct RefusedCase {
    std::string name;
    std::function<bool(frmNote&)> display;
    std::function<void()> meanwhile;
    QString typed;
    QString message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class NoteDialogRefused : public NotesDb, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(NoteDialogRefused, KeepsTheDialogOpenWithItsText) {
    const RefusedCase& c = GetParam();
    frmNote d;
    const bool stored = withDialog(
        d, [&] { return c.display(d); },
        [&] {
            d.txtNote()->selectAll();
            QTest::keyClicks(d.txtNote(), QStringLiteral("x"));
            QTest::keyClick(d.txtNote(), Qt::Key_Backspace);
            QTest::keyClicks(d.txtNote(), c.typed);
            c.meanwhile();
            d.cmdOK()->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.cmdOK()->isEnabled());
            EXPECT_EQ(d.txtNote()->toPlainText(), c.typed);
            EXPECT_EQ(messages(), QStringList(c.message));
            d.cmdCancel()->click();
        });
    EXPECT_FALSE(stored);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, NoteDialogRefused,
    ::testing::Values(
        RefusedCase{"empty_category", [](frmNote& d) { return d.Display(4, {}, {}, QStringLiteral("INFPUMP")); }, [] {},
                    "", "A class code solution category needs a text.  [ Error 50002 ]"},
        RefusedCase{"blank_problem", [](frmNote& d) { return d.Display(2, {}, {}, QStringLiteral("INFPUMP")); }, [] {},
                    "   ", "A class code problem needs a text.  [ Error 50002 ]"},
        RefusedCase{"problem_changed_meanwhile", [](frmNote& d) { return d.Display(2, 801); },
                    [] {
                        db().exec(QStringLiteral("UPDATE classcodeproblem SET lastupdatedate = lastupdatedate + "
                                                 "interval '1 second' WHERE classcodeproblemid = 801"));
                    },
                    "Door sticks", "The record was changed by another user since it was read.  [ Error 50001 ]"},
        RefusedCase{"solution_deleted_meanwhile", [](frmNote& d) { return d.Display(3, 951); },
                    [] { db().exec(QStringLiteral("DELETE FROM classcodesolution WHERE classcodesolutionid = 951")); },
                    "Replace both batteries", "Class code solution 951 does not exist (any more).  [ Error 50004 ]"},
        RefusedCase{"solution_under_another_class_codes_category",
                    [](frmNote& d) { return d.Display(3, {}, {}, QStringLiteral("INFPUMP"), 902); }, [] {},
                    "Adjust the belt", "Class code INFPUMP has no solution category 902.  [ Error 50004 ]"}),
    CaseName());

// The dialog of kinds 2 and 4, as a user sees it.
TEST_F(NotesDb, TheDialogIsSavedAsScreenshots) {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    for (const auto& [kind, file] : {std::pair{2, "frmNote_problem.png"}, std::pair{4, "frmNote_category.png"}}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        QFile::remove(path);
        frmNote d;
        withDialog(
            d, [&] { return d.Display(kind, kind == 2 ? 801 : 901); },
            [&] {
                // The text opens selected; typing after it keeps it in sight.
                d.txtNote()->moveCursor(QTextCursor::End);
                QTest::keyClicks(d.txtNote(), QStringLiteral(" (checked)"));
                EXPECT_TRUE(d.grab().save(path));
                d.cmdCancel()->click();
            });
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    std::cout << "screenshots: " << folder.toStdString() << '\n';
}

} // namespace
