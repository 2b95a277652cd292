// The address books, the vendors of a part and the vendor receipts against
// the real database: the two books' call texts ("@Vendorno = " among them)
// and their lives from one table of the two, each refusal of their writers
// (a stale token, an entry gone, an entry still in use); a vendor linked,
// linked again, unlinked and unlinked again; receipts and adjustments with
// the stock and average cost the database made of them, the quantities and
// dates it refuses, a receipt changed and deleted; and every site writer
// refusing a site outside the user's locations.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "parts/clsManufacturer.h"
#include "parts/clsPartsOrd.h"
#include "parts/clsPartsVendor.h"
#include "parts/clsVendor.h"

#include <functional>
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

std::string joined(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }

// The refusal the database gave, as the last box shows it.
bool shownAs(int native) {
    const QStringList shown = test::MessageTexts();
    return !shown.isEmpty() && shown.last().endsWith(QStringLiteral("[ Error %1 ]").arg(native));
}

const QString kToken = QStringLiteral("2024-03-05 14:07:09.120");

// The program's login works at MAIN only. Manufacturer 17 makes a part and
// vendor 301 sells it; manufacturer 90 and vendor 390 take the sequences'
// next numbers, which the adds must step over.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield');
INSERT INTO manufacturer (manufacturerno, name) VALUES ('17', 'Acme Filters');
INSERT INTO vendor (vendorno, name) VALUES ('301', 'Filter Depot'), ('302', 'Belt Barn');
SELECT setval('manufacturer_no_seq', 89), setval('vendor_no_seq', 389);
INSERT INTO manufacturer (manufacturerno, name) VALUES ('90', 'In the way');
INSERT INTO vendor (vendorno, name) VALUES ('390', 'In the way');
INSERT INTO parts (majorlocid, partno, description, qtyonhand, avgcost, manufacturerno, vendorno) VALUES
    ('MAIN', 'A-100', 'Air filter', 10, 2.5, '17', '301'),
    ('MAIN', 'B-200', 'V-belt', -2, 4, NULL, NULL),
    ('NORTH', 'A-100', 'Air filter', 1, 2, NULL, NULL);
)sql";

class VendorRecordsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }

    void SetUp() override {
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        prompts().clear();
    }
};

// ---------------------------------------------------------------------------
// The two address books, one table of their two spellings.

template <class Entry> struct Book;
template <> struct Book<clsManufacturer> {
    static QString& key(clsManufacturer& e) { return e.ManufacturerNo; }
    static constexpr const char* table = "manufacturer";
    static constexpr const char* keyColumn = "manufacturerno";
    static constexpr const char* keyParameter = "@manufacturerno = ";
    static constexpr const char* procedures[4] = {"addmanufacturer", "updmanufacturer", "delmanufacturer",
                                                  "retmanufacturer"};
    static constexpr const char* nextNumber = "91";
    // An entry that a part names.
    static constexpr const char* inUse = "17";
};
template <> struct Book<clsVendor> {
    static QString& key(clsVendor& e) { return e.VendorNo; }
    static constexpr const char* table = "vendor";
    static constexpr const char* keyColumn = "vendorno";
    static constexpr const char* keyParameter = "@Vendorno = ";
    static constexpr const char* procedures[4] = {"addVendor", "updVendor", "delVendor", "retVendor"};
    static constexpr const char* nextNumber = "391";
    static constexpr const char* inUse = "301";
};

template <class Entry> class AddressBookDb : public VendorRecordsDb {
protected:
    using B = Book<Entry>;
    static QString text(const char* c) { return QString::fromLatin1(c); }

    QString stored(const QString& number) const {
        return one(QStringLiteral("SELECT concat_ws('|', name, addr1, city, phone1, fax2, lastname1, firstname2, "
                                  "comments, active, lastupdateuser) FROM %1 WHERE %2 = '%3'")
                       .arg(text(B::table), text(B::keyColumn), number));
    }
    QString token(const QString& number) const {
        return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM %1 WHERE %2 = '%3'")
                       .arg(text(B::table), text(B::keyColumn), number));
    }
    static Entry typed() {
        Entry e;
        e.Name = QStringLiteral(" O'Brien Supply ");
        e.Addr1 = QStringLiteral("12 Dock Road");
        e.City = QStringLiteral("Albany");
        e.Phone1 = QStringLiteral("518-555-0100");
        e.Fax2 = QStringLiteral("  ");
        e.Lastname1 = QStringLiteral("Burke");
        e.FirstName2 = QStringLiteral("Ann");
        e.Comments = QStringLiteral("Net 30");
        e.Active = QStringLiteral("Y");
        return e;
    }
    static Entry byNumber(const QString& number) {
        Entry e;
        B::key(e) = number;
        EXPECT_TRUE(e.Load()) << test::ShownMessages();
        return e;
    }
};

using Books = ::testing::Types<clsManufacturer, clsVendor>;
TYPED_TEST_SUITE(AddressBookDb, Books);

TYPED_TEST(AddressBookDb, CallsAreSpelledWithTheBooksKeyAndEveryFieldInOrder) {
    using Spelling = Book<TypeParam>;
    TypeParam e = this->typed();
    const QStringList sent = loggedStatements([&] { ASSERT_TRUE(e.Add()) << test::ShownMessages(); });
    ASSERT_EQ(sent.size(), 1) << joined(sent);
    const QString params =
        QStringLiteral("@name = 'O''Brien Supply', @addr1 = '12 Dock Road', @addr2 = Null, @city = 'Albany', "
                       "@state = Null, @zipcode = Null, @phone1 = '518-555-0100', @phone2 = Null, @fax1 = Null, "
                       "@fax2 = Null, @lastname1 = 'Burke', @firstname1 = Null, @lastname2 = Null, "
                       "@firstname2 = 'Ann', @comments = 'Net 30', @active = 'Y', @lastupdatedate = Null, "
                       "@lastupdateuser = Null");
    EXPECT_EQ(sent.first(), QStringLiteral("exec %1 %2Null, ")
                                    .arg(this->text(Spelling::procedures[0]), this->text(Spelling::keyParameter)) +
                                params);
    // The number the sequence gives, past the entry already in its way.
    const QString number = Spelling::key(e);
    EXPECT_EQ(number, this->text(Spelling::nextNumber));
    EXPECT_EQ(e.LastUpdateDate, this->token(number));
    EXPECT_EQ(e.LastUpdateUser, db().login());

    const QStringList loads = loggedStatements([&] { this->byNumber(number); });
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first(), QStringLiteral("exec %1 %2'%3', @name = Null, @active = Null")
                                 .arg(this->text(Spelling::procedures[3]), this->text(Spelling::keyParameter), number));

    TypeParam mine = this->byNumber(number);
    const QString read = mine.LastUpdateDate;
    const QStringList saves = loggedStatements([&] { ASSERT_TRUE(mine.Save()) << test::ShownMessages(); });
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(saves.first().startsWith(
        QStringLiteral("exec %1 %2'%3', @name = 'O''Brien Supply'")
            .arg(this->text(Spelling::procedures[1]), this->text(Spelling::keyParameter), number)))
        << saves.first().toStdString();
    EXPECT_TRUE(saves.first().endsWith(
        QStringLiteral("@lastupdatedate = '%1', @lastupdateuser = '%2'").arg(read, db().login().toLower())))
        << saves.first().toStdString();

    const QStringList deletes = loggedStatements([&] { ASSERT_TRUE(mine.Delete()) << test::ShownMessages(); });
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_TRUE(deletes.first().startsWith(
        QStringLiteral("exec %1 %2'%3', @name = ")
            .arg(this->text(Spelling::procedures[2]), this->text(Spelling::keyParameter), number)));
    EXPECT_TRUE(deletes.first().endsWith(QStringLiteral("@lastupdatedate = '%1', @lastupdateuser = '%2'")
                                             .arg(mine.LastUpdateDate, mine.LastUpdateUser)));
    EXPECT_EQ(this->stored(number), QString());
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

TYPED_TEST(AddressBookDb, IsLoadedSavedAndRefusedOverAnotherUsersChangeAGoneEntryAndOneInUse) {
    using Spelling = Book<TypeParam>;
    TypeParam entered = this->typed();
    ASSERT_TRUE(entered.Add()) << test::ShownMessages();
    const QString number = Spelling::key(entered);

    TypeParam mine = this->byNumber(number);
    TypeParam theirs = this->byNumber(number);
    EXPECT_TRUE(mine.Found());
    EXPECT_EQ(mine.Name, QStringLiteral("O'Brien Supply"));
    EXPECT_EQ(mine.Comments, QStringLiteral("Net 30"));
    theirs.City = QStringLiteral("Troy");
    ASSERT_TRUE(theirs.Save()) << test::ShownMessages();
    const QString afterTheirs = this->stored(number);
    EXPECT_TRUE(afterTheirs.contains(QStringLiteral("|Troy|")));

    // Read before their change: each write is refused, shown, and nothing
    // is lost or removed.
    mine.City = QStringLiteral("Mine");
    EXPECT_FALSE(mine.Save());
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_FALSE(mine.Delete());
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(this->stored(number), afterTheirs);
    EXPECT_TRUE(mine.isLoaded()) << "a refused delete leaves the entry standing";

    // A fresh object of its number alone reads it again and then saves.
    TypeParam fresh = this->byNumber(number);
    fresh.Name = QStringLiteral("Renamed");
    EXPECT_TRUE(fresh.Save()) << test::ShownMessages();

    // No name: refused before anything is written.
    fresh.Name = QStringLiteral("   ");
    EXPECT_FALSE(fresh.Save());
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_TRUE(this->stored(number).startsWith(QStringLiteral("Renamed|")));

    // Deleted by someone else: a load runs and finds nothing, and a save
    // says the entry is gone.
    db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = '%3'")
                  .arg(this->text(Spelling::table), this->text(Spelling::keyColumn), number));
    TypeParam gone;
    Spelling::key(gone) = number;
    gone.Name = QStringLiteral("kept");
    EXPECT_TRUE(gone.Load());
    EXPECT_FALSE(gone.Found());
    EXPECT_EQ(gone.Name, QStringLiteral("kept"));
    EXPECT_FALSE(fresh.Save());
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();

    // Never added nor loaded: nothing is sent.
    TypeParam never = this->typed();
    EXPECT_TRUE(loggedStatements([&] { EXPECT_FALSE(never.Save()); }).isEmpty());

    // Still named by a part: refused with a message that says by what.
    prompts().clear();
    TypeParam used = this->byNumber(this->text(Spelling::inUse));
    EXPECT_FALSE(used.Delete());
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_TRUE(
        test::MessageTexts().last().contains(QStringLiteral("cannot be deleted: it is still used by 1 part(s)")))
        << test::ShownMessages();
    EXPECT_EQ(this->byNumber(this->text(Spelling::inUse)).Found(), true);
}

// ---------------------------------------------------------------------------
// Vendors of a part.

QString links(const QString& partNo) {
    return one(QStringLiteral("SELECT string_agg(majorlocid || ':' || vendorno, ',' ORDER BY majorlocid, vendorno) "
                              "FROM partsvendor WHERE partno = '%1'")
                   .arg(partNo));
}

TEST_F(VendorRecordsDb, AVendorIsLinkedRefusedWhenLinkedAlreadyAndUnlinkedAtTheCurrentSite) {
    clsPartsVendor link;
    link.PartNo = QStringLiteral("A-100");
    link.VendorNo = QStringLiteral("302");
    link.MajorlocID = QStringLiteral("NORTH");
    const QStringList adds = loggedStatements([&] { ASSERT_TRUE(link.Add()) << test::ShownMessages(); });
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds.first(), QStringLiteral("exec addpartsvendor @partno = 'A-100', @vendorno = '302', "
                                           "@majorlocid = 'MAIN', @lastupdatedate = Null, @lastupdateuser = Null"));
    EXPECT_EQ(link.LastUpdateUser, db().login());
    EXPECT_EQ(links(QStringLiteral("A-100")), QStringLiteral("MAIN:302"));

    // Linked already, by this one or by another user.
    clsPartsVendor again;
    again.PartNo = QStringLiteral("a-100");
    again.VendorNo = QStringLiteral("302");
    EXPECT_FALSE(again.Add());
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_TRUE(test::MessageTexts().last().contains(QStringLiteral("is linked to part A-100 already")));
    for (const auto& [part, vendor, native] :
         {std::tuple{"A-100", "999", 50004}, std::tuple{"NONE", "302", 50004}, std::tuple{"A-100", "", 50002}}) {
        clsPartsVendor bad;
        bad.PartNo = QString::fromLatin1(part);
        bad.VendorNo = QString::fromLatin1(vendor);
        EXPECT_FALSE(bad.Add()) << part << vendor;
        EXPECT_TRUE(shownAs(native)) << part << vendor << test::ShownMessages();
    }

    // Loaded as the parts screen deletes one: by its part and vendor.
    clsPartsVendor shown;
    shown.PartNo = QStringLiteral("A-100");
    shown.VendorNo = QStringLiteral("302");
    const QStringList loads = loggedStatements([&] { ASSERT_TRUE(shown.Load()); });
    EXPECT_EQ(loads.value(0), QStringLiteral("exec retpartsvendor @partno= 'A-100', @majorlocid = 'MAIN', "
                                             "@vendorno = '302'"));
    EXPECT_TRUE(shown.Found());
    EXPECT_EQ(shown.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(shown.LastUpdateDate, link.LastUpdateDate);

    // A stale token, then the link's own: removed; a second time it is gone.
    clsPartsVendor stale = shown;
    stale.LastUpdateDate = kToken;
    EXPECT_FALSE(stale.Delete());
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_TRUE(loggedStatements([&] { EXPECT_TRUE(shown.Save()); }).isEmpty()) << "a link has nothing to save";
    ASSERT_TRUE(shown.Delete()) << test::ShownMessages();
    EXPECT_EQ(links(QStringLiteral("A-100")), QString());
    EXPECT_FALSE(shown.Delete());
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
}

// ---------------------------------------------------------------------------
// Vendor receipts.

QString stock(const QString& site, const QString& partNo) {
    return one(QStringLiteral("SELECT qtyonhand || '|' || avgcost::numeric(19,4) FROM parts WHERE majorlocid = '%1' "
                              "AND partno = '%2'")
                   .arg(site, partNo));
}

clsPartsOrd receipt(const QString& partNo, short quantity, double cost, bool adjustment = false) {
    clsPartsOrd r;
    r.PartNo = partNo;
    r.ReceiveDate = QStringLiteral("03/05/2024");
    r.vendorid = QStringLiteral("301");
    r.vendorpartno = QStringLiteral("FD-") + partNo;
    r.ordernum = QStringLiteral("PO 7");
    r.qtyreceived = quantity;
    r.qtycost = cost;
    r.adjustment = adjustment;
    return r;
}

TEST_F(VendorRecordsDb, AReceiptAndAnAdjustmentChangeTheStockAsTheDatabaseWorksItOut) {
    // 10 at 2.50 and 30 more at 3.00 each: 40 at (25 + 90) / 40 = 2.875.
    clsPartsOrd first = receipt(QStringLiteral("A-100"), 30, 3);
    const QStringList sent = loggedStatements([&] { ASSERT_TRUE(first.Add()) << test::ShownMessages(); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(),
              QStringLiteral("exec addpartsord @partsordid = 0, @partno = 'A-100', @majorlocid = 'MAIN', "
                             "@vendorpartno = 'FD-A-100', @vendorid = '301', @receivedate = '03/05/2024', "
                             "@qtyreceived = 30, @qtycost = 3, @adjustment = 0, @cancelled = 0, "
                             "@ordernum = 'PO 7', @lastupdatedate = Null, @lastupdateuser = Null"));
    EXPECT_GT(first.partsordid, 0);
    EXPECT_TRUE(first.exists());
    EXPECT_EQ(first.LastUpdateUser, db().login());
    EXPECT_EQ(stock(QStringLiteral("MAIN"), QStringLiteral("A-100")), QStringLiteral("40|2.8750"));
    EXPECT_EQ(stock(QStringLiteral("NORTH"), QStringLiteral("A-100")), QStringLiteral("1|2.0000")) << "other site";

    // An adjustment takes 5 away and leaves the average.
    clsPartsOrd counted = receipt(QStringLiteral("A-100"), -5, 0, true);
    counted.vendorid.clear();
    ASSERT_TRUE(counted.Add()) << test::ShownMessages();
    EXPECT_EQ(stock(QStringLiteral("MAIN"), QStringLiteral("A-100")), QStringLiteral("35|2.8750"));

    // Stock below 0 counts as none: 4 at 2.50 on -2 gives 2 at 2.50.
    clsPartsOrd short_ = receipt(QStringLiteral("B-200"), 4, 2.5);
    ASSERT_TRUE(short_.Add()) << test::ShownMessages();
    EXPECT_EQ(stock(QStringLiteral("MAIN"), QStringLiteral("B-200")), QStringLiteral("2|2.5000"));

    // Read back whole, id and all.
    clsPartsOrd read;
    read.partsordid = first.partsordid;
    const QStringList loads = loggedStatements([&] { ASSERT_TRUE(read.Load()) << test::ShownMessages(); });
    EXPECT_EQ(loads.value(0), QStringLiteral("exec retpartsord @partsordid= %1").arg(first.partsordid));
    EXPECT_EQ(QStringList({read.PartNo, read.MajorlocID, read.vendorpartno, read.vendorid, read.ReceiveDate,
                           QString::number(read.qtyreceived), QString::number(read.qtycost), read.ordernum})
                  .join(QLatin1Char('|')),
              QStringLiteral("A-100|MAIN|FD-A-100|301|03/05/2024|30|3|PO 7"));
    EXPECT_FALSE(read.adjustment);
    EXPECT_EQ(read.LastUpdateDate, first.LastUpdateDate);

    // What it says of its origin changes; what it booked does not.
    read.ordernum = QStringLiteral("PO 8");
    ASSERT_TRUE(read.Save()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT ordernum FROM partsord WHERE partsordid = %1").arg(read.partsordid)),
              QStringLiteral("PO 8"));
    read.qtyreceived = 31;
    EXPECT_FALSE(read.Save());
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    read.qtyreceived = 30;
    clsPartsOrd stale = read;
    stale.LastUpdateDate = kToken;
    EXPECT_FALSE(stale.Save());
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_FALSE(stale.Delete());
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();

    // Deleted, it takes its quantity back out; the average stays.
    ASSERT_TRUE(read.Delete()) << test::ShownMessages();
    EXPECT_FALSE(read.exists());
    EXPECT_EQ(stock(QStringLiteral("MAIN"), QStringLiteral("A-100")), QStringLiteral("5|2.8750"));
    EXPECT_FALSE(read.Delete());
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();

    clsPartsOrd never;
    EXPECT_TRUE(loggedStatements([&] { EXPECT_FALSE(never.Save()); }).isEmpty());
}

TEST_F(VendorRecordsDb, ReceiptsTheDatabaseCannotBookAreRefusedAndChangeNoStock) {
    struct Case {
        const char* name;
        std::function<void(clsPartsOrd&)> make;
        int native;
    };
    const Case cases[] = {
        {"no quantity", [](clsPartsOrd& r) { r.qtyreceived = 0; }, 50002},
        {"a receipt of less than none", [](clsPartsOrd& r) { r.qtyreceived = -1; }, 50002},
        {"an adjustment of none",
         [](clsPartsOrd& r) {
             r.qtyreceived = 0;
             r.adjustment = true;
         },
         50002},
        {"more stock than the part holds", [](clsPartsOrd& r) { r.qtyreceived = 32767; }, 50002},
        {"a cost below none", [](clsPartsOrd& r) { r.qtycost = -1; }, 50002},
        {"a day the month lacks", [](clsPartsOrd& r) { r.ReceiveDate = QStringLiteral("02/30/2024"); }, 50002},
        {"no date at all", [](clsPartsOrd& r) { r.ReceiveDate = QStringLiteral("soon"); }, 50002},
        {"an unknown vendor", [](clsPartsOrd& r) { r.vendorid = QStringLiteral("999"); }, 50004},
        {"a part the site lacks", [](clsPartsOrd& r) { r.PartNo = QStringLiteral("NONE"); }, 50004},
    };
    const QString before =
        one(QStringLiteral("SELECT jsonb_agg(to_jsonb(p) ORDER BY majorlocid, partno) FROM parts p"));
    const QString receipts = one(QStringLiteral("SELECT count(*) FROM partsord"));
    for (const Case& c : cases) {
        prompts().clear();
        clsPartsOrd r = receipt(QStringLiteral("A-100"), 3, 6);
        c.make(r);
        EXPECT_FALSE(r.Add()) << c.name;
        EXPECT_TRUE(shownAs(c.native)) << c.name << ": " << test::ShownMessages();
        EXPECT_EQ(r.partsordid, 0) << c.name;
    }
    EXPECT_EQ(one(QStringLiteral("SELECT jsonb_agg(to_jsonb(p) ORDER BY majorlocid, partno) FROM parts p")), before);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsord")), receipts);
}

// Every writer that takes a site refuses one that is not the user's: the
// records send the current site, so the user works at NORTH without it.
TEST_F(VendorRecordsDb, ASiteOutsideTheUsersLocationsIsRefusedByEveryWriter) {
    gMajorLocID = QStringLiteral("NORTH");
    const QString before =
        one(QStringLiteral("SELECT jsonb_agg(to_jsonb(p) ORDER BY majorlocid, partno) FROM parts p"));
    clsPartsVendor link;
    link.PartNo = QStringLiteral("A-100");
    link.VendorNo = QStringLiteral("301");
    EXPECT_FALSE(link.Add());
    EXPECT_TRUE(shownAs(50005)) << test::ShownMessages();
    link.LastUpdateDate = kToken;
    EXPECT_FALSE(link.Delete());
    EXPECT_TRUE(shownAs(50005)) << test::ShownMessages();
    clsPartsOrd r = receipt(QStringLiteral("A-100"), 3, 6);
    EXPECT_FALSE(r.Add());
    EXPECT_TRUE(shownAs(50005)) << test::ShownMessages();
    r.partsordid = 1;
    EXPECT_FALSE(r.Delete());
    EXPECT_TRUE(shownAs(50005)) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT jsonb_agg(to_jsonb(p) ORDER BY majorlocid, partno) FROM parts p")), before);
    EXPECT_EQ(links(QStringLiteral("A-100")), QString());
}

} // namespace
