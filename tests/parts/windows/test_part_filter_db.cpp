// The part list filter against the test database: what an opening shows of
// the stored section, what OK writes (every key, in use or not), and that
// Cancel and the window's close box write nothing and answer false; the list
// screen refills only after OK.

#include "ModalScript.h"
#include "PartListFixture.h"

#include "common/widgets/KeyedStatusBar.h"
#include "parts/windows/frmPartFilter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tandrel;
using tandrel::test::WhenModalOpens;
using namespace tandrel::test::parts;

namespace {

class PartFilterDb : public PartListDb {
protected:
    // Opens the dialog on the stored section, lets look and act on it, and
    // gives GetPartFilter's result.
    static bool run(const std::function<void(frmPartFilter&)>& act) {
        frmPartFilter dialog;
        WhenModalOpens([&](QWidget* modal) {
            EXPECT_EQ(modal, &dialog);
            act(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.GetPartFilter();
    }
    static QString section() {
        QStringList keys;
        for (const char* key : {"PartNo", "Description", "WorkgroupID", "Active", "UseFilter"})
            keys << QLatin1String(key) + QLatin1Char('=') + inIni(kFilter, QLatin1String(key));
        return keys.join(QStringLiteral("; "));
    }
};

TEST_F(PartFilterDb, AFirstOpeningShowsNoFilterAndEverythingOff) {
    const bool ok = run([](frmPartFilter& d) {
        EXPECT_TRUE(d.optNoFilter()->isChecked());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Part List Filter"));
        for (QCheckBox* box : {d.chkPartNo(), d.chkDescription(), d.chkWorkgroup(), d.chkActive()}) {
            EXPECT_FALSE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
        }
        EXPECT_FALSE(d.txtPartNo()->isEnabled());
        EXPECT_EQ(d.cboActive()->listCount(), 2);
        d.cmdCancel()->click();
    });
    EXPECT_FALSE(ok);
}

TEST_F(PartFilterDb, OkWritesEveryKeyAndTheStoredValuesComeBack) {
    const bool ok = run([](frmPartFilter& d) {
        d.optUse()->setChecked(true);
        EXPECT_TRUE(d.chkPartNo()->isEnabled());
        EXPECT_FALSE(d.txtPartNo()->isEnabled()) << "its box is not ticked";
        d.chkPartNo()->setChecked(true);
        EXPECT_TRUE(d.txtPartNo()->isEnabled());
        d.txtPartNo()->setText(QStringLiteral("A%"));
        d.chkWorkgroup()->setChecked(true);
        d.cboWorkgroup()->setListIndex(0);
        d.chkActive()->setChecked(true);
        EXPECT_EQ(d.cboActive()->text(), QStringLiteral("Active"));
        d.cboActive()->setListIndex(1);
        d.chkDescription()->setChecked(true); // ticked and left empty
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(section(), QStringLiteral("PartNo=A%; Description=; WorkgroupID=HVAC; Active=N; UseFilter=1"));

    const bool again = run([](frmPartFilter& d) {
        EXPECT_TRUE(d.optUse()->isChecked());
        EXPECT_TRUE(d.chkPartNo()->isChecked());
        EXPECT_EQ(d.txtPartNo()->text(), QStringLiteral("A%"));
        EXPECT_FALSE(d.chkDescription()->isChecked()) << "an empty value comes back unticked";
        EXPECT_TRUE(d.chkWorkgroup()->isChecked());
        EXPECT_EQ(d.cboActive()->text(), QStringLiteral("InActive"));
        // No Filter: everything off, whatever is ticked, and OK empties it.
        d.optNoFilter()->setChecked(true);
        EXPECT_FALSE(d.chkPartNo()->isEnabled());
        EXPECT_FALSE(d.txtPartNo()->isEnabled());
        EXPECT_TRUE(d.chkPartNo()->isChecked());
        d.cmdOK()->click();
    });
    EXPECT_TRUE(again);
    EXPECT_EQ(section(), QStringLiteral("PartNo=; Description=; WorkgroupID=; Active=; UseFilter=0"));
}

struct CloseCase {
    std::string name;
    std::function<void(frmPartFilter&)> close;
};

class PartFilterClosing : public PartFilterDb, public ::testing::WithParamInterface<CloseCase> {};

// After an OK earlier in the program's run, Cancel, Escape and the close box
// still answer false and write nothing.
TEST_P(PartFilterClosing, WritesNothingAndAnswersFalse) {
    frmPartFilter dialog;
    WhenModalOpens([&](QWidget*) { dialog.cmdOK()->click(); });
    ASSERT_TRUE(dialog.GetPartFilter());
    ini(kFilter, QStringLiteral("PartNo"), QStringLiteral("B%"));
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    const QString before = section();
    WhenModalOpens([&](QWidget*) {
        dialog.txtPartNo()->setText(QStringLiteral("Z%"));
        GetParam().close(dialog);
    });
    EXPECT_FALSE(dialog.GetPartFilter());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(section(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, PartFilterClosing,
                         ::testing::Values(CloseCase{"cancel", [](frmPartFilter& d) { d.cmdCancel()->click(); }},
                                           CloseCase{"escape",
                                                     [](frmPartFilter& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                                           CloseCase{"close_box", [](frmPartFilter& d) { d.close(); }}),
                         test::CaseName());

// The list's filter command: OK refills the list by the new section, Cancel
// leaves it as it was.
TEST_F(PartFilterDb, TheListRefillsAfterOkOnly) {
    auto s = std::make_unique<frmPartList>();
    s->show();
    s->Form_Load();
    s->stateTimer()->stop();
    WhenModalOpens([](QWidget* modal) {
        auto* d = qobject_cast<frmPartFilter*>(modal);
        ASSERT_NE(d, nullptr);
        d->optUse()->setChecked(true);
        d->chkDescription()->setChecked(true);
        d->txtDescription()->setText(QStringLiteral("Belt"));
        d->cmdOK()->click();
    });
    s->Action(QStringLiteral("apply_filter"));
    EXPECT_EQ(partNos(*s), QStringList{"B-200"});
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Description: Belt"));

    db().exec(QStringLiteral("UPDATE parts SET description = 'Belt too' WHERE partno = 'C-300'"));
    WhenModalOpens([](QWidget* modal) { qobject_cast<frmPartFilter*>(modal)->close(); });
    s->Action(QStringLiteral("apply_filter"));
    EXPECT_EQ(partNos(*s), QStringList{"B-200"}) << "not read again";
}

} // namespace
