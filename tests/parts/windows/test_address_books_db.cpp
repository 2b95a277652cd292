// The manufacturer and vendor address books against the real database,
// offscreen, from one table of the two windows: the opening state, a search
// and the not-found message, an entry added, changed and deleted; an Apply
// the database refuses (another user's change, no name) that loses nothing
// typed, then Cancel showing the entry as stored; a refused deletion of an
// entry still in use, then an edit that is applied as a change; a row whose
// entry is gone leaving the window idle; and the vendor screen's screenshot.

#include "Prompts.h"
#include "TabWalk.h"
#include "TestDatabase.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "parts/windows/frmManufacturer.h"
#include "parts/windows/frmVendors.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The first value of the result. When the query finds no row, value(0) gives an empty string
// instead of failing, which is how the deletion test sees that an entry is gone.
QString one(const QString& sql) { return db().query(sql).value(0); }

// Entry 2 of each book is named by a part, so it cannot be deleted.
const char* const kFixture = R"sql(
TRUNCATE partsord, partsvendor, parts, manufacturer, vendor CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General') ON CONFLICT DO NOTHING;
INSERT INTO manufacturer (manufacturerno, name, city, phone1, active) VALUES
    ('1', 'Aerofil Filtration', 'Columbus', '614-555-0142', 'Y'), ('2', 'Drivetec', 'Rockford', NULL, 'Y'),
    ('3', 'Brightway Lighting', NULL, NULL, 'N');
INSERT INTO vendor (vendorno, name, city, phone1, active) VALUES
    ('1', 'Aerofil Filtration', 'Columbus', '614-555-0142', 'Y'), ('2', 'Drivetec', 'Rockford', NULL, 'Y'),
    ('3', 'Brightway Lighting', NULL, NULL, 'N');
SELECT setval('manufacturer_no_seq', 3), setval('vendor_no_seq', 3);
INSERT INTO parts (majorlocid, partno, description, manufacturerno, vendorno) VALUES
    ('MAIN', 'A-100', 'Air filter', '2', '2');
)sql";

// One case of the suite: how to build the window, and the names and texts in which the two books
// differ. The table and keyColumn strings are spliced into SQL as they stand, so they must be
// plain identifiers.
struct Screen {
    std::string name;
    // Returns a new window that the caller owns; SetUp hands it straight to a unique_ptr.
    std::function<frmAddressBook*()> make;
    QString table;
    QString keyColumn;
    QString caption;
    QString numberName;
    QString notFound;
    QString header;
};
// GoogleTest finds this function through the namespace of Screen when it prints a parameter, so it
// has to stay in the same namespace. Without it a failure would show the raw bytes of the struct
// instead of "vendors".
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class AddressBooks : public ::testing::TestWithParam<Screen> {
protected:
    // The order matters: the tables are filled, the login and ODBC prepared and the globals set
    // before the window is built and loaded, so Form_Load already meets the state a test expects.
    void SetUp() override {
        // Empties and refills the books for each test and sets both sequences to 3, so a test
        // starts with entries 1 to 3 whatever ran before it, and the next entry added gets number
        // 4.
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gMajorLocID = QStringLiteral("MAIN");
        gFacade = std::make_unique<clsTandrel>();
        gMaxRowCount = 100;
        prompts().clear();
        window.reset(GetParam().make());
        window->Form_Load();
        tick();
    }
    void TearDown() override {
        // The window is destroyed first, while gFacade still exists; the facade is not reset here
        // but replaced by the next SetUp.
        window.reset();
        OdbcConnectionInfo.AppGroupID = 0;
    }

    // Steps the window's state timer by hand, so that a test does not wait for real time to pass.
    // The helpers call it after their action; a test that calls New, Apply, Cancel or Delete
    // itself must tick before it checks the mode or the buttons.
    void tick() { window->stateTimer()->tick(); }
    // Without an argument the search text is emptied, so the name does not narrow the search.
    void search(const QString& name = {}) {
        window->searchDesc()->setText(name);
        window->Search();
        tick();
    }
    // Rows count from 1, since row 0 is the header. The row is set before the click signal is
    // emitted by hand, so that whatever answers the click finds the new row already current.
    void pick(int row) {
        window->grid()->setRow(row);
        emit window->grid()->click();
        tick();
    }
    // Selecting the old text first makes insert replace it, where it would otherwise add to it.
    // The field's mask still applies: "9375550100" typed into fldFax1 ends up stored as
    // 937-555-0100.
    void type(const QString& field, const QString& text) {
        FieldEdit* edit = window->field(field);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
        tick();
    }
    // The entry as the database holds it. concat_ws skips NULL columns together with their
    // separator, so entry 2, which has only a name, a city and the active flag, reads
    // "Drivetec|Rockford|Y". An empty string would leave its bar, so NULL and empty can be told
    // apart here.
    QString stored(const QString& number) const {
        return one(QStringLiteral("SELECT concat_ws('|', name, city, phone1, fax1, comments, active) FROM %1 "
                                  "WHERE %2 = '%3'")
                       .arg(GetParam().table, GetParam().keyColumn, number));
    }
    // The entry as the window shows it. Unlike stored(), an empty value keeps its place: entry 2
    // gives "Drivetec|Rockford||Active". The phone is read with fieldText(), by which an empty
    // masked field counts as nothing at all.
    QString shown() const {
        return QStringList{window->field(QStringLiteral("fldName"))->text(),
                           window->field(QStringLiteral("fldCity"))->text(),
                           window->field(QStringLiteral("fldPhone1"))->fieldText(), window->status()->text()}
            .join(QLatin1Char('|'));
    }
    // The grid's number and name columns without the header. Indexes here are one less than grid
    // rows: rows().value(1) is the line that pick(2) chooses.
    QStringList rows() const {
        QStringList list;
        for (int r = 1; r < window->grid()->rows(); ++r)
            list << window->grid()->textMatrix(r, 0) + QLatin1Char('|') + window->grid()->textMatrix(r, 1);
        return list;
    }

    std::unique_ptr<frmAddressBook> window;
};

TEST_P(AddressBooks, OpenIdleAndSearchShowingTheFirstEntryOrSayingNoneWasFound) {
    EXPECT_EQ(window->windowTitle(), GetParam().caption);
    EXPECT_EQ(window->grid()->formatString(), GetParam().header);
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_FALSE(window->applyButton()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_TRUE(window->newButton()->isEnabled());
    EXPECT_TRUE(window->field(QStringLiteral("fldName"))->isReadOnly());
    EXPECT_FALSE(window->comments()->isEnabled());
    EXPECT_EQ(window->numberField()->objectName(), GetParam().numberName);
    for (const char* masked : {"fldPhone1", "fldPhone2", "fldFax1", "fldFax2"})
        EXPECT_EQ(window->field(QString::fromLatin1(masked))->editMask(), QStringLiteral("###-###-####"));

    // Entry 3 matches as well but is stored with active 'N', so only entries 1 and 2 are listed.
    // The first of them is loaded without a click, hence the mode Shown.
    search();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1|Aerofil Filtration"), QStringLiteral("2|Drivetec")}))
        << "active ones, by number";
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(window->numberField()->text(), QStringLiteral("1"));
    EXPECT_EQ(shown(), QStringLiteral("Aerofil Filtration|Columbus|614-555-0142|Active"));
    EXPECT_TRUE(window->deleteButton()->isEnabled());
    EXPECT_FALSE(window->applyButton()->isEnabled());

    pick(2);
    EXPECT_EQ(shown(), QStringLiteral("Drivetec|Rockford||Active"));

    // A search that finds nothing must also clear what the last one left behind: the grid is
    // emptied and the mode falls back from Shown to NoneSelected.
    search(QStringLiteral("Nobody"));
    EXPECT_EQ(test::MessageTexts().value(0), GetParam().notFound);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
}

// One entry goes through its whole life here, each step building on the one before. The search at
// the start fills the grid, so that the new row's place in it can be checked.
TEST_P(AddressBooks, AnEntryIsAddedChangedAndDeleted) {
    search();
    window->New();
    tick();
    EXPECT_EQ(window->mode(), MaintenanceFrame::Adding);
    EXPECT_EQ(window->status()->text(), QStringLiteral("Active"));
    type(QStringLiteral("fldName"), QStringLiteral("Coldline Refrigeration"));
    type(QStringLiteral("fldCity"), QStringLiteral("Dayton"));
    type(QStringLiteral("fldFax1"), QStringLiteral("9375550100"));
    window->comments()->setPlainText(QStringLiteral("Walk-in coolers"));
    tick();
    ASSERT_TRUE(window->applyButton()->isEnabled());
    window->Apply();
    tick();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    // The next number of the sequence, first in the list and shown.
    EXPECT_EQ(window->numberField()->text(), QStringLiteral("4"));
    // The new row stands above entry 1 although the search lists by number: an added entry is put
    // on top, not sorted in.
    EXPECT_EQ(rows().value(0), QStringLiteral("4|Coldline Refrigeration"));
    EXPECT_EQ(window->grid()->row(), 1);
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(stored(QStringLiteral("4")),
              QStringLiteral("Coldline Refrigeration|Dayton|937-555-0100|Walk-in coolers|Y"));

    // Changed: the row keeps its place with the new name.
    type(QStringLiteral("fldName"), QStringLiteral("Coldline Ltd"));
    // Setting the index in code is followed by the picked signal, emitted by hand as for a user's
    // choice. Index 1 is the inactive state, which is stored as 'N'.
    window->status()->setListIndex(1);
    emit window->status()->picked(1);
    tick();
    window->Apply();
    tick();
    EXPECT_EQ(rows().value(0), QStringLiteral("4|Coldline Ltd"));
    EXPECT_EQ(stored(QStringLiteral("4")), QStringLiteral("Coldline Ltd|Dayton|937-555-0100|Walk-in coolers|N"));
    EXPECT_FALSE(window->applyButton()->isEnabled());

    // Deleted after the question: the next row is shown.
    prompts().queueAnswer(MsgResult::Yes);
    // The Yes has to be queued before this call, because Delete asks its question and needs the
    // answer while it runs.
    window->Delete();
    tick();
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Delete Record"));
    EXPECT_EQ(stored(QStringLiteral("4")), QString());
    EXPECT_FALSE(rows().join(QLatin1Char(',')).contains(QStringLiteral("Coldline")));
    // Entry 4 stood in row 1; with it gone, entry 1 moves up into that row and is loaded.
    EXPECT_EQ(window->numberField()->text(), QStringLiteral("1"));
}

TEST_P(AddressBooks, ARefusedApplyKeepsTheTypingAndCancelShowsTheEntryAsStored) {
    search();
    // Another user changes the entry meanwhile.
    db().exec(QStringLiteral("UPDATE %1 SET city = 'Dublin', lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE %2 = '1'")
                  .arg(GetParam().table, GetParam().keyColumn));
    // The window still holds the entry as it was read, with the old city and the old
    // lastupdatedate. The update above moved the stored stamp on by a second, so the Apply below
    // is refused as a conflict.
    type(QStringLiteral("fldName"), QStringLiteral("Mine"));
    window->Apply();
    tick();
    EXPECT_TRUE(test::MessageTexts().value(0).endsWith(QStringLiteral("[ Error 50001 ]"))) << test::ShownMessages();
    EXPECT_TRUE(window->changed());
    // Columbus is the city read before the other user's change. A refusal must not reload the
    // entry, or "Mine" would be overwritten by the stored name.
    EXPECT_EQ(shown(), QStringLiteral("Mine|Columbus|614-555-0142|Active")) << "nothing typed is lost";

    // A name of blanks is refused by the database too, and kept on screen.
    type(QStringLiteral("fldName"), QStringLiteral("   "));
    window->Apply();
    tick();
    EXPECT_TRUE(window->changed());

    // Cancel reads the entry by its number alone: what is stored is shown.
    window->Cancel();
    tick();
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    // Dublin shows that Cancel went back to the database and did not just restore the values first
    // read, which had Columbus.
    EXPECT_EQ(shown(), QStringLiteral("Aerofil Filtration|Dublin|614-555-0142|Active"));
    EXPECT_TRUE(stored(QStringLiteral("1")).startsWith(QStringLiteral("Aerofil Filtration|Dublin|")));

    // Read again, the edit goes through.
    type(QStringLiteral("fldName"), QStringLiteral("Aerofil"));
    window->Apply();
    tick();
    EXPECT_TRUE(stored(QStringLiteral("1")).startsWith(QStringLiteral("Aerofil|Dublin|")));
}

TEST_P(AddressBooks, ARefusedDeletionLeavesTheEntryShownAndTheNextApplyChangesIt) {
    search();
    // Part A-100 of the fixture names entry 2, so the database refuses to delete it even after the
    // Yes.
    pick(2);
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    tick();
    EXPECT_TRUE(
        test::MessageTexts().last().contains(QStringLiteral("cannot be deleted: it is still used by 1 part(s)")))
        << test::ShownMessages();
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    // The refused deletion must leave no pending state behind; otherwise the Apply further down
    // could try the deletion again instead of saving the new city.
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(rows().value(1), QStringLiteral("2|Drivetec"));
    EXPECT_EQ(shown(), QStringLiteral("Drivetec|Rockford||Active"));

    type(QStringLiteral("fldCity"), QStringLiteral("Peoria"));
    window->Apply();
    tick();
    // There are three values and no empty place between them, so the phone, fax and comments that
    // were NULL have stayed NULL and were not written as empty strings.
    EXPECT_EQ(stored(QStringLiteral("2")), QStringLiteral("Drivetec|Peoria|Y")) << "changed, not deleted";
    EXPECT_EQ(rows().value(1), QStringLiteral("2|Drivetec"));
}

TEST_P(AddressBooks, ARowWhoseEntryIsGoneLeavesTheWindowIdleWithNothingToApplyOrDelete) {
    search();
    // Removes entry 1 behind the window's back. The grid still lists it, so row 1 now points to
    // nothing.
    db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = '1'").arg(GetParam().table, GetParam().keyColumn));
    // The search has already loaded row 1, so the other row is chosen first and row 1 is then read
    // afresh.
    pick(2);
    pick(1);
    EXPECT_EQ(test::MessageTexts().value(0), QStringLiteral("Error detected.  No record loaded."));
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(window->entry(), nullptr);
    EXPECT_FALSE(window->applyButton()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_TRUE(window->field(QStringLiteral("fldName"))->isReadOnly());
    // Four empty values joined by three bars: name, city, phone and status are all cleared, so
    // nothing of entry 2 stays on screen.
    EXPECT_EQ(shown(), QStringLiteral("|||"));
    // Choosing the other row loads it again.
    pick(2);
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(shown(), QStringLiteral("Drivetec|Rockford||Active"));
}

// A click anywhere in an empty phone or fax field, as a clerk clicks at its
// end, types the number from its first place.
TEST_P(AddressBooks, ANumberTypedAfterAClickAtTheEndOfAnEmptyMaskedFieldIsKeptWhole) {
    search();
    window->New();
    tick();
    // The click position below is worked out from the field's width and height, so the window must
    // be shown and laid out before the mouse is used.
    window->show();
    QApplication::processEvents();
    type(QStringLiteral("fldName"), QStringLiteral("Coldline Refrigeration"));
    for (const char* name : {"fldPhone1", "fldFax2"}) {
        FieldEdit* edit = window->field(QLatin1String(name));
        // Four pixels inside the right edge at half height, far from the first digit's place. Real
        // mouse and key events are used because type() selects the text and inserts it, which
        // would bypass the cursor position being tested.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTest::keyClicks(edit, QStringLiteral("5185550199"));
        EXPECT_EQ(edit->text(), QStringLiteral("518-555-0199")) << name;
    }
    // A number already there is edited where it is clicked.
    FieldEdit* phone = window->field(QStringLiteral("fldPhone1"));
    QTest::mouseClick(phone, Qt::LeftButton, {}, QPoint(phone->width() - 4, phone->height() / 2));
    // The text is 12 characters long with its hyphens, so the cursor is expected at 12.
    EXPECT_EQ(phone->cursorPosition(), phone->text().size()) << "not moved to the start";
    tick();
    window->Apply();
    tick();
    // In SQL, || gives NULL as soon as one side is NULL, so a single lost number makes the
    // comparison fail.
    EXPECT_EQ(one(QStringLiteral("SELECT phone1 || '|' || fax2 FROM %1 WHERE %2 = '%3'")
                      .arg(GetParam().table, GetParam().keyColumn, window->numberField()->text())),
              QStringLiteral("518-555-0199|518-555-0199"));
}

// Tab goes through the details as they stand: each contact's names, then
// their phone and fax, then the comments and the active flag.
TEST_P(AddressBooks, TabWalksTheDetailsTopToBottom) {
    search();
    window->show();
    window->activateWindow();
    // Keyboard focus needs an active window. Without one there is no focus widget and the walk
    // would end at once with "none", so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QStringList expected =
        QStringLiteral("fldName fldAddr1 fldAddr2 fldCity fldState fldZipCode fldLastName1 fldFirstName1 "
                       "fldPhone1 fldFax1 fldLastName2 fldFirstName2 fldPhone2 fldFax2 txtComments cmbStatus")
            .split(QLatin1Char(' '));
    window->field(expected.first())->setFocus();
    // The walk starts on the focused fldName and presses Tab 15 times for the 16 names. Comparing
    // joined standard strings makes a failure print both orders as readable text.
    EXPECT_EQ(test::parts::TabWalk(expected).join(QLatin1Char(' ')).toStdString(),
              expected.join(QLatin1Char(' ')).toStdString());
}

// Runs each TEST_P above once per window. The values are given by position, so they must follow
// the order of Screen's fields. The last argument turns the name into the test's suffix, for which
// GoogleTest accepts only letters, digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Books, AddressBooks,
    ::testing::Values(Screen{"manufacturers", [] { return new frmManufacturer(); }, QStringLiteral("manufacturer"),
                             QStringLiteral("manufacturerno"), QStringLiteral("Manufacturers"),
                             QStringLiteral("fldMfgNo"),
                             QStringLiteral("No Manufacturer(s) were found which matches the existing criteria."),
                             QStringLiteral("<Mfg No.      |<Name")},
                      Screen{"vendors", [] { return new frmVendors(); }, QStringLiteral("vendor"),
                             QStringLiteral("vendorno"), QStringLiteral("Vendors"), QStringLiteral("fldVendorNo"),
                             QStringLiteral("No Vendor(s) were found which matches the existing criteria."),
                             QStringLiteral("<Vendor No.      |<Name ")}),
    [](const ::testing::TestParamInfo<Screen>& p) { return p.param.name; });

// A plain TEST without the fixture class, so it prepares the database, the login, the facade and
// the prompts itself.
TEST(AddressBookScreenshot, OfTheVendorScreen) {
    db().exec(QString::fromUtf8(kFixture));
    db().loginWorksAt({QStringLiteral("MAIN")});
    db().useForOdbc();
    OdbcConnectionInfo.AppGroupID = 1;
    gFacade = std::make_unique<clsTandrel>();
    prompts().clear();
    frmVendors window;
    window.Form_Load();
    window.searchDesc()->clear();
    window.Search();
    window.stateTimer()->tick();
    window.show();
    QApplication::processEvents();
    // QPixmap::save does not create missing folders, so the folder has to exist before the picture
    // is written.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window.grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmVendors.png"))));
    OdbcConnectionInfo.AppGroupID = 0;
}

} // namespace
