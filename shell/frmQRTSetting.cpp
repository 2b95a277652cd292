/*
 * Two windows for the service-request site. The first lists the site's form fields in a grid, lets
 * the user change visibility, requirement and label, and on OK saves the rows that differ from
 * what was read. For that, fillGrid keeps a snapshot and a token per field name, and OK compares
 * against the snapshot, saves with the token and then fills the grid anew. The second window has
 * no OK: a check box writes its setting as soon as it is toggled, and a flag keeps the initial
 * loading from being taken for such a toggle.
 */
#include "frmQRTSetting.h"

#include "clsProgramSetting.h"
#include "clsQRTSetting.h"
#include "modTANDREL.h"

#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/modPermission.h"
#include "common/modSql.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Grid column numbers. They must keep the order of the format string and of the list joined in
// fillGrid; the first and the last column are hidden there and serve the code alone.
enum Column { FieldName = 0, Field = 1, VisibleColumn = 2, RequiredColumn = 3, Label = 4, EditableColumn = 5 };
constexpr unsigned kCustomizable = 0x00C0FFFF;     // light yellow (red 255, green 255, blue 192)
constexpr unsigned kNotCustomizable = 0x00FFFFFF;  // white

// Builds one legend entry. The colour number holds red in its lowest byte and blue in its third,
// so 0x00C0FFFF splits into red 255, green 255 and blue 192, which the style sheet receives as
// "#ffffc0".
QLabel* swatch(unsigned rgb, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // A style sheet, since the window's own background role would paint
    // over a palette colour.
    const QColor colour(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
    label->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 1px solid black; padding: 2px; }")
                             .arg(colour.name()));
    return label;
}

// Object name and report name of each check box. The report name is the caption and also the
// description under which the setting is stored, so rewording a caption would make the window look
// for a different setting.
const std::pair<const char*, const char*> kWebReports[] = {
    {"chkWOSummary", "Work Order Summary"},
    {"chkOpenWObyCostCenter", "Open Work Orders By Cost Center"},
    {"chkOpenPMbyCostCenter", "Open PM's By Cost Center"},
    {"chkCompWObyCostCenter", "Completed Work Orders By Cost Center"},
    {"chkCompWObyEquip", "Completed Work Orders By Equipment"},
    {"chkPMbyCostCenter", "PM Schedule By Cost Center"},
    {"chkEquipInv", "Equipment Inventory By Cost Center"},
    {"chkWOEquip", "Open Work Orders By Equipment"},
    {"chkOpenPMEquip", "Open PM's By Equipment"},
};

} // namespace

// ---- QRT Settings ----

frmQRTSetting::frmQRTSetting() : ChildForm(QStringLiteral("frmQRTSetting")) {
    setWindowTitle(QStringLiteral("QRT Settings"));
    flxSettings_ = new DataGrid(this);
    flxSettings_->setObjectName(QStringLiteral("flxSettings"));
    auto* legend = new QGroupBox(this);
    legend->setObjectName(QStringLiteral("Frame1"));
    auto* legendLayout = new QHBoxLayout(legend);
    legendLayout->addWidget(swatch(kCustomizable, QStringLiteral("Customizable Option"), legend));
    legendLayout->addWidget(swatch(kNotCustomizable, QStringLiteral("Non-Customizable Option (except label)"), legend));
    pbProgress_ = new QProgressBar(this);
    pbProgress_->setObjectName(QStringLiteral("pbProgress"));
    pbProgress_->setValue(0);
    sbProgress_ = new QStatusBar(this);
    sbProgress_->setObjectName(QStringLiteral("sbProgress"));
    sbProgress_->setSizeGripEnabled(false);
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pbProgress_, 1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flxSettings_, 1);
    layout->addWidget(legend);
    layout->addLayout(buttons);
    layout->addWidget(sbProgress_);
    resize(620, 520);

    connect(cmdOK_, &QPushButton::clicked, this, &frmQRTSetting::OK);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmQRTSetting::Cancel);
    // Decides cell by cell whether an edit may begin. The label is open in every row, Visible in
    // customizable rows, and Required in customizable rows whose field is visible. The connection
    // is direct because the answer goes back through the cancel reference, which has to be set
    // before the signal returns to the grid.
    connect(flxSettings_, &DataGrid::beforeEdit, this,
            [this](int row, int col, bool& cancel) {
                const bool editable = flxSettings_->cellChecked(row, EditableColumn);
                if (col == Label)
                    return;
                if (editable && col == VisibleColumn)
                    return;
                if (editable && col == RequiredColumn && flxSettings_->cellChecked(row, VisibleColumn))
                    return;
                // What arrives here is the field's own name, the boxes of a non-customizable row,
                // or Required on a hidden field.
                cancel = true;
            },
            Qt::DirectConnection);
    // Hiding a field also takes away its Required tick, since a user could not fill a field that
    // is not shown. Showing it again leaves Required off until it is ticked anew.
    connect(flxSettings_, &DataGrid::afterEdit, this, [this](int row, int col) {
        if (col == VisibleColumn && !flxSettings_->cellChecked(row, VisibleColumn))
            flxSettings_->setCellChecked(row, RequiredColumn, false);
    });
}

QString frmQRTSetting::statusText() const { return sbProgress_->currentMessage(); }

void frmQRTSetting::Form_Load() { fillGrid(); }

// The three values a user can change, joined by tabs: a visible, optional field labelled Phone
// gives "1", "0" and "Phone". Snapshot and comparison both use this method, so an untouched row
// yields equal text. A new editable column must be added here, or OK will not notice changes to
// it.
QString frmQRTSetting::rowState(int row) const {
    return QStringList{flxSettings_->cellChecked(row, VisibleColumn) ? QStringLiteral("1") : QStringLiteral("0"),
                       flxSettings_->cellChecked(row, RequiredColumn) ? QStringLiteral("1") : QStringLiteral("0"),
                       flxSettings_->textMatrix(row, Label)}
        .join(QLatin1Char('\t'));
}

// Rebuilds the grid from the database, dropping edits not yet saved. It serves both the opening of
// the window and the end of OK.
void frmQRTSetting::fillGrid() {
    WaitCursor busy;
    flxSettings_->setRows(0);
    flxSettings_->setCols(0);
    flxSettings_->setFixedRows(1);
    flxSettings_->setFixedCols(0);
    flxSettings_->setFormatString(QStringLiteral("<FieldName|<Field|^Visible|^Required|<Label|^Editable"));
    flxSettings_->setColHidden(FieldName, true);
    flxSettings_->setColHidden(EditableColumn, true);
    for (int c : {VisibleColumn, RequiredColumn, EditableColumn})
        flxSettings_->setColDataType(c, DataGrid::DataType::Boolean);
    flxSettings_->setEditable(true);
    // Leaves the heading alone in row 0; the fields are added from row 1 on.
    flxSettings_->setRows(1);
    flxSettings_->setCellFontBold(0, 0, 0, flxSettings_->cols() - 1, true);
    // Both maps are emptied together with the grid, so that no token or snapshot outlives the row
    // it was read with.
    tokens_.clear();
    read_.clear();
    // Every field of the site, with the token each row is read with; a
    // configuration list is never cut at the row limit.
    const QString text = QStringLiteral("exec retQRTSetting  @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(",  @fieldname =Null");
    if (OdbcExecute(OdbcConnectionInfo, text, true)) {
        // Each fetch refills the shared ResultRow, so its values are used up before the next turn.
        // Anything other than a fetched row, an error included, ends the loop.
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            const QString field = ResultRow.value(2);
            // The result's order differs from the grid's: value 7 is the displayed field name and
            // goes second, while values 3 to 6 follow as visible, required, label and editable.
            flxSettings_->addItem(QStringList{field, ResultRow.value(7), ResultRow.value(3), ResultRow.value(4),
                                              ResultRow.value(5), ResultRow.value(6)}
                                      .join(QLatin1Char('\t')));
            const int row = flxSettings_->rows() - 1;
            // Text that is empty or not a number converts to 0 and counts as not customizable.
            // This governs the colour; the edit handler asks the grid's hidden column instead.
            const bool editable = ResultRow.value(6).trimmed().toDouble() != 0;
            flxSettings_->setCellBackColor(row, 0, row, flxSettings_->cols() - 1, editable ? kCustomizable : kNotCustomizable);
            tokens_.insert(field, ResultRow.value(8));
            // The snapshot is taken from the grid, not from the result, so that a difference in
            // how the grid stores a value is not mistaken for an edit. The row must therefore be
            // added first.
            read_.insert(field, rowState(row));
        }
    }
    // Stands outside the condition, so the statement is released after a failed query too.
    OdbcFreeStatement(OdbcConnectionInfo);
    flxSettings_->autoSize(0, flxSettings_->cols() - 1, 50);
}

// Saves the changed rows one at a time. Without permission it returns before touching anything,
// and the status texts of the previous run remain.
void frmQRTSetting::OK() {
    if (!HasPermission(QStringLiteral("frmQRTSetting.cmdOK")))
        return;
    shownStatus_.clear();
    // Only the rows changed since they were read are saved, each with the
    // token it was read with: the database refuses a row someone else has
    // changed meanwhile, and nothing is overwritten unseen.
    QList<int> changed;
    // Starts at 1 to pass over the heading row.
    for (int row = 1; row < flxSettings_->rows(); ++row)
        if (rowState(row) != read_.value(flxSettings_->textMatrix(row, FieldName)))
            changed << row;
    // With no changes the grid is not read again either.
    if (changed.isEmpty())
        return;
    pbProgress_->setRange(1, int(changed.size()));
    QStringList refused;
    for (qsizetype i = 0; i < changed.size(); ++i) {
        const int row = changed.at(i);
        pbProgress_->setValue(int(i + 1));
        // The index counts from 0 and the text from 1: with three changed rows the second turn
        // shows "Saving setting (2 of 3)".
        const QString status = QStringLiteral("Saving setting (%1 of %2)").arg(i + 1).arg(changed.size());
        sbProgress_->showMessage(status);
        shownStatus_ << status;
        clsQRTSetting setting;
        setting.FieldName = flxSettings_->textMatrix(row, FieldName);
        setting.Required = flxSettings_->cellChecked(row, RequiredColumn);
        setting.UserLabel = flxSettings_->textMatrix(row, Label);
        setting.Visible = flxSettings_->cellChecked(row, VisibleColumn);
        // The field name has to be set before this line, as the token is looked up by it.
        setting.setRead(tokens_.value(setting.FieldName));
        // A refused row does not stop the others. Its displayed name is collected for the message
        // at the end.
        if (!setting.Save())
            refused << flxSettings_->textMatrix(row, Field);
    }
    // Reading again gives the next OK current tokens and a new snapshot, and replaces refused
    // edits by the stored values. It must come before the message, which tells the user that the
    // list already shows them.
    fillGrid();
    pbProgress_->reset();
    pbProgress_->setValue(0);
    sbProgress_->clearMessage();
    if (!refused.isEmpty())
        MsgBox(QStringLiteral("These fields were not saved; the list now shows them as they are stored:\n\n%1")
                   .arg(refused.join(QLatin1Char('\n'))),
               MsgButtons::Ok, MsgIcon::Information, kProductName);
}

// Edits exist just in the grid until OK, and nothing is saved on this way out.
void frmQRTSetting::Cancel() { CloseChildForm(this); }

// ---- QRT Web Reports ----

frmQRTWeb::frmQRTWeb() : ChildForm(QStringLiteral("frmQRTWeb")) {
    setWindowTitle(QStringLiteral("QRT Web Reports"));
    auto* frame = new QGroupBox(this);
    auto* boxes = new QVBoxLayout(frame);
    for (const auto& [name, report] : kWebReports) {
        auto* box = new QCheckBox(QLatin1String(report), frame);
        box->setObjectName(QLatin1String(name));
        boxes->addWidget(box);
        // The slot runs long after this loop has ended, so it takes its own copy of the report
        // name.
        const QString reportName = QLatin1String(report);
        connect(box, &QCheckBox::toggled, this, [this, box, reportName] {
            if (!loading_)
                store(box, reportName);
        });
    }
    auto* cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseChildForm(this); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
}

QCheckBox* frmQRTWeb::box(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }

void frmQRTWeb::Form_Load() {
    // setChecked emits toggled when it changes a box. Without this flag, opening the window would
    // write settings back while they are being read.
    loading_ = true;
    for (const auto& [name, report] : kWebReports) {
        // A report without a stored setting counts as offered, because the default is "1".
        const QString value = gFacade->GetSetting(QStringLiteral("QRTWeb"), QLatin1String(report), QStringLiteral("1"));
        bool numeric = false;
        // " 0 " clears the box and "2" ticks it, while "yes" is not a number and leaves the box as
        // it was.
        const double number = value.trimmed().toDouble(&numeric);
        if (numeric)
            box(name)->setChecked(number != 0);
    }
    loading_ = false;
}

// Changes an existing setting. The load comes first, and when it fails nothing is written and no
// setting is created.
void frmQRTWeb::store(QCheckBox* box, const QString& report) {
    WaitCursor busy;
    clsProgramSetting setting;
    setting.SettingType = QStringLiteral("QRTWeb");
    setting.SettingDesc = report;
    if (setting.Load()) {
        // The key is set again after the load, so that the save goes to this report whatever the
        // load left in these two members.
        setting.SettingType = QStringLiteral("QRTWeb");
        setting.SettingDesc = report;
        setting.SettingValue = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        setting.Save();
    }
}

// The names match those the two constructors pass to ChildForm.
void RegisterQRTSettingWindows() {
    RegisterChildForm(QStringLiteral("frmQRTSetting"), [] { return new frmQRTSetting(); });
    RegisterChildForm(QStringLiteral("frmQRTWeb"), [] { return new frmQRTWeb(); });
}

} // namespace tandrel
