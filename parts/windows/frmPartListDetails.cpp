// The Details tab of the parts screen: the General fields with the stock at
// every location, the parts used and received, and the vendors of the part.

#include "frmPartList.h"
#include "modPartScreens.h"

#include "parts/clsParts.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/CodePairs.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/UpDown.h"
#include "reports/windows/LinkedReportsTab.h"

#include <algorithm>
#include <exception>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// The sub-tab numbers of the Details tab. They must match the pages the constructor hands to the
// three builders, since LoadDetailsTab and eventFilter choose by them.
constexpr int kGeneral = 0;
constexpr int kUsedOrdered = 1;
constexpr int kVendors = 2;
constexpr int kFitTwips = 50;
// The item number of a combo row that holds a stored code its list lacks.
constexpr int kStoredCodeRow = -1;
// What the table holds of both quantities.
constexpr int kQtyLowest = -32768;
// The two limits are those of a 16-bit short, the type FieldsToPart narrows both quantities to.
constexpr int kQtyHighest = 32767;
// Shown behind a stored code that has no row in its combo, so the user can tell it from the
// regular entries.
const QString kNotListed = QStringLiteral("(not in the list)");
const QString kMoneyForm = QStringLiteral(" $0.00");
// The Lookup grid's total row: white on blue, bold.
constexpr OleColor kTotalBack = RgbColor(0, 0, 255);
constexpr OleColor kTotalFore = RgbColor(255, 255, 255);

// The text fields by index, with their captions; index 4 was never used.
struct TextSpec {
    // The index is the place in txtFields_ and the number in the control names, not the position
    // in kTexts.
    int index;
    const char* caption;
};
// Because 4 is skipped, position and index agree up to 3 and differ by one from there: index 6
// stands at position 5.
const TextSpec kTexts[] = {{0, "Part Number:"}, {1, "Alt. Part No. 1:"}, {2, "Alt. Part No. 2:"}, {3, "Description:"},
                           {5, "Keyword(s):"},  {6, "Location 1:"},      {7, "Location 2:"},      {8, "Location 3:"}};

struct GridSpec {
    const char* name;
    const char* format;
};
// The one list of detail grids; loops over it format, clear and set up all four. FormatDetailGrid
// relies on Cost being column 2 of the Lookup grid.
const GridSpec kGrids[] = {
    {"flxLookup", "<Major Location|^Qty|>Cost"},
    {"flxUsed", "<Part No|<Work Order No.|<Qty|<Cost|<Ext. Cost"},
    {"flxOrdered", "<Receive Date|<Vendor|<Vendor Part No.|<Qty Rec'd|<Qty Cost."},
    {"flxVendors", "<Vendor No.|<Name"},
};

// Handlers of waiting events run inside this call, so code after it can't assume that the screen
// is just as it was before.
void letEventsRun() { QCoreApplication::processEvents(); }

// A grid without columns is passed over, as its last column would be -1.
void fit(DataGrid& grid) {
    if (grid.cols() > 0)
        grid.autoSize(0, grid.cols() - 1, kFitTwips);
}

// Trimmed, so a code typed with spaces around it is stored without them.
QString codeOf(const QLineEdit* box) { return box->text().trimmed(); }

// Tab walks the General fields top to bottom as they stand, not in the order
// they were made (the text fields first, Keyword(s) among them). A combo is
// placed by the inner box that takes its focus: placed by itself, the
// fields after it would skip it.
void walkTopToBottom(frmPartList& s) {
    // The list must be kept in step with the layout in buildGeneralPage; a control added there
    // keeps its creation place in the Tab order until it is named here too.
    const QList<QWidget*> order{s.txtFields(0),
                                s.txtFields(1),
                                s.txtFields(2),
                                s.txtFields(3),
                                s.codeBox("txtWorkGroupID"),
                                s.combo("cboWorkGroupDesc"),
                                s.numberField("lblQuantity"),
                                s.numberField("fldReorderQty"),
                                s.txtFields(6),
                                s.txtFields(7),
                                s.txtFields(8),
                                s.numberField("fldAvgCost"),
                                s.numberField("fldCost"),
                                s.txtFields(5),
                                s.combo("cboManufacturer"),
                                s.codeBox("txtVendorNo"),
                                s.combo("cboVendorDesc"),
                                s.checkBox("chkActive"),
                                s.checkBox("chkDisposable")};
    auto taker = [](QWidget* w) { return w->focusProxy() ? w->focusProxy() : w; };
    // Tab order is set in neighbouring pairs, each starting where the last one ended, so the 19
    // controls take 18 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(taker(order.at(i - 1)), taker(order.at(i)));
}

} // namespace

// ---- building the pages ----

FieldEdit* frmPartList::addText(const QString& name) {
    // Each control is entered in fields_ under its object name, which is how the other methods
    // reach it later.
    auto* field = new FieldEdit(this);
    field->setObjectName(name);
    fields_.insert(name, field);
    connect(field, &FieldEdit::changed, this, [this] { MarkChanged(); });
    return field;
}

QLabel* frmPartList::addLabel(const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    // Labels are entered as well, so that PrepareScreen can hide the workgroup caption together
    // with its two controls.
    fields_.insert(name, label);
    return label;
}

// These lookups give null both for an unknown name and for a control of another type, so a name
// must be paired with the accessor of its own kind.
DataGrid* frmPartList::detailGrid(const char* name) const { return fieldAs<DataGrid>(name); }
NumberEdit* frmPartList::numberField(const char* name) const { return fieldAs<NumberEdit>(name); }
CodeCombo* frmPartList::combo(const char* name) const { return fieldAs<CodeCombo>(name); }
QLineEdit* frmPartList::codeBox(const char* name) const { return fieldAs<QLineEdit>(name); }
QCheckBox* frmPartList::checkBox(const char* name) const { return fieldAs<QCheckBox>(name); }
QPushButton* frmPartList::vendorButton(const char* name) const { return fieldAs<QPushButton>(name); }

void frmPartList::buildGeneralPage(QWidget* page) {
    // Nine places for indexes 0 to 8. Place 4 stays null, which is why loops over the whole list
    // test each pointer.
    txtFields_.resize(9);
    for (const TextSpec& t : kTexts)
        txtFields_[t.index] = addText(QStringLiteral("txtFields_%1").arg(t.index));

    pairs_ = new CodePairs(this, [this] { MarkChanged(); });
    // Makes a code box with its combo beside it and enters both by name. The two are only linked
    // further down by pairs_->add, once both rows exist.
    auto pairRow = [this](const char* codeName, const char* comboName) {
        auto* code = new QLineEdit(this);
        code->setObjectName(QLatin1String(codeName));
        code->setMaximumWidth(110);
        fields_.insert(code->objectName(), code);
        auto* list = new CodeCombo(this);
        list->setObjectName(QLatin1String(comboName));
        fields_.insert(list->objectName(), list);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(code);
        row->addWidget(list, 1);
        return row;
    };
    // Makes a number field of either kind with its change and range signals connected; only the
    // currency kind gets decimals and a display format, and only the whole-number kind gets the
    // range.
    auto number = [this](const char* name, NumberEdit::Kind kind) {
        auto* field = new NumberEdit(kind, this);
        field->setObjectName(QLatin1String(name));
        field->setMaximumWidth(120);
        fields_.insert(field->objectName(), field);
        connect(field, &NumberEdit::changed, this, [this] { MarkChanged(); });
        if (kind == NumberEdit::Kind::Currency) {
            // The record holds four decimals: the field shows two, and keeps
            // what it was given until the user types another amount.
            field->setDecimals(4);
            field->setDisplayFormat(kMoneyForm);
        } else {
            // Wider than the table takes, so that a number beyond it can be
            // typed and then refused with a message instead of vanishing.
            field->setRange(kQtyLowest, kQtyHighest);
        }
        // The signal runs the full check, so the user gets the same message and the same focus as
        // when saving.
        connect(field, &NumberEdit::outOfRange, this, [this] { NumbersValid(); });
        return field;
    };
    NumberEdit* qty = number("lblQuantity", NumberEdit::Kind::Whole32);
    NumberEdit* reorder = number("fldReorderQty", NumberEdit::Kind::Whole32);
    NumberEdit* price = number("fldAvgCost", NumberEdit::Kind::Currency);
    NumberEdit* cost = number("fldCost", NumberEdit::Kind::Currency);
    updnQty_ = new UpDown(this);
    updnQty_->setObjectName(QStringLiteral("updnQty"));
    updnQty_->setBuddy(qty);
    fields_.insert(updnQty_->objectName(), updnQty_);

    auto* manufacturer = new CodeCombo(this);
    manufacturer->setObjectName(QStringLiteral("cboManufacturer"));
    fields_.insert(manufacturer->objectName(), manufacturer);
    connect(manufacturer, &CodeCombo::changed, this, [this] { MarkChanged(); });

    auto* active = new QCheckBox(QStringLiteral("Active"), this);
    active->setObjectName(QStringLiteral("chkActive"));
    auto* disposable = new QCheckBox(QStringLiteral("Disposable"), this);
    disposable->setObjectName(QStringLiteral("chkDisposable"));
    for (QCheckBox* box : {active, disposable}) {
        fields_.insert(box->objectName(), box);
        // The clicked signal comes only from the user. ShowPart and ClearPartFields set the boxes
        // with setChecked, which does not send it, so showing a part does not count as a change.
        connect(box, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    }

    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0;
    // The field spans columns 1 to 3. The row with Price and Cost is laid out by hand instead,
    // since it puts two fields and a label in those columns.
    auto line = [&](const QString& name, const char* caption, QWidget* field) {
        grid->addWidget(addLabel(name, QLatin1String(caption)), row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    // For these four, the position in kTexts equals the field index, so i serves for both.
    for (int i : {0, 1, 2, 3})
        line(QStringLiteral("lblFields_%1").arg(i), kTexts[i].caption, txtFields_[i]);
    grid->addWidget(addLabel(QStringLiteral("lblWorkgroup"), QStringLiteral("Workgroup:")), row, 0);
    grid->addLayout(pairRow("txtWorkGroupID", "cboWorkGroupDesc"), row++, 1, 1, 3);
    auto* qtyRow = new QHBoxLayout;
    qtyRow->setSpacing(2);
    qtyRow->addWidget(qty);
    qtyRow->addWidget(updnQty_);
    qtyRow->addStretch(1);
    grid->addWidget(addLabel(QStringLiteral("lblQtyOnhand"), QStringLiteral("Qty Onhand:")), row, 0);
    grid->addLayout(qtyRow, row++, 1, 1, 3);
    line(QStringLiteral("lblReorderQty"), "Reorder Qty:", reorder);
    // The missing index 4 shifts the captions by one: field 6 takes kTexts[5], "Location 1:".
    for (int i : {6, 7, 8})
        line(QStringLiteral("lblFields_%1").arg(i), kTexts[i - 1].caption, txtFields_[i]);
    grid->addWidget(addLabel(QStringLiteral("lblPrice"), QStringLiteral("Price:")), row, 0);
    grid->addWidget(price, row, 1);
    grid->addWidget(addLabel(QStringLiteral("lblCost"), QStringLiteral("Cost:")), row, 2, Qt::AlignRight);
    grid->addWidget(cost, row++, 3);
    line(QStringLiteral("lblFields_5"), "Keyword(s):", txtFields_[5]);
    line(QStringLiteral("lblManufacturer"), "Manufacturer:", manufacturer);
    grid->addWidget(addLabel(QStringLiteral("lblVendor"), QStringLiteral("Vendor:")), row, 0);
    grid->addLayout(pairRow("txtVendorNo", "cboVendorDesc"), row++, 1, 1, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(active);
    checks->addWidget(disposable);
    checks->addStretch(1);
    grid->addLayout(checks, row++, 1, 1, 3);
    // By now row is the first empty row; it takes up the spare height, so the fields stay together
    // at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(3, 160);
    outer->addLayout(grid, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(addLabel(QStringLiteral("lblLookup"), QStringLiteral("Lookup:")));
    auto* lookup = new DataGrid(this);
    lookup->setObjectName(QStringLiteral("flxLookup"));
    fields_.insert(lookup->objectName(), lookup);
    right->addWidget(lookup, 1);
    outer->addLayout(right, 2);

    // The pairs can be linked only now, as codeBox and combo find controls by name and both
    // pairRow calls have to be done.
    pairs_->add(codeBox("txtWorkGroupID"), combo("cboWorkGroupDesc"));
    pairs_->add(codeBox("txtVendorNo"), combo("cboVendorDesc"));

    // A General control that takes the focus brings its page forward.
    for (FieldEdit* f : std::as_const(txtFields_))
        if (f)
            f->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{price, cost, reorder, active})
        w->installEventFilter(this);
    // The filter goes on the combo's inner box, because that is the widget that receives the focus
    // event.
    manufacturer->focusTarget()->installEventFilter(this);
    BringPageForwardOnFocus(lookup, kGeneral);
}

void frmPartList::buildUsedPage(QWidget* page) {
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(8, 8, 8, 8);
    for (const auto& [name, caption] :
         {std::pair{"flxUsed", "Parts Used:"}, std::pair{"flxOrdered", "Parts Ordered:"}}) {
        // Adding 3 skips the "flx" prefix, so flxUsed gets the label name lblUsed.
        box->addWidget(addLabel(QStringLiteral("lbl") + QLatin1String(name + 3), QLatin1String(caption)));
        auto* grid = new DataGrid(this);
        grid->setObjectName(QLatin1String(name));
        fields_.insert(grid->objectName(), grid);
        box->addWidget(grid, 1);
        BringPageForwardOnFocus(grid, kUsedOrdered);
    }
}

void frmPartList::buildVendorsPage(QWidget* page) {
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(8, 8, 8, 8);
    auto* grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("flxVendors"));
    fields_.insert(grid->objectName(), grid);
    box->addWidget(grid, 1);
    BringPageForwardOnFocus(grid, kVendors);
    // Whether a vendor can be deleted depends on the current row, so the buttons are worked out
    // again whenever it moves.
    connect(grid, &DataGrid::rowColChange, this, [this] { UpdateVendorButtons(); });
    auto* buttons = new QVBoxLayout;
    for (const auto& [name, tip] :
         {std::pair{"cmdAddVendor", "Add Vendor"}, std::pair{"cmdDeleteVendor", "Delete Vendor"}}) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(QLatin1String(tip));
        // The fourth letter tells the two names apart: cmdAddVendor has an A there and gets the
        // "new" icon, cmdDeleteVendor a D and the "delete" icon.
        button->setIcon(imgMain().icon(QLatin1String(name[3] == 'A' ? "new" : "delete")));
        button->setFixedSize(32, 32);
        // Both start disabled; UpdateVendorButtons turns them on once the mode, the hooks and the
        // grid allow it.
        button->setEnabled(false);
        fields_.insert(button->objectName(), button);
        button->installEventFilter(this);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    box->addLayout(buttons);
    connect(vendorButton("cmdAddVendor"), &QPushButton::clicked, this,
            [this] { RunAsCommand([this] { AddVendorClicked(); }); });
    connect(vendorButton("cmdDeleteVendor"), &QPushButton::clicked, this,
            [this] { RunAsCommand([this] { DeleteVendorClicked(); }); });
    // This covers the grids of all three pages, so the General and Used pages must have been built
    // before this one; otherwise detailGrid would give null.
    for (const GridSpec& g : kGrids)
        detailGrid(g.name)->setSelectionMode(DataGrid::SelectionMode::ByRow);
}

bool frmPartList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The filter is installed on General controls and on these two buttons, so whatever is not
        // a vendor button belongs to the General page. A control of another page would need a case
        // of its own here.
        const bool vendors = watched == vendorButton("cmdAddVendor") || watched == vendorButton("cmdDeleteVendor");
        const int page = vendors ? kVendors : kGeneral;
        RunGuarded([this, page] {
            // The main tab goes first and is then asked again: the sub-tab is changed only if the
            // screen really ended up on Details. Pages already in front are left alone, so moving
            // between fields of one page switches nothing.
            if (tabMain()->tab() != kDetailsTab)
                tabMain()->setTab(kDetailsTab);
            if (tabMain()->tab() == kDetailsTab && tabDetails()->tab() != page)
                tabDetails()->setTab(page);
        });
    }
    // The event is passed on in every case; bringing the page forward must not swallow the focus
    // change.
    return ListScreenFrame::eventFilter(watched, event);
}

QList<ModeRule> frmPartList::FieldModeRules() {
    QList<QPointer<QWidget>> fields;
    // Index 0 is left out because the part number has a rule of its own below.
    for (int i : {1, 2, 3, 5, 6, 7, 8})
        fields << txtFields(i);
    for (const char* name :
         {"fldAvgCost", "fldCost", "fldReorderQty", "cboManufacturer", "lblQuantity", "updnQty", "chkActive"})
        fields << fields_.value(QLatin1String(name));
    // The part number is the key, so it can be typed only for a new part. The other fields are
    // open both for a shown part and a new one, and everything listed is closed when there is no
    // record.
    return {
        {{txtFields(0)}, {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}},
        {fields, {{kModeShown, kEnable}, {kModeNew, kEnable}, {kModeNone, kDisable}}},
    };
}

// The first field after the part number, since the part number itself is disabled while a stored
// part is shown.
QWidget* frmPartList::FocusAfterLoad() const { return txtFields(1); }
QWidget* frmPartList::KeyField() const { return txtFields(0); }

void frmPartList::PrepareScreen() {
    // The setting counts as off when it is absent or when there is no gFacade, so the workgroup
    // row is then shown.
    const bool hideWorkGroup =
        gFacade && gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Hide Work Group"),
                                       QStringLiteral("0")) == QLatin1String("1");
    // Every row of the lists, so that a stored code is found in them.
    FillManufacturerCombo();
    FillLookupComboAllRows(3, *combo("cboWorkGroupDesc"));
    FillLookupComboAllRows(11, *combo("cboVendorDesc"));
    // Gives the empty grids their headings before any part is loaded.
    for (const GridSpec& g : kGrids)
        FormatDetailGrid(g.name);
    walkTopToBottom(*this);
    reports_->LoadLinkedReports();
    // Hiding touches only the display. The hidden box is still filled by ShowPart and read by
    // FieldsToPart, so a save keeps the part's workgroup.
    if (hideWorkGroup)
        for (const char* name : {"txtWorkGroupID", "cboWorkGroupDesc", "lblWorkgroup"})
            fields_.value(QLatin1String(name))->hide();
}

// ---- clearing, showing, reading back ----

void frmPartList::KeepStoredCode(CodeCombo& c, const QString& code) {
    // Nothing to do for a blank code or when the combo already has a row chosen, so this must run
    // after the attempt to select the code.
    if (code.trimmed().isEmpty() || c.listIndex() >= 0)
        return;
    // A code A7 gives a row reading "A7 (not in the list)" with A7 again as its second column. The
    // item number -1 marks the row, so that ClearPartFields can find and remove it.
    c.addItem(code + QLatin1Char(' ') + kNotListed + c.columnSeparator() + code, kStoredCodeRow);
    c.setListIndex(c.newIndex());
}

// Brings every control to the state of an empty record and takes the rows out of the four grids.
// The text, number and code steps are wrapped one by one, so an error in one does not keep the
// next from running.
void frmPartList::ClearPartFields() {
    LoadingScope scope(*this);
    letEventsRun();
    for (FieldEdit* f : std::as_const(txtFields_))
        if (f)
            IgnoringErrors([f] { f->clear(); });
    for (const char* name : {"fldAvgCost", "fldCost", "fldReorderQty", "lblQuantity"})
        IgnoringErrors([this, name] { numberField(name)->setValue(0); });
    for (const char* name : {"cboManufacturer", "cboVendorDesc", "cboWorkGroupDesc"})
        IgnoringErrors([this, name] {
            CodeCombo* c = combo(name);
            // The choice is dropped before the rows are removed, so that no removed row is still
            // the chosen one.
            c->setListIndex(-1);
            // Counting down keeps the indexes right: removing row 5 moves only the rows behind it,
            // which have been looked at already.
            for (int i = c->listCount() - 1; i >= 0; --i)
                if (c->itemData(i) == kStoredCodeRow)
                    c->removeItem(i);
        });
    for (const char* name : {"txtVendorNo", "txtWorkGroupID"})
        IgnoringErrors([this, name] { codeBox(name)->clear(); });
    // A new part starts as active and not disposable unless the user changes it.
    checkBox("chkActive")->setChecked(true);
    checkBox("chkDisposable")->setChecked(false);
    for (const GridSpec& g : kGrids)
        FormatDetailGrid(g.name);
    // Comes after the grids were emptied, so that Delete Vendor goes off with the last vendor row.
    UpdateVendorButtons();
}

// Fills the controls from the record, without loading the grids; those are read per sub-tab by
// LoadDetailsTab. FieldsToPart is its counterpart, so a field added to one belongs in the other.
void frmPartList::ShowPart(clsParts& r) {
    LoadingScope scope(*this);
    letEventsRun();
    txtFields(1)->setText(r.AltPartNo1);
    txtFields(2)->setText(r.AltPartNo2);
    numberField("fldAvgCost")->setValue(r.avgcost);
    numberField("fldCost")->setValue(r.Cost);
    txtFields(3)->setText(r.Description);
    txtFields(5)->setText(r.keyword);
    txtFields(6)->setText(r.location1);
    txtFields(7)->setText(r.location2);
    txtFields(8)->setText(r.location3);
    // A code first: the box, then its step; a code the list lacks stays.
    auto codeFirst = [this](const char* code, const char* list, const QString& value) {
        IgnoringErrors([&] {
            codeBox(code)->setText(value);
            // The step that picks the combo row for a code is called directly here, and
            // KeepStoredCode then sees whether a row was found.
            pairs_->codeChanged(codeBox(code), combo(list));
            KeepStoredCode(*combo(list), value);
        });
    };
    codeFirst("txtWorkGroupID", "cboWorkGroupDesc", r.workgroupid);
    CodeCombo* manufacturer = combo("cboManufacturer");
    // An empty list would make every stored manufacturer look unlisted, so it is filled again
    // before the value is set.
    if (manufacturer->listCount() == 0)
        FillManufacturerCombo();
    manufacturer->setValue(r.ManunfacturerNo);
    KeepStoredCode(*manufacturer, r.ManunfacturerNo);
    codeFirst("txtVendorNo", "cboVendorDesc", r.VendorNo);
    checkBox("chkDisposable")->setChecked(r.Disposable);
    txtFields(0)->setText(r.PartNo);
    numberField("lblQuantity")->setValue(r.qtyonhand);
    numberField("fldReorderQty")->setValue(r.reorderqty);
    // Padding and case don't matter: "y " ticks the box, while N or blank text leaves it clear.
    checkBox("chkActive")->setChecked(r.Active.trimmed().toUpper() == QLatin1String("Y"));
    letEventsRun();
}

// Writes the controls into whichever record it is given: a copy for a save, a new object for an
// add. Members that have no control keep what the record held.
void frmPartList::FieldsToPart(clsParts& r) {
    r.AltPartNo1 = txtFields(1)->text();
    r.AltPartNo2 = txtFields(2)->text();
    r.avgcost = numberField("fldAvgCost")->value();
    r.Cost = numberField("fldCost")->value();
    r.Description = txtFields(3)->text();
    r.keyword = txtFields(5)->text();
    r.location1 = txtFields(6)->text();
    r.location2 = txtFields(7)->text();
    r.location3 = txtFields(8)->text();
    r.ManunfacturerNo = combo("cboManufacturer")->value();
    // The codes as their boxes hold them: a code that the list lacks (an
    // inactive vendor, one typed) is written back, not emptied.
    r.VendorNo = codeOf(codeBox("txtVendorNo"));
    r.workgroupid = codeOf(codeBox("txtWorkGroupID"));
    // Taken as typed, spaces included; RecordKey trims it when it is used as the key.
    r.PartNo = txtFields(0)->text();
    r.Disposable = checkBox("chkDisposable")->isChecked();
    r.Active = checkBox("chkActive")->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    // Checked by NumbersValid before any save; a value beyond the record is
    // never taken.
    for (auto [field, target] :
         {std::pair{numberField("fldReorderQty"), &r.reorderqty}, std::pair{numberField("lblQuantity"), &r.qtyonhand}})
        if (field->value() >= kQtyLowest && field->value() <= kQtyHighest)
            *target = short(field->value());
    letEventsRun();
}

// Checks the quantities first, then the amounts, and stops at the first refusal, so the user sees
// one message at a time. It runs before a save and also whenever a number field reports a value
// out of range.
bool frmPartList::NumbersValid() {
    auto refuse = [](NumberEdit* field, const QString& text) {
        MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        field->setFocus();
        field->selectAll();
        return false;
    };
    for (const auto& [name, caption] :
         {std::pair{"lblQuantity", "Qty Onhand"}, std::pair{"fldReorderQty", "Reorder Qty"}}) {
        NumberEdit* field = numberField(name);
        // Text that is there while the field holds no value means it could not be read as a
        // number, such as "12x". A blank field is not refused.
        if (!field->text().trimmed().isEmpty() && field->isEmpty())
            return refuse(
                field,
                QStringLiteral("%1: %2 is not a whole number.").arg(QLatin1String(caption), field->text().trimmed()));
        // 40000 is a whole number and gets past the test above, but is refused here because it
        // exceeds 32767.
        if (!field->inRange())
            return refuse(field, QStringLiteral("%1 must be between -32768 and 32767: %2 is not taken.")
                                     .arg(QLatin1String(caption), field->text().trimmed()));
    }
    // Amounts are only tested for being readable; no limits are set for them here.
    for (const auto& [name, caption] : {std::pair{"fldAvgCost", "Price"}, std::pair{"fldCost", "Cost"}}) {
        NumberEdit* field = numberField(name);
        if (!field->text().trimmed().isEmpty() && field->isEmpty())
            return refuse(
                field, QStringLiteral("%1: %2 is not an amount.").arg(QLatin1String(caption), field->text().trimmed()));
    }
    return true;
}

// ---- the grids ----

void frmPartList::FormatDetailGrid(const char* name) {
    DataGrid* g = detailGrid(name);
    for (const GridSpec& spec : kGrids) {
        if (QLatin1String(spec.name) != QLatin1String(name))
            continue;
        // Going down to one row drops all data and leaves the heading row, so formatting also
        // serves as clearing. Each load starts with it, so that rows of the previous part can't
        // remain.
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(0);
        g->setFormatString(QLatin1String(spec.format));
        g->setCellFontBold(0, 0, 0, g->cols() - 1, true);
        fit(*g);
        // Has to follow the format string, which sets up the columns; column 2 is Cost.
        if (QLatin1String(name) == QLatin1String("flxLookup"))
            g->setColFormat(2, QStringLiteral("Currency"));
    }
}

void frmPartList::LoadLookupGrid(const QString& partNo, bool showAlternates) {
    WaitCursor busy;
    letEventsRun();
    // An error while reading leaves the grid with what it has so far and shows no message, so the
    // part itself can still be worked on.
    try {
        FormatDetailGrid("flxLookup");
        DataGrid* g = detailGrid("flxLookup");
        if (gFacade)
            g->addItems(gFacade->getPartsLookupList(partNo, showAlternates, true));
        // Row 0 is the heading, so more than one row means there is stock to add up; an empty grid
        // gets no total row.
        if (g->rows() > 1) {
            g->subtotal(1, kTotalBack, kTotalFore, true, QStringLiteral("Total"));
            IgnoringErrors([g] { g->setRow(1); });
        }
        fit(*g);
    } catch (const std::exception&) {
    }
    letEventsRun();
}

// The shared path for the used and ordered grids: clear, read, add, fit. The read runs only when
// gFacade is set, so the callbacks may use it without a test. An error is not caught here and
// reaches the caller, unlike in LoadLookupGrid.
void frmPartList::FillDetailGrid(const char* name, const std::function<TextCollection()>& read) {
    WaitCursor busy;
    letEventsRun();
    FormatDetailGrid(name);
    DataGrid* g = detailGrid(name);
    const TextCollection rows = gFacade ? read() : TextCollection{};
    g->addItems(rows);
    // With no rows, the widths fitted to the headings by FormatDetailGrid are kept.
    if (rows.Count() > 0)
        fit(*g);
    letEventsRun();
}

void frmPartList::LoadUsedGrid(const QString& partNo) {
    // Capturing the part number by reference is enough, because the callback is called before
    // FillDetailGrid returns.
    FillDetailGrid("flxUsed", [&partNo] { return gFacade->getPartsUsed(partNo); });
}

void frmPartList::LoadOrderedGrid(const QString& partNo) {
    FillDetailGrid("flxOrdered", [&partNo] { return gFacade->getPartsOrdered(partNo); });
}

void frmPartList::LoadVendorsGrid(const QString& partNo) {
    WaitCursor busy;
    letEventsRun();
    FormatDetailGrid("flxVendors");
    DataGrid* g = detailGrid("flxVendors");
    clsTandrel::TextArray rows;
    if (gFacade &&
        gFacade->getLookupInfo(rows, QStringLiteral("partsvendor"), partNo, QString(), QString(), true, false)) {
        // The result is held by column, with list 0 and list 1 giving the grid's two columns. The
        // shorter one sets the row count, so lists of 3 and 2 give two rows; fewer than two
        // columns give none.
        const int count = rows.size() >= 2 ? int(std::min(rows.at(0).size(), rows.at(1).size())) : 0;
        for (int i = 0; i < count; ++i)
            g->addItem(rows.at(0).at(i) + QLatin1Char('\t') + rows.at(1).at(i));
        if (count > 0) {
            fit(*g);
            // The first vendor is current, so that it can be removed at once.
            g->setRow(1);
        }
    }
    // Runs after a failed or empty read too, so that Delete Vendor does not stay on over an empty
    // grid.
    UpdateVendorButtons();
    letEventsRun();
}

void frmPartList::FillManufacturerCombo() {
    // The active manufacturers by name, every one of them.
    FillLookupComboAllRows(10, *combo("cboManufacturer"));
}

void frmPartList::LoadDetailsTab(int subTab) {
    // Read once from the held record, so both grids of the Used / Ordered page are for the same
    // part. Without a record the number is empty.
    const QString partNo = RecordKey();
    if (subTab == kGeneral) {
        LoadLookupGrid(partNo, true);
    } else if (subTab == kUsedOrdered) {
        LoadUsedGrid(partNo);
        LoadOrderedGrid(partNo);
    } else if (subTab == kVendors) {
        LoadVendorsGrid(partNo);
    }
}

void frmPartList::DetailsTabShowing(int subTab) {
    // The vendors may have been loaded earlier and the mode changed since, so the buttons are
    // brought up to date when the page is shown.
    if (subTab == kVendors)
        UpdateVendorButtons();
}

// ---- the vendors ----

void frmPartList::UpdateVendorButtons() {
    const PartListWindows& hooks = PartListHooks();
    DataGrid* g = detailGrid("flxVendors");
    // Adding needs a stored part to link the vendor to, so it is off while a new part is being
    // entered.
    const bool addOn = bool(hooks.addVendor) && mode() == kModeShown;
    // Deleting needs a data row as the current one: more than the heading row in the grid, and a
    // row number of at least 1.
    const bool deleteOn = bool(hooks.deleteVendor) && g->rows() > 1 && g->row() >= 1;
    for (const auto& [name, on] : {std::pair{"cmdAddVendor", addOn}, std::pair{"cmdDeleteVendor", deleteOn}}) {
        QPushButton* button = vendorButton(name);
        // A button switched off while it holds the focus passes the focus on
        // to whatever follows it, in the main window outside this screen,
        // and the function keys go with it: the grid keeps it instead.
        if (!on && button->hasFocus())
            g->setFocus();
        button->setEnabled(on);
    }
}

void frmPartList::AddVendorClicked() {
    const auto& add = PartListHooks().addVendor;
    // The conditions are tested again at the click and not taken from the button's state, as they
    // may have changed since it was last set.
    if (!add || mode() != kModeShown || !current_)
        return;
    // An error from the vendor window ends as a message here; the grid is read again only when a
    // vendor was really linked.
    try {
        if (add(current_->PartNo, this))
            LoadVendorsGrid(current_->PartNo);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

void frmPartList::DeleteVendorClicked() {
    const auto& remove = PartListHooks().deleteVendor;
    DataGrid* g = detailGrid("flxVendors");
    // Row 0 is the heading, whose text must never be passed on as a vendor number.
    if (!remove || mode() != kModeShown || !current_ || g->row() < 1 || g->rows() < 2)
        return;
    // No is the default answer, so pressing Enter by habit removes nothing.
    if (MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record"), MsgResult::No) != MsgResult::Yes)
        return;
    try {
        // Column 0 holds the vendor number, the same first column LoadVendorsGrid fills. After a
        // removal the grid is read again and its first vendor becomes current, so several can be
        // removed in a row.
        if (remove(g->textMatrix(g->row(), 0), current_->PartNo))
            LoadVendorsGrid(current_->PartNo);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

} // namespace tandrel
