// The filters of the part order, shipment and receipt lists: one dialog over
// three tables, each read from and written to its per-user section, with its
// combos filled from the database's lookups.

#include "PartWindowsFixture.h"

#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "parts/windows/modPartFilters.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace tandrel::test::partwindows {
namespace {

// What the tests expect of one filter. The table is held as a function and not as a value, so
// listing the shapes builds no table; each test calls it when it needs one.
struct FilterShape {
    const char* name;
    ListFilterTable (*table)();
    QStringList keys;     // in the order written
    QString dateKey;      // the criterion of the date field
    QString dateField;    // its control
    QString locationKey;  // the criterion of the location pair
    QStringList locations; // the pair's codes
};

// Built at the first call and shared by the tests. Key and control names need not agree: receipts
// store ReceiveDate but edit it in txtOrderDate, which is why both are listed. The current site
// SOUTH is expected among the shipment locations only, and the inactive SHUT in none of them.
const QList<FilterShape>& shapes() {
    static const QList<FilterShape> all{
        {"part orders",
         PartOrderFilterTable,
         {"PartNo", "Description", "OrderDate", "WorkReqNo", "OrderLocationID", "StatusCode", "UseFilter"},
         "OrderDate",
         "txtOrderDate",
         "OrderLocationID",
         {"KVPARTS", "DEPOT2"}},
        {"part shipments",
         PartShipFilterTable,
         {"PartNo", "Description", "ShipDate", "ReceivingLocationID", "UseFilter"},
         "ShipDate",
         "txtShipDate",
         "ReceivingLocationID",
         {"KVPARTS", "DEPOT2", "SOUTH"}},
        {"part receipts",
         PartReceiveFilterTable,
         {"PartNo", "Description", "ReceiveDate", "ShippingLocationID", "UseFilter"},
         "ReceiveDate",
         "txtOrderDate",
         "ShippingLocationID",
         {"KVPARTS", "DEPOT2"}},
    };
    return all;
}

class PartFiltersDb : public PartWindowsDb {
protected:
    // Opens the dialog, lets the step act on it while it is shown, and
    // returns the operation's answer.
    static bool run(frmListFilter& dialog, const std::function<void(frmListFilter&)>& step) {
        // GetFilter does not return until the dialog closes, so the step is queued first and runs
        // once the dialog's event loop turns. Capturing by reference works because both objects
        // outlive that call. A step must close the dialog itself, by OK, Cancel or otherwise, or
        // the test hangs.
        QTimer::singleShot(0, &dialog, [&] { step(dialog); });
        return dialog.GetFilter();
    }
    // The stored section as "key=value" texts in the order of f.keys, for example "PartNo=P-2", so
    // that a whole section can be compared at once.
    static QStringList section(const FilterShape& f) {
        QStringList texts;
        for (const QString& key : f.keys)
            texts << key + QLatin1Char('=') + stored(ListFilterTable(f.table()).section, key);
        return texts;
    }
    // The combo's entries in list order, so a comparison checks their order as well as their
    // presence.
    static QStringList codes(const CodeCombo& c) {
        QStringList v;
        for (int i = 0; i < c.listCount(); ++i)
            v << c.list(i);
        return v;
    }
};

// The ini file lies in a temporary folder that belongs to the fixture object, and GoogleTest makes
// a new object for each test, so no section is stored yet.
TEST_F(PartFiltersDb, FirstUseShowsNothingTickedAndOkWritesEveryKeyEmpty) {
    for (const FilterShape& f : shapes()) {
        frmListFilter dialog(f.table());
        const QString sectionName = dialog.table().section;
        EXPECT_TRUE(run(dialog, [&](frmListFilter& d) {
            EXPECT_EQ(d.windowTitle(), sectionName) << f.name;
            EXPECT_TRUE(d.optNoFilter()->isChecked()) << f.name;
            for (const ListFilterRow& row : d.table().rows) {
                EXPECT_FALSE(d.box(row.box)->isChecked()) << f.name << " " << row.box.toStdString();
                EXPECT_FALSE(d.box(row.box)->isEnabled()) << f.name << " " << row.box.toStdString();
                EXPECT_FALSE(d.field(row.field)->isEnabled()) << f.name << " " << row.field.toStdString();
            }
            // With no date stored, the field shows today while its box stays unticked; the date on
            // screen is therefore no criterion by itself.
            EXPECT_EQ(d.dateField(f.dateField)->date(), QDate::currentDate()) << f.name;
            EXPECT_EQ(codes(*d.combo(QStringLiteral("cboOrderLocationID"))), f.locations)
                << f.name << ": the site's own and a closed one are no order location";
            d.cmdOK()->click();
        })) << f.name;
        // OK under No Filter still writes the section: UseFilter becomes 0 and the other keys
        // become empty. For receipts that is "PartNo=", "Description=", "ReceiveDate=",
        // "ShippingLocationID=" and "UseFilter=0".
        QStringList expected;
        for (const QString& key : f.keys)
            expected << key + (key == QLatin1String("UseFilter") ? QStringLiteral("=0") : QStringLiteral("="));
        EXPECT_EQ(section(f), expected) << f.name;
    }
}

TEST_F(PartFiltersDb, TickedCriteriaUnderUseFilterAreWrittenAndTheRestEmptied) {
    for (const FilterShape& f : shapes()) {
        frmListFilter dialog(f.table());
        const QString sectionName = dialog.table().section;
        // A description typed, then unticked: not kept.
        EXPECT_TRUE(run(dialog, [&](frmListFilter& d) {
            // This comes first because the criteria boxes are disabled under No Filter, and a
            // field is enabled only when its own box is ticked as well.
            d.optUse()->setChecked(true);
            d.box(QStringLiteral("chkPartNo"))->setChecked(true);
            EXPECT_TRUE(d.field(QStringLiteral("txtPartNo"))->isEnabled()) << f.name;
            static_cast<FieldEdit*>(d.field(QStringLiteral("txtPartNo")))->setText(QStringLiteral("P-1"));
            d.box(QStringLiteral("chkDescription"))->setChecked(true);
            static_cast<FieldEdit*>(d.field(QStringLiteral("txtDescription")))->setText(QStringLiteral("seal"));
            // The text "seal" is still in the field when OK is clicked. What decides is the tick,
            // so the key is expected to be stored empty.
            d.box(QStringLiteral("chkDescription"))->setChecked(false);
            d.box(QStringLiteral("chkOrderLocation"))->setChecked(true);
            // Chosen by its description: the code follows.
            CodeCombo* desc = d.combo(QStringLiteral("cboOrderLocationDesc"));
            desc->setValue(QStringLiteral("DEPOT2"));
            EXPECT_EQ(d.combo(QStringLiteral("cboOrderLocationID"))->value(), QStringLiteral("DEPOT2")) << f.name;
            // The date is the third criterion in all three tables, just as its key is the third in
            // each shape's keys.
            const ListFilterRow& dateRow = d.table().rows.at(2);
            d.box(dateRow.box)->setChecked(true);
            d.dateField(f.dateField)->setDate(QDate(2026, 3, 4));
            // The picture is named after the dialog's object name. The byte array behind
            // constData() is a temporary that lives until the end of this statement, long enough
            // for shotPath to use it.
            d.grab().save(shotPath(QStringLiteral("filter_%1.png").arg(d.objectName()).toUtf8().constData()));
            d.cmdOK()->click();
        })) << f.name;
        EXPECT_EQ(stored(sectionName, QStringLiteral("PartNo")), QStringLiteral("P-1")) << f.name;
        EXPECT_EQ(stored(sectionName, QStringLiteral("Description")), QString()) << f.name;
        // Dates are stored month first with two digits each: 4 March 2026 becomes 03/04/2026.
        EXPECT_EQ(stored(sectionName, f.dateKey), QStringLiteral("03/04/2026")) << f.name;
        EXPECT_EQ(stored(sectionName, f.locationKey), QStringLiteral("DEPOT2")) << f.name;
        EXPECT_EQ(stored(sectionName, QStringLiteral("UseFilter")), QStringLiteral("1")) << f.name;

        // Read back at the next opening; "No Filter" then empties every key.
        EXPECT_TRUE(run(dialog, [&](frmListFilter& d) {
            // The same dialog object is opened a second time, so these checks also cover a dialog
            // that has been used before.
            EXPECT_TRUE(d.optUse()->isChecked()) << f.name;
            EXPECT_TRUE(d.box(QStringLiteral("chkPartNo"))->isChecked()) << f.name;
            EXPECT_FALSE(d.box(QStringLiteral("chkDescription"))->isChecked()) << f.name;
            EXPECT_EQ(d.combo(QStringLiteral("cboOrderLocationDesc"))->value(), QStringLiteral("DEPOT2")) << f.name;
            EXPECT_EQ(d.dateField(f.dateField)->date(), QDate(2026, 3, 4)) << f.name;
            EXPECT_TRUE(d.field(QStringLiteral("cboOrderLocationDesc"))->isEnabled()) << f.name;
            d.optNoFilter()->setChecked(true);
            EXPECT_FALSE(d.field(QStringLiteral("txtPartNo"))->isEnabled()) << f.name;
            EXPECT_TRUE(d.box(QStringLiteral("chkPartNo"))->isChecked()) << f.name << ": the tick stays";
            d.cmdOK()->click();
        })) << f.name;
        // The part number's box was still ticked at OK, yet its key is empty: No Filter outweighs
        // the ticks.
        for (const QString& key : f.keys)
            EXPECT_EQ(stored(sectionName, key), key == QLatin1String("UseFilter") ? QStringLiteral("0") : QString())
                << f.name << " " << key.toStdString();
    }
}

TEST_F(PartFiltersDb, CancelEscapeAndTheCloseBoxWriteNothing) {
    const FilterShape& f = shapes().first();
    // Values are planted so that the section is not empty to begin with; an unwanted write could
    // not be seen against empty keys.
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("PartNo"), QStringLiteral("P-2"));
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    const QStringList before = section(f);
    const QList<std::pair<const char*, std::function<void(frmListFilter&)>>> closings{
        {"cancel", [](frmListFilter& d) { d.cmdCancel()->click(); }},
        {"escape", [](frmListFilter& d) { d.reject(); }},
        {"close box", [](frmListFilter& d) { d.close(); }},
    };
    for (const auto& [name, close] : closings) {
        frmListFilter dialog(f.table());
        EXPECT_FALSE(run(dialog, [&](frmListFilter& d) {
            // Moves the option away from the stored "1". If closing wrote anything, UseFilter
            // would turn to 0 and the comparison below would fail.
            d.optNoFilter()->setChecked(true);
            close(d);
        })) << name;
        EXPECT_EQ(section(f), before) << name;
    }
}

// Unusable values are treated differently by kind. A date that cannot be read, here month 13 and
// day 45, loses its tick, while an unknown location keeps the tick and has no entry selected. A
// known code such as BO finds its description.
TEST_F(PartFiltersDb, StoredValuesThatAreNoCriterionOrMatchNoEntry) {
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("OrderDate"), QStringLiteral("13/45/2026"));
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("OrderLocationID"), QStringLiteral("GONE"));
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("StatusCode"), QStringLiteral("BO"));
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("UseFilter"), QStringLiteral("yes"));
    frmListFilter dialog(PartOrderFilterTable());
    EXPECT_FALSE(run(dialog, [](frmListFilter& d) {
        EXPECT_FALSE(d.box(QStringLiteral("chkOrderDate"))->isChecked()) << "no date";
        EXPECT_EQ(d.dateField(QStringLiteral("txtOrderDate"))->date(), QDate::currentDate());
        EXPECT_TRUE(d.box(QStringLiteral("chkOrderLocation"))->isChecked());
        EXPECT_EQ(d.combo(QStringLiteral("cboOrderLocationID"))->listIndex(), -1) << "ticked, no entry";
        EXPECT_EQ(d.combo(QStringLiteral("cboStatus"))->value(), QStringLiteral("BO"));
        EXPECT_EQ(d.combo(QStringLiteral("cboStatus"))->text(), QStringLiteral("Back Ordered"));
        EXPECT_TRUE(d.optNoFilter()->isChecked()) << "only \"1\" is Use Filter";
        d.cmdCancel()->click();
    }));
}

// Covers the direction from code to description, where the test of ticked criteria goes from
// description to code. SOUTH can be chosen here because the shipment filter lists the current site
// too.
TEST_F(PartFiltersDb, AShipmentFiltersTypedCodeChoosesItsSite) {
    frmListFilter dialog(PartShipFilterTable());
    EXPECT_TRUE(run(dialog, [](frmListFilter& d) {
        d.optUse()->setChecked(true);
        d.box(QStringLiteral("chkOrderLocation"))->setChecked(true);
        CodeCombo* code = d.combo(QStringLiteral("cboOrderLocationID"));
        code->setText(QStringLiteral("SOUTH"));
        EXPECT_EQ(code->value(), QStringLiteral("SOUTH"));
        EXPECT_EQ(d.combo(QStringLiteral("cboOrderLocationDesc"))->value(), QStringLiteral("SOUTH"));
        code->setText(QStringLiteral("NOWHERE"));
        // A code that matches no entry must clear the description, or the pair would go on showing
        // SOUTH's site beside the text NOWHERE.
        EXPECT_EQ(d.combo(QStringLiteral("cboOrderLocationDesc"))->listIndex(), -1);
        // A known code is typed again after the failed one, so the stored value shows that the
        // pair recovers and that the last code is the one written.
        code->setText(QStringLiteral("KVPARTS"));
        d.grab().save(shotPath("part_ship_filter.png"));
        d.cmdOK()->click();
    }));
    EXPECT_EQ(stored(QStringLiteral("Part Ship Filter"), QStringLiteral("ReceivingLocationID")),
              QStringLiteral("KVPARTS"));
}

} // namespace
} // namespace tandrel::test::partwindows
