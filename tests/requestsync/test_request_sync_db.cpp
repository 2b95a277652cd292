// The service requests made work requests, and the lookup and label tables
// rebuilt, on real table files and the real database, under the test login
// working at MAIN and NORTH.

#include "RequestFixture.h"

#include "common/clsDatabase.h"
#include "common/TandrelError.h"
#include "requestsync/clsRequestSync.h"
#include "requestsync/modRequestSync.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

using test::FieldValues;
using test::TableRows;
// Runs clsRequestSync directly, without a window or a HotSync, on table files written for each
// case. A test writes the request and configuration files, calls ReadHandheldConfig and then
// UploadServiceRequests, or one of the download calls, and compares the rows left in the files,
// the rows made in the database, the log lines and FailureFlag. The serial read from the
// configuration is state shared between the calls: uploads keep their receipts under it, so it has
// to be read before them, and StartSync clears it between handhelds.
test::TestDatabase& db() { return test::TestDatabase::instance(); }

// Gives each test its own temporary table folder, a connected database and a sync object whose log
// callback appends to the log member. The helpers write whole table files, so a second call
// replaces what the first one wrote.
class RequestSync : public ::testing::Test {
protected:
    // The seed data is shared by the whole suite, so a test that changes a seeded row has to put
    // it back itself. Requests are cleared before each test instead.
    static void SetUpTestSuite() { test::SeedHandhelds(); }

    // The tables and the connection have to exist before the sync object is made over them. ASSERT
    // stops the set-up at a failed login, which would otherwise show up as many unrelated
    // failures.
    void SetUp() override {
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
        test::ClearRequests();
        // The slash at the end is needed because path() joins folder and file name without adding
        // one.
        folder = dir.filePath(QStringLiteral("palmpilot")) + QLatin1Char('/');
        test::MakeRequestTables(folder);
        ASSERT_TRUE(database.Connect(db().login(), db().loginPassword(), db().host(), db().name()));
        sync = std::make_unique<qrt::clsRequestSync>(database, folder, [this](const QString& line) { log << line; });
    }

    QString path(const char* file) const { return folder + QLatin1String(file); }
    void requests(const std::vector<FieldValues>& rows) {
        test::WriteUploadFile(path("QRTWORKR.MDB"), QStringLiteral("QRTWORKR"), rows);
    }
    // A null argument leaves its column out of the row, while a blank one is written as it is. For
    // example, config(QString(), "MAIN") writes one row that has a MAJORLOC but no SERIALNO, which
    // is how the missing serial is tested apart from the blank one.
    void config(const QString& serial, const QString& site) {
        std::vector<FieldValues> rows{{}};
        if (!serial.isNull())
            rows[0][QStringLiteral("SERIALNO")] = serial;
        if (!site.isNull())
            rows[0][QStringLiteral("MAJORLOC")] = site;
        test::WriteUploadFile(path("QRTCONFI.MDB"), QStringLiteral("QRTCONFI"), rows);
    }
    QStringList requestIds() { return test::FileIds(path("QRTWORKR.MDB")); }
    std::string shown() const { return log.join('\n').toStdString(); }

    QTemporaryDir dir;
    QString folder;
    clsDatabase database{ConnectionUse::Kept};
    std::unique_ptr<qrt::clsRequestSync> sync;
    QStringList log;
};

// Sets just these four columns; a test that needs a phone, location or minor location spells out
// its row instead.
FieldValues Request(const char* id, const char* site, const char* requestor, const char* problem) {
    return {{"id", id}, {"majorloc", site}, {"requestor", requestor}, {"problem", problem}};
}

// ---- the upload ----

TEST_F(RequestSync, ThreeRowsWithTheSecondRefused) {
    // The refused row stands in the middle on purpose: row 3 shows that a refusal does not end the
    // upload.
    config(QStringLiteral("QRT-1"), QStringLiteral("MAIN"));
    // EAST is not one of the login's sites.
    const std::vector<FieldValues> typed = {Request("1", "MAIN", "Joan", "Door sticks"),
                                            Request("2", "EAST", "Ann", "No heat"),
                                            {{"id", "3"},
                                             {"majorloc", "NORTH"},
                                             {"requestor", "Ida"},
                                             {"problem", "It's leaking"},
                                             {"location", "  Bed 3 "},
                                             {"minorloc", "ER"}}};
    requests(typed);
    // Has to come before the upload, since the receipts belong to the serial read here.
    sync->ReadHandheldConfig();
    sync->UploadServiceRequests();
    // Rows 1 and 3 were made and have left the table; row 2 was neither made nor deleted, so the
    // user's text is not lost.
    EXPECT_EQ(test::MadeWorkRequests(), (QStringList{"MAIN|Joan|Door sticks", "NORTH|Ida|It's leaking"}));
    EXPECT_EQ(requestIds(), QStringList{QStringLiteral("2")});
    ASSERT_EQ(log.size(), 1) << shown();
    EXPECT_TRUE(log.at(0).contains(QStringLiteral("EAST"))) << shown();
    EXPECT_TRUE(sync->FailureFlag);
    // The location and minor location went with it (the database trims the
    // blanks that the call text carries).
    EXPECT_EQ(db().query(QStringLiteral("SELECT location || '|' || minorlocid FROM workrequest "
                                        "WHERE description = 'It''s leaking'")),
              QStringList{QStringLiteral("Bed 3|ER")});

    // The same table again, as after a HotSync cut before it went back: the
    // two made before only leave the table, the refused one is tried again.
    requests(typed);
    // Emptied so that the count below covers the second pass alone: one line for row 2 and none
    // for rows 1 and 3, whose receipts show that they were made.
    log.clear();
    sync->UploadServiceRequests();
    EXPECT_EQ(test::MadeWorkRequests().size(), 2);
    EXPECT_EQ(requestIds(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(log.size(), 1) << shown();
}

TEST_F(RequestSync, ARequestRefusedByItsSitesRequiredFieldsLogsTheDatabasesWords) {
    // Makes the phone a required field at MAIN, with a label of the site's own. Request 1 has no
    // phone and is refused with that label in the message; request 2 has x12 and goes through
    // although it lacks a requestor, which shows as ~ below.
    db().exec(QStringLiteral("INSERT INTO qrtsetting (majorlocid, fieldname, visible, required, userlabel) "
                             "VALUES ('MAIN', 'REQPHONE', 1, 1, 'Extension')"));
    config(QStringLiteral("QRT-1"), QStringLiteral("MAIN"));
    requests({Request("1", "MAIN", "Joan", "Door sticks"),
              {{"id", "2"}, {"majorloc", "MAIN"}, {"phone", "x12"}, {"problem", "Lamp out"}}});
    sync->ReadHandheldConfig();
    sync->UploadServiceRequests();
    EXPECT_EQ(log,
              QStringList{QStringLiteral("\"Extension\" must be filled in: the site's service requests require it.")});
    EXPECT_EQ(requestIds(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(test::MadeWorkRequests(), QStringList{QStringLiteral("MAIN|~|Lamp out")});
    // A refused request may not leave a receipt. With one, the next upload would take the row as
    // already made and delete it, and the request would be lost.
    EXPECT_TRUE(db().query(QStringLiteral("SELECT id FROM qrtreceipt WHERE id = '1'")).isEmpty());
}

TEST_F(RequestSync, ANulInAValueIsRefusedBeforeAnythingIsSentAndTheRowStays) {
    config(QStringLiteral("QRT-1"), QStringLiteral("MAIN"));
    // The length is given because a plain C string would end at the NUL: "Door" is 4 bytes, the
    // NUL 1 and "sticks" 6, which makes 11. The tab in the second row shows that not every control
    // character is refused.
    requests({{{"id", "1"}, {"majorloc", "MAIN"}, {"problem", QString::fromUtf8("Door\0sticks", 11)}},
              Request("2", "MAIN", "Joan", "Blank\tand tab")});
    sync->ReadHandheldConfig();
    sync->UploadServiceRequests();
    EXPECT_EQ(requestIds(), QStringList{QStringLiteral("1")});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).contains(QStringLiteral("Incorrect syntax in the call text"))) << shown();
    EXPECT_EQ(test::MadeWorkRequests(), QStringList{QStringLiteral("MAIN|Joan|Blank\tand tab")});
}

TEST_F(RequestSync, AnEmptyTableAddsAndLogsNothingAndAMissingFileIsLogged) {
    config(QStringLiteral("QRT-1"), QStringLiteral("MAIN"));
    requests({});
    // ReadHandheldConfig is not called in this test, so no serial is known; with no rows to take,
    // that is not logged as a failure.
    sync->UploadServiceRequests();
    EXPECT_TRUE(log.isEmpty()) << shown();
    EXPECT_FALSE(sync->FailureFlag);
    // A missing file differs from an empty one: it adds a log line and sets the flag. The log was
    // empty up to here, so the count of 1 belongs to this call.
    QFile::remove(path("QRTWORKR.MDB"));
    sync->UploadServiceRequests();
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(sync->FailureFlag);
    EXPECT_TRUE(test::MadeWorkRequests().isEmpty());
}

// A receipt matches by serial, id and values together. The first upload makes request 7; the
// second brings the same id with another problem text, so it can neither be dropped as a repeat
// nor made as new. It stays in the table and the clash is logged.
TEST_F(RequestSync, TheSameIdOfTheSameHandheldWithOtherValuesIsRefused) {
    config(QStringLiteral("QRT-1"), QStringLiteral("MAIN"));
    sync->ReadHandheldConfig();
    requests({Request("7", "MAIN", "Joan", "Door sticks")});
    sync->UploadServiceRequests();
    requests({Request("7", "MAIN", "Joan", "Door sticks again")});
    sync->UploadServiceRequests();
    EXPECT_EQ(test::MadeWorkRequests(), QStringList{QStringLiteral("MAIN|Joan|Door sticks")});
    EXPECT_EQ(requestIds(), QStringList{QStringLiteral("7")});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("Service request 7 of handheld \"QRT-1\" clashes"))) << shown();
    // Another handheld's request of that id is its own.
    config(QStringLiteral("QRT-2"), QStringLiteral("MAIN"));
    // Clears QRT-1 so that QRT-2 is read in its place. The table still holds the row refused
    // above, and under the other serial the same id 7 is free, which brings the total to 2.
    sync->StartSync();
    sync->ReadHandheldConfig();
    sync->UploadServiceRequests();
    EXPECT_TRUE(requestIds().isEmpty());
    EXPECT_EQ(test::MadeWorkRequests().size(), 2);
}

TEST_F(RequestSync, AHandheldWithoutASerialKeepsItsRequestsAndNoneIsMade) {
    // The receipts are the serial's: without one, no request is taken (nor
    // deleted as made before by another handheld without one).
    const struct {
        const char* name;
        QString serial;
        bool configFile;
    } cases[] = {
        {"no serial in the configuration", QString(), true},
        {"a blank serial", QStringLiteral("  "), true},
        {"no configuration file", QStringLiteral("QRT-1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets whatever serial the case before may have left, so that each case depends on its
        // own configuration alone.
        sync->StartSync();
        log.clear();
        config(c.serial, QStringLiteral("MAIN"));
        // Removed after config() has written it, so that this case has a serial that simply cannot
        // be read.
        if (!c.configFile)
            QFile::remove(path("QRTCONFI.MDB"));
        requests({Request("7", "MAIN", "Joan", "Door sticks"), Request("8", "MAIN", "Ann", "No heat")});
        sync->ReadHandheldConfig();
        sync->UploadServiceRequests();
        EXPECT_EQ(requestIds(), (QStringList{"7", "8"}));
        EXPECT_TRUE(test::MadeWorkRequests().isEmpty());
        // No receipt may be written under an empty serial; otherwise two handhelds without one
        // would share their ids, and the second one's request 7 could be taken for the first
        // one's.
        EXPECT_TRUE(db().query(QStringLiteral("SELECT id FROM qrtreceipt")).isEmpty());
        ASSERT_FALSE(log.isEmpty());
        // Looks at the last line because reading the configuration may have logged something
        // before it.
        EXPECT_TRUE(log.last().startsWith(QStringLiteral("Serial No. not found."))) << shown();
        EXPECT_TRUE(sync->FailureFlag);
    }
}

// ---- the configuration and the downloads ----

TEST_F(RequestSync, TheConfigurationIsReadAndANewSyncForgetsTheLastOne) {
    // The blank before MAIN comes back unchanged below: the location is taken as stored, without
    // trimming.
    config(QStringLiteral("QRT-1"), QStringLiteral(" MAIN"));
    sync->ReadHandheldConfig();
    EXPECT_EQ(sync->HandheldSerialNumber, QStringLiteral("QRT-1"));
    EXPECT_EQ(sync->HandheldLocation, QStringLiteral(" MAIN"));
    // Filled by hand so that StartSync has something to clear; no download runs in this test.
    sync->ChangedTableList = QStringLiteral("QRTEQUIP.MDB|");
    sync->StartSync();
    EXPECT_TRUE(sync->HandheldSerialNumber.isEmpty());
    EXPECT_TRUE(sync->HandheldLocation.isEmpty());
    EXPECT_TRUE(sync->ChangedTableList.isEmpty());
    // A table without a row changes nothing.
    test::WriteUploadFile(path("QRTCONFI.MDB"), QStringLiteral("QRTCONFI"), {});
    // A configuration without rows leaves the serial empty and is not logged, unlike the upload
    // that later finds no serial.
    sync->ReadHandheldConfig();
    EXPECT_TRUE(sync->HandheldSerialNumber.isEmpty());
    EXPECT_TRUE(log.isEmpty()) << shown();
}

// Downloads the lookups one after the other for MAIN. TableRows joins the columns of a row with a
// bar, so the expected text shows both which columns were written and that the rows of other sites
// were left out where the table has a site column.
TEST_F(RequestSync, EachLookupTableTakesItsColumnsAndRecordsItsVersion) {
    const struct {
        const char* file;
        QStringList rows;
    } cases[] = {
        {"QRTEQUIP.MDB", {"MAIN-AHU|Air handler|MAIN", "MAIN-IP1|Infusion pump|MAIN"}},
        {"QRTCOSTC.MDB", {"4010|Emergency MAIN|MAIN", "4020|Intensive care MAIN|MAIN"}},
        {"QRTMINOR.MDB", {"ER|Emergency MAIN|MAIN", "ICU|Intensive care MAIN|MAIN"}},
        {"QRTPCATE.MDB", {"11|Power", "12|Mechanical"}},
        {"QRTPDESC.MDB", {"21|No power", "22|Door will not latch"}},
        {"QRTWORKG.MDB", {"BIOMED|Biomedical", "ELEC|Electrical", "HVAC|HVAC shop"}},
    };
    // One version row there already, with another version.
    test::WriteUploadFile(path("QRTVERSI.MDB"), QStringLiteral("QRTVERSI"),
                          {{{"Name", "QRTEQUIP.MDB"}, {"Version", "20250101"}}});
    // Builds the expected list beside the downloads: each file name followed by a bar, in the
    // order of the calls.
    QString changed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        sync->DownloadTable(QLatin1String(c.file), QStringLiteral("QRT-1"), QStringLiteral("MAIN"));
        EXPECT_EQ(TableRows(path(c.file)), c.rows);
        changed += QLatin1String(c.file) + QLatin1Char('|');
    }
    EXPECT_TRUE(log.isEmpty()) << shown();
    EXPECT_FALSE(sync->FailureFlag);
    EXPECT_EQ(sync->ChangedTableList, changed);
    QStringList versions;
    // One version row is expected for each file. QRTEQUIP.MDB had a row before, so an insert in
    // place of an update would show here as a seventh row.
    for (const auto& c : cases)
        versions << QLatin1String(c.file) + QStringLiteral("|1/1/1908");
    // Both lists are sorted because the order of the version rows does not matter.
    versions.sort();
    QStringList stored = TableRows(path("QRTVERSI.MDB"));
    stored.sort();
    EXPECT_EQ(stored, versions);

    // A device that is no technician's handheld gets the active sites.
    sync->DownloadTable(QStringLiteral("QRTMAJOR.MDB"), QStringLiteral("QRT-1"), QString());
    EXPECT_EQ(TableRows(path("QRTMAJOR.MDB")),
              (QStringList{"MAIN|Main hospital", "NORTH|North hospital", "WEST|West clinic"}));
}

TEST_F(RequestSync, ANullInAWrittenColumnRollsBackAndKeepsTheOldRowsAndVersion) {
    // A download that works comes first, so that there are old rows to lose when the second one
    // fails.
    sync->DownloadTable(QStringLiteral("QRTEQUIP.MDB"), QStringLiteral("QRT-1"), QStringLiteral("NORTH"));
    const QStringList before = TableRows(path("QRTEQUIP.MDB"));
    ASSERT_EQ(before.size(), 2);
    test::WriteUploadFile(path("QRTVERSI.MDB"), QStringLiteral("QRTVERSI"),
                          {{{"Name", "QRTEQUIP.MDB"}, {"Version", "kept"}}});
    // The first download added its file to the list; without this the last check could not tell
    // whether the failed one did too.
    sync->ChangedTableList.clear();
    // The other equipment row of NORTH stays good, so the failure comes from a single row while
    // the table is being rebuilt. A rebuild that did not roll back would leave the file empty or
    // half filled.
    db().exec(QStringLiteral("UPDATE equipment SET description = NULL WHERE equipmentid = 'NORTH-AHU'"));
    sync->DownloadTable(QStringLiteral("QRTEQUIP.MDB"), QStringLiteral("QRT-1"), QStringLiteral("NORTH"));
    // Restored before any check, because the seed runs once for the suite and later tests would
    // meet the null.
    db().exec(QStringLiteral("UPDATE equipment SET description = 'Air handler' WHERE equipmentid = 'NORTH-AHU'"));
    EXPECT_EQ(TableRows(path("QRTEQUIP.MDB")), before);
    EXPECT_EQ(TableRows(path("QRTVERSI.MDB")), QStringList{QStringLiteral("QRTEQUIP.MDB|kept")});
    EXPECT_EQ(log, QStringList{QStringLiteral("Invalid use of Null")});
    EXPECT_TRUE(sync->ChangedTableList.isEmpty());
    EXPECT_TRUE(sync->FailureFlag);
}

// The two requirements belong to different tables. QRTMAJOR.MDB needs the serial but no location,
// so call 1 fails and call 4 works. The other two are fetched by site: QRTEQUIP.MDB works without
// a serial, and QRTCOSTC.MDB fails without a location.
TEST_F(RequestSync, TheMissingSerialAndMissingLocationMessages) {
    sync->DownloadTable(QStringLiteral("QRTMAJOR.MDB"), QString(), QStringLiteral("MAIN"));
    sync->DownloadTable(QStringLiteral("QRTEQUIP.MDB"), QString(), QStringLiteral("MAIN"));
    sync->DownloadTable(QStringLiteral("QRTCOSTC.MDB"), QStringLiteral("QRT-1"), QString());
    sync->DownloadTable(QStringLiteral("QRTMAJOR.MDB"), QStringLiteral("QRT-1"), QString());
    EXPECT_EQ(log, (QStringList{
                       "Serial No. not found. Please enter once the application to set it.",
                       "Download of QRTCOSTC.MDB failed because there is no default location defined. Set it in "
                       "Palm Pilot.",
                   }));
    // Only calls 2 and 4 changed a file, and the flag stays set although the last call worked.
    EXPECT_EQ(sync->ChangedTableList, QStringLiteral("QRTEQUIP.MDB|QRTMAJOR.MDB|"));
    EXPECT_TRUE(sync->FailureFlag);
}

TEST_F(RequestSync, LabelRowsPerLocationWithFieldNamesInAnyCase) {
    // The field names are in mixed case on purpose. The EMAIL label reaches no column of the
    // result, and the null label of ASSIGNTO gives the same ~ as a field with no setting.
    db().exec(QStringLiteral(
        "INSERT INTO qrtsetting (majorlocid, fieldname, userlabel) VALUES "
        "('MAIN', 'Location', 'Where'), ('MAIN', 'requestorname', 'Your name'), ('MAIN', 'DESCRIPTION', 'What'), "
        "('MAIN', 'EMAIL', 'Mail'), ('NORTH', 'ReqPhone', 'Extension'), ('NORTH', 'ASSIGNTO', NULL)"));
    // The label table follows the sites in this file. WEST has no settings and the third row has
    // no site, so neither gets a label row; MAIN and NORTH get one each.
    test::WriteUploadFile(path("QRTMAJOR.MDB"), QStringLiteral("QRTMAJOR"),
                          {{{"Majorloc", "MAIN"}, {"Description", "Main"}},
                           {{"Majorloc", "WEST"}, {"Description", "West"}},
                           {{"Description", "No site"}},
                           {{"Majorloc", "NORTH"}, {"Description", "North"}}});
    // A row from an earlier sync, which has to be gone afterwards: the table is rebuilt, not added
    // to.
    test::WriteUploadFile(path("QRTLABEL.MDB"), QStringLiteral("QRTLABEL"), {{{"Majorloc", "OLD"}}});
    sync->BuildLabelTable();
    EXPECT_TRUE(log.isEmpty()) << shown();
    EXPECT_EQ(TableRows(path("QRTLABEL.MDB")),
              (QStringList{"MAIN|Your name|~|~|~|Where|~|~|What", "NORTH|~|Extension|~|~|~|~|~|~"}));
}

} // namespace
} // namespace tandrel
