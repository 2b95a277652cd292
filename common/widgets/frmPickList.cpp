#include "frmPickList.h"

#include "ImageLists.h"
#include "modCombos.h"
#include "modListLayout.h"

#include "CodeCombo.h"
#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modGeneral.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/TextCollection.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "modWindows.h"

#include <exception>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

PickListDialog::PickListDialog(Spec spec, QWidget* parent) : QDialog(parent), spec_(std::move(spec)) {
    setObjectName(QLatin1String(spec_.window));
    setWindowTitle(QLatin1String(spec_.caption));
    setWindowIcon(DefaultChildIcon());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    auto* fields = new QGridLayout;
    int column = 0;
    for (const Field& field : spec_.fields) {
        fields->addWidget(new QLabel(QLatin1String(field.label), this), 0, column);
        if (field.date) {
            auto* date = new DateEdit(DateEdit::Format::Year4, this);
            date->setObjectName(QLatin1String(field.control));
            if (QWidget* inner = date->findChild<QLineEdit*>())
                inner->installEventFilter(this);
            fields->addWidget(date, 1, column);
        } else if (field.lookupType == 0) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QLatin1String(field.control));
            box->installEventFilter(this);
            fields->addWidget(box, 1, column);
        } else {
            auto* code = new CodeCombo(this);
            code->setObjectName(QLatin1String(field.control));
            auto* desc = new CodeCombo(this);
            desc->setObjectName(QLatin1String(field.descControl));
            for (CodeCombo* c : {code, desc}) {
                c->setEditable(true);
                connect(c, &CodeCombo::enterPressed, this, &PickListDialog::Search);
            }
            connect(code, &CodeCombo::changed, this, [this, code, desc] { syncPair(code, desc); });
            connect(desc, &CodeCombo::changed, this, [this, code, desc] { syncPair(desc, code); });
            // Leaving a combo without a row chosen clears its partner too.
            connect(code, &CodeCombo::focusLost, this, [code, desc] {
                if (code->listIndex() < 0)
                    desc->setListIndex(-1);
            });
            connect(desc, &CodeCombo::focusLost, this, [code, desc] {
                if (desc->listIndex() < 0)
                    code->setListIndex(-1);
            });
            auto* pair = new QHBoxLayout;
            pair->addWidget(code, 1);
            pair->addWidget(desc, 2);
            fields->addLayout(pair, 1, column);
        }
        ++column;
    }
    cmdRefresh_ = new QPushButton(QStringLiteral("Refresh"), this);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));
    fields->addWidget(cmdRefresh_, 1, column);

    flxList_ = new DataGrid(this);
    flxList_->setObjectName(QStringLiteral("flxList"));
    flxList_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    cmdSelect_ = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect_->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdRefresh_, cmdSelect_, cmdCancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(flxList_, 1);
    layout->addLayout(buttons);
    resize(720, 320);

    connect(cmdRefresh_, &QPushButton::clicked, this, &PickListDialog::Search);
    connect(cmdSelect_, &QPushButton::clicked, this, &PickListDialog::Select);
    connect(cmdCancel_, &QPushButton::clicked, this, &PickListDialog::Cancel);
    connect(flxList_, &DataGrid::dblClick, this, &PickListDialog::Select);
    connect(flxList_, &DataGrid::rowColChange, this, &PickListDialog::updateSelect);
    if (spec_.widthSection)
        connect(flxList_, &DataGrid::afterUserResize, this, [this](int row, int col) {
            if (row == -1)
                WriteIni(QLatin1String(spec_.widthSection), QStringLiteral("flxList_%1").arg(col),
                         QString::number(flxList_->colWidth(col)), gUserIni);
        });
    setUpList();
}

QLineEdit* PickListDialog::textBox(const char* control) const { return findChild<QLineEdit*>(QLatin1String(control)); }
CodeCombo* PickListDialog::combo(const char* control) const { return findChild<CodeCombo*>(QLatin1String(control)); }

DateEdit* PickListDialog::dateField(const char* control) const { return findChild<DateEdit*>(QLatin1String(control)); }

QString PickListDialog::layoutColumns() const {
    const QString key = QLatin1String(spec_.layoutKey);
    QString columns = ReadIni(key, kColumnsKey, gUserIni);
    if (columns.isEmpty()) {
        WriteIni(key, kColumnsKey, QLatin1String(spec_.defaultColumns), gUserIni);
        WriteIni(key, kColumnNamesKey, QLatin1String(spec_.defaultColumnNames), gUserIni);
        columns = QLatin1String(spec_.defaultColumns);
    }
    return ColumnListOf(columns);
}

QString PickListDialog::criterion(const char* control) const {
    for (const Field& field : spec_.fields) {
        if (qstrcmp(field.control, control) != 0)
            continue;
        if (field.date)
            return dateField(control)->text();
        QString value = field.lookupType ? combo(control)->value() : textBox(control)->text();
        if (field.wildcard && !value.trimmed().isEmpty())
            value += QLatin1Char('%');
        return value;
    }
    return {};
}

void PickListDialog::setUpList() {
    flxList_->setCols(0);
    flxList_->setRows(0);
    flxList_->setFixedRows(1);
    flxList_->setFixedCols(0);
    QString format = QLatin1String(spec_.format);
    if (spec_.layoutKey) {
        const QString names = ReadIni(QLatin1String(spec_.layoutKey), kColumnNamesKey, gUserIni).trimmed();
        if (!names.isEmpty())
            format += QLatin1Char('|') + names;
    }
    flxList_->setFormatString(format);
    for (int c : spec_.hiddenColumns)
        flxList_->setColHidden(c, true);
    flxList_->setRows(1);
    flxList_->setCellFontBold(0, 0, 0, flxList_->cols() - 1, true);
    if (spec_.widthSection) {
        for (int c = 0; c < flxList_->cols(); ++c) {
            bool ok = false;
            const int twips =
                ReadIni(QLatin1String(spec_.widthSection), QStringLiteral("flxList_%1").arg(c), gUserIni).toInt(&ok);
            if (ok)
                flxList_->setColWidth(c, twips);
        }
    } else {
        fitWidths(50);
    }
    updateSelect();
}

void PickListDialog::fitWidths(int extraTwips) {
    if (flxList_->cols() > 0)
        flxList_->autoSize(0, flxList_->cols() - 1, extraTwips);
}

void PickListDialog::syncPair(CodeCombo* changed, CodeCombo* other) {
    if (syncing_)
        return;
    syncing_ = true;
    if (changed->listIndex() < 0)
        other->setListIndex(-1);
    else
        other->setValue(changed->value());
    syncing_ = false;
}

void PickListDialog::loadCriteria() {
    for (const char* key : spec_.remembered) {
        const QString value = ReadIni(QLatin1String(spec_.window), QLatin1String(key), gUserIni);
        if (DateEdit* date = dateField(key))
            date->setText(value); // a text that is no date empties it
        else if (QLineEdit* box = textBox(key))
            box->setText(value);
        else if (CodeCombo* code = combo(key))
            code->setValue(value); // its partner follows through the pair's change
    }
}

void PickListDialog::saveCriteria() {
    for (const char* key : spec_.remembered) {
        QString value;
        if (DateEdit* date = dateField(key))
            value = date->text();
        else if (QLineEdit* box = textBox(key))
            value = box->text();
        else if (CodeCombo* code = combo(key))
            value = code->value();
        WriteIni(QLatin1String(spec_.window), QLatin1String(key), value, gUserIni);
    }
}

QString PickListDialog::pick() {
    result_.clear();
    try {
        {
            WaitCursor busy;
            QApplication::processEvents();
            for (const Field& field : spec_.fields)
                if (field.lookupType)
                    FillIdDescCombos(field.lookupType, *combo(field.control), *combo(field.descControl));
            syncing_ = false;
            loadCriteria();
            setUpList();
        }
        if (spec_.searchOnShow)
            Search();
        exec();
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        result_.clear();
        if (isVisible())
            done(QDialog::Rejected);
    }
    return result_;
}

void PickListDialog::Search() {
    WaitCursor busy;
    try {
        setUpList();
        QApplication::processEvents();
        const QString select = spec_.layoutKey ? layoutColumns() : QLatin1String(spec_.select);
        if (spec_.layoutKey)
            setUpList(); // the defaults may just have been written
        if (!columnTypes_)
            columnTypes_ = ReadListColumnTypes(QLatin1String(spec_.table));
        const QList<FieldType> types = ChosenColumnTypes(*columnTypes_, select);
        flxList_->setColumnTypes(types, flxList_->cols() - int(types.size()));
        const TextCollection rows = spec_.search([this](const char* control) { return criterion(control); }, select);
        for (int i = 1; i <= rows.Count(); ++i) {
            const QString row = rows.Item(i);
            flxList_->addItem(spec_.skippedColumns > 0 ? row.section(QLatin1Char('\t'), spec_.skippedColumns) : row);
        }
        if (flxList_->rows() > 1)
            flxList_->setRow(1);
        if (!spec_.widthSection)
            fitWidths(0);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
    updateSelect();
}

void PickListDialog::updateSelect() { cmdSelect_->setEnabled(flxList_->rows() > 1 && flxList_->row() >= 1); }

void PickListDialog::Select() {
    if (flxList_->rows() <= 1 || flxList_->row() < 1)
        return;
    result_ = flxList_->textMatrix(flxList_->row(), 0);
    accept();
}

void PickListDialog::Cancel() {
    result_.clear();
    QDialog::reject();
}

void PickListDialog::reject() { Cancel(); }

void PickListDialog::done(int result) {
    // However the dialog closes, the criteria are kept and the combos emptied.
    saveCriteria();
    for (const Field& field : spec_.fields)
        if (field.lookupType) {
            combo(field.control)->clear();
            combo(field.descControl)->clear();
        }
    QDialog::done(result);
}

bool PickListDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The three pick lists ----

frmGetWorkOrder::frmGetWorkOrder()
    : PickListDialog({"frmGetWorkOrder",
                      "Search Work Order",
                      {{"Work Order #:", "txtWorkOrderNo"},
                       {"Requestor:", "txtRequestor"},
                       {"Cost Center:", "cboCostCenterID", "cboCostCenterDesc", 2},
                       {"Assigned To:", "cboAssignToID", "cboAssignToName", 4}},
                      {"txtRequestor", "txtWorkOrderNo", "cboCostCenterID", "cboAssignToID"},
                      "<Work Order #|<Status|<Workgroup|Hidden|Assign|<Requestor|<Cost Center|<Assigned To",
                      {1, 2, 3, 4},
                      false,
                      nullptr,
                      [](const std::function<QString(const char*)>& criterion, const QString& select) {
                          return gFacade->getWorkRequestList2(
                              QString(), criterion("cboAssignToID"), QString(), criterion("cboCostCenterID"), QString(),
                              QString(), true, true, false, true, true, QStringLiteral("workreqno"), select, true,
                              criterion("txtWorkOrderNo"), criterion("txtRequestor"), QString(), QString());
                      },
                      // The open work order list's row key leads every row.
                      1,
                      "WorkRequest",
                      "requestorname, costcenterid, assignto"}) {}

frmGetEquipment::frmGetEquipment()
    : PickListDialog({"frmGetEquipment",
                      "Search Equipment",
                      {{"Equipment ID:", "txtEquipmentID", nullptr, 0, true},
                       {"Description:", "txtDescription", nullptr, 0, true},
                       {"Workgroup:", "cboWorkGroupID", "cboWorkGroupDesc", 3},
                       {"Model:", "txtModel"}},
                      {"txtEquipmentID", "txtModel", "cboWorkGroupID", "txtDescription"},
                      "<Equipment ID|<Description|<Workgroup|<Model",
                      {},
                      false,
                      nullptr,
                      [](const std::function<QString(const char*)>& criterion, const QString& select) {
                          return gFacade->getEquipmentList2(
                              criterion("txtEquipmentID"), criterion("txtDescription"), QString(), QString(), QString(),
                              criterion("cboWorkGroupID"), criterion("txtModel"), QString(), QStringLiteral("A"),
                              QString(), QString(), QString(), true, QStringLiteral("equipmentid"), select);
                      },
                      0,
                      "Equipment",
                      "description, workgroupid, model"}) {}

frmGetPartNumber::frmGetPartNumber()
    : PickListDialog(
          {"frmGetPartNumber",
           "Search Part",
           {{"Part Number:", "txtPartNo", nullptr, 0, true}, {"Description:", "txtDescription", nullptr, 0, true}},
           {"txtPartNo", "txtDescription"},
           "||<Part No.|<Description|>Qty. On Hand|<Manufacturer|^Active",
           {0, 1},
           true,
           "GET PART NUMBER SCREEN",
           [](const std::function<QString(const char*)>& criterion, const QString& select) {
               return gFacade->getPartList2(criterion("txtPartNo"), criterion("txtDescription"), QString(),
                                            QStringLiteral("Y"), true, QStringLiteral("partno"), select);
           },
           0,
           "Parts",
           "partno, description, qtyonhand, manufacturerno, active"}) {}

frmGetPartShipDetail::frmGetPartShipDetail()
    : PickListDialog({"frmGetPartShipDetail",
                      "Search Packing Slip",
                      {{"Part Number:", "txtPartNo"},
                       {"Description:", "txtDescription"},
                       {"Ship Date:", "txtShipDate", nullptr, 0, false, true},
                       {"Shipping Location:", "cboOrderLocationID", "cboOrderLocationDesc", 16}},
                      {"txtPartNo", "txtDescription", "txtShipDate", "cboOrderLocationID"},
                      "<PartShipID",
                      {0},
                      false,
                      nullptr,
                      [](const std::function<QString(const char*)>& criterion, const QString& select) {
                          // This site receives: the slips sent to it by the
                          // chosen shipper, not yet received in full.
                          return gFacade->getPartShipList(
                              criterion("txtPartNo"), criterion("txtDescription"), criterion("txtShipDate"),
                              gMajorLocID, criterion("cboOrderLocationID"), true,
                              ReadIni(QStringLiteral("Part Ship Screen"), kSortOrderKey, gUserIni), select, true, 0);
                      },
                      0,
                      "vw_partship",
                      "",
                      "Part Ship Screen",
                      "<partshipid, <orderlocationid, <shippeddate, <partno, >shippedqty",
                      "<partshipid|<orderlocationid|<shippeddate|<partno|>shippedqty"}) {}

int frmGetPartShipDetail::GetPartShipID() {
    bool ok = false;
    const int id = pick().toInt(&ok);
    return ok ? id : 0;
}

frmGetPartShipDetail& frmGetPartShipDetail::instance() {
    static frmGetPartShipDetail* dialog = new frmGetPartShipDetail();
    return *dialog;
}

frmGetWorkOrder& frmGetWorkOrder::instance() {
    static frmGetWorkOrder* dialog = new frmGetWorkOrder();
    return *dialog;
}

frmGetEquipment& frmGetEquipment::instance() {
    static frmGetEquipment* dialog = new frmGetEquipment();
    return *dialog;
}

frmGetPartNumber& frmGetPartNumber::instance() {
    static frmGetPartNumber* dialog = new frmGetPartNumber();
    return *dialog;
}

} // namespace tandrel
