#include "frmClassCodeList.h"
#include "frmAsheClass.h"
#include "frmAsheGroup.h"
#include "frmClassCodeFilter.h"
#include "frmEquipmentList.h"

#include "equipment/clsClassCode.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/CodePairs.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modForms.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kScreenKey = QStringLiteral("Class Code Screen");
const QString kFilterSection = QStringLiteral("Class Code Filter");
const QString kDetailsCaption = QStringLiteral("      Details       ");
const QString kSeparator = QStringLiteral(";");
const QString kNotListed = QStringLiteral("(not in the list)");
const QString kOne = QStringLiteral("1");
// The item number of a row that holds a stored code its list lacks.
constexpr int kStoredCodeRow = -1;
constexpr int kCodeWidth = 110;

// The four code pairs: the code box, the description list, the lookup list
// and the "Option" setting that hides the pair (none for two of them).
struct PairSpec {
    const char* code;
    const char* list;
    const char* label;
    const char* caption;
    int lookupType;
    const char* hiddenBy;
};
const PairSpec kPairs[] = {
    {"cboRiskClassID", "cboRiskClassDesc", "lblRiskClass", "Risk Class:", 13, nullptr},
    {"cboUtilityCodeID", "cboUtilityCodeDesc", "lblUtilityCode", "Utility Code:", 5, "Hide Utility Code"},
    {"cboWorkClassID", "cboWorkClassDesc", "lblWorkClass", "Work Class:", 6, "Hide WorkClass Code"},
    {"cboWorkGroupID", "cboWorkGroupDesc", "lblWorkGroup", "Workgroup:", 3, nullptr},
};

QString filterValue(const QString& key) { return ReadIni(kFilterSection, key, gUserIni); }

template <class F> void ignoringErrors(F&& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

} // namespace

// ---- the screen values ----

ListScreenValues ClassCodeListValues() {
    ListScreenValues v;
    v.formName = frmClassCodeList::kFormName;
    v.caption = QStringLiteral("Class Codes");
    v.iconKey = QStringLiteral("classcode");
    v.sizeSection = kScreenKey;
    v.layoutKey = kScreenKey;
    v.chooserScreen = 7;
    v.hiddenColumns = QStringLiteral("<ClassCodeID");
    v.defaultColumns = QStringLiteral("<classcodeid, <description");
    v.defaultColumnNames = QString(v.defaultColumns).replace(QStringLiteral(", "), QStringLiteral("|"));
    v.filterSection = kFilterSection;
    v.filterKeys = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Workgroup"),
                    QStringLiteral("Active")};
    v.reportScreenKey = kScreenKey;
    v.mainTabCaptions = QStringLiteral("Class Code List|      Details       |     Reports      ");
    v.detailTabCaptions = QStringLiteral("  General   |    Notes    | Problems  | Solutions  |     Files     "
                                         "|Equipment|   History    ");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("status"), QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrWorkOrders");

    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_classcode");
    c.edit = QStringLiteral("edit_classcode");
    c.refresh = QStringLiteral("refresh_classcode");
    c.remove = QStringLiteral("delete_classcode");
    c.save = QStringLiteral("save_classcode");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_classcode_list");
    c.sort = QStringLiteral("classcode_sort");
    c.columns = QStringLiteral("classcode_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    v.buttons = StandardListButtons(c);
    for (ListToolButton& b : v.buttons)
        if (b.toolbar == kDetailsTab && b.key == QLatin1String("cancel"))
            b.toolTip = QStringLiteral("Cancel");
    v.keys = StandardListKeys(c);

    // Cancel is offered only for a new class code, or while there are
    // changes to lose.
    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsModeRows.append(
        {QStringLiteral("cancel"), {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}});
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});

    v.extraCommands = {QStringLiteral("refresh_classcode_history")};
    v.noSelectionMessage = QStringLiteral("Select a Class Code to edit");
    v.noSelectionRefreshMessage = QStringLiteral("Select one Class Code at a time.");
    v.noSelectionTabMessage = QStringLiteral("Select a Class Code to edit.");
    return v;
}

QHash<QString, QString> ClassCodeListCells(const clsClassCode& r) {
    return {
        {QStringLiteral("ACTIVE"), r.Active},
        {QStringLiteral("ASHE"), r.AsheClass()},
        {QStringLiteral("CLASSCODEID"), r.ClassCodeID},
        {QStringLiteral("DESCRIPTION"), r.Description},
        {QStringLiteral("LABORREQ"), r.LaborReq.toString()},
        {QStringLiteral("LASTUPDATEDATE"), r.LastUpdateDate},
        {QStringLiteral("LASTUPDATEUSER"), r.LastUpdateUser},
        {QStringLiteral("OPINSTRUCTIONS"), r.OpInstructions},
        {QStringLiteral("PMPRIORITY"), r.PMPriority},
        {QStringLiteral("SYNCTOPALM"), r.SyncToPalm ? QStringLiteral("True") : QStringLiteral("False")},
        {QStringLiteral("UTILITYCODEID"), r.UtilityCodeID},
        {QStringLiteral("WORKCLASSID"), r.WorkClassID},
        {QStringLiteral("WORKGROUPID"), r.workgroupid},
    };
}

QString ClassCodeFilterCaption() {
    QString text;
    if (filterValue(QStringLiteral("UseFilter")) == kOne) {
        const std::pair<const char*, const char*> parts[] = {
            {"Code", "Class Code: "}, {"Description", "Description: "}, {"Workgroup", "Workgroup: "}};
        for (const auto& [key, label] : parts) {
            const QString value = filterValue(QLatin1String(key));
            if (!value.trimmed().isEmpty())
                text += QLatin1String(label) + value + QStringLiteral("; ");
        }
    }
    const QString active = filterValue(QStringLiteral("Active"));
    if (!active.trimmed().isEmpty())
        text += QStringLiteral("Active: ") + active;
    if (text.isEmpty())
        return QStringLiteral("Filter: None");
    if (text.endsWith(QStringLiteral("; ")))
        text.chop(2);
    return text;
}

// ---- the window ----

frmClassCodeList::frmClassCodeList(QWidget* parent) : ListScreenFrame(ClassCodeListValues(), parent) {
    pairs_ = new CodePairs(this, [this] { MarkChanged(); });
    buildGeneralPage(detailsSubPage(kGeneral));
    buildTabPages();
    reports_ = new LinkedReportsTab(kScreenKey, reportsPage(), toolbar(kReportsTab), this);
    reports_->sendCommand = [this](const QString& key) { Action(key); };
    connectTabs();
}

frmClassCodeList::~frmClassCodeList() = default;

QLineEdit* frmClassCodeList::codeBox(const char* name) const {
    return static_cast<QLineEdit*>(fields_.value(QLatin1String(name)));
}

CodeCombo* frmClassCodeList::combo(const char* name) const {
    return static_cast<CodeCombo*>(fields_.value(QLatin1String(name)));
}

void frmClassCodeList::buildGeneralPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    outer->addLayout(grid);
    outer->addStretch(1);

    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setObjectName(QLatin1String(name));
        fields_.insert(l->objectName(), l);
        return l;
    };
    auto text = [this](const char* name) {
        auto* f = new FieldEdit(this);
        f->setObjectName(QLatin1String(name));
        fields_.insert(f->objectName(), f);
        connect(f, &FieldEdit::changed, this, [this] { MarkChanged(); });
        return f;
    };
    auto list = [this](const char* name) {
        auto* c = new CodeCombo(this);
        c->setObjectName(QLatin1String(name));
        c->setColumnSeparator(kSeparator);
        c->setValueColumn(1);
        c->setColumnWidths(QStringLiteral("40;0"));
        fields_.insert(c->objectName(), c);
        return c;
    };

    txtCode_ = text("txtFields_0");
    txtDescription_ = text("txtFields_1");
    txtLaborReq_ = new NumberEdit(NumberEdit::Kind::Decimal, this);
    txtLaborReq_->setObjectName(QStringLiteral("txtLaborReq"));
    txtLaborReq_->setAlignment(Qt::AlignRight);
    txtLaborReq_->setFixedWidth(kCodeWidth);
    connect(txtLaborReq_, &NumberEdit::changed, this, [this] { MarkChanged(); });
    txtOpInstructions_ = new QPlainTextEdit(this);
    txtOpInstructions_->setObjectName(QStringLiteral("txtOpInstructions"));
    txtOpInstructions_->setTabChangesFocus(true);
    connect(txtOpInstructions_, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    cboStatus_ = list("cboStatus");
    cboStatus_->addItem(QStringLiteral("Active;Y"));
    cboStatus_->addItem(QStringLiteral("Inactive;N"));
    cboPriority_ = list("cboPriority");
    for (int p = 1; p <= 10; ++p)
        cboPriority_->addItem(QStringLiteral("Priority %1;%1").arg(p));
    for (CodeCombo* c : {cboStatus_, cboPriority_})
        connect(c, &CodeCombo::changed, this, [this] { MarkChanged(); });
    chkSyncToPalm_ = new QCheckBox(QStringLiteral("Synchronize to Palm"), this);
    chkSyncToPalm_->setObjectName(QStringLiteral("chkSyncToPalm"));
    connect(chkSyncToPalm_, &QCheckBox::clicked, this, [this] { MarkChanged(); });

    grid->addWidget(label("lblCode", "Code:"), 0, 0);
    grid->addWidget(txtCode_, 0, 1);
    grid->addWidget(label("lblDescription", "Description:"), 1, 0);
    grid->addWidget(txtDescription_, 1, 1, 1, 2);
    grid->addWidget(label("lblLaborReq", "Labor Req:"), 2, 0);
    grid->addWidget(txtLaborReq_, 2, 1, Qt::AlignLeft);
    grid->addWidget(label("lblStatus", "Status:"), 3, 0);
    grid->addWidget(cboStatus_, 3, 1);

    auto pair = [&](QGridLayout* into, int row, const PairSpec& p) {
        FieldEdit* box = text(p.code);
        box->setFixedWidth(kCodeWidth);
        into->addWidget(label(p.label, p.caption), row, 0);
        into->addWidget(box, row, 1);
        into->addWidget(list(p.list), row, 2);
    };
    pair(grid, 4, kPairs[0]);
    grid->addWidget(chkSyncToPalm_, 5, 1, 1, 2);
    grid->addWidget(label("lblOpInstructions", "Operating Instructions:"), 6, 0, Qt::AlignTop);
    grid->addWidget(txtOpInstructions_, 6, 1, 1, 2);

    auto* defaults = new QGroupBox(QStringLiteral("Defaults"), this);
    defaults->setObjectName(QStringLiteral("fraDefaults"));
    auto* inner = new QGridLayout(defaults);
    pair(inner, 0, kPairs[1]);
    inner->addWidget(label("lblPriority", "Priority:"), 1, 0);
    inner->addWidget(cboPriority_, 1, 1, 1, 2);
    pair(inner, 2, kPairs[2]);
    pair(inner, 3, kPairs[3]);
    inner->setColumnStretch(2, 1);
    // The rows stay together at the top of the frame.
    inner->setRowStretch(4, 1);
    grid->addWidget(defaults, 0, 3, 7, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 200);

    // A typed code chooses its entry and leaves the caret after the text.
    CodePairs::Options options;
    options.resyncOnFocusLoss = true;
    for (const PairSpec& p : kPairs)
        pairs_->add(codeBox(p.code), combo(p.list), options);
}

void frmClassCodeList::PrepareScreen() {
    // Each step stands alone: one that fails leaves its defaults.
    for (const PairSpec& p : kPairs)
        ignoringErrors([this, &p] { FillLookupCombo(p.lookupType, *combo(p.list)); });
    for (const PairSpec& p : kPairs) {
        if (!p.hiddenBy || !gFacade)
            continue;
        ignoringErrors([this, &p] {
            const bool hide =
                gFacade->GetSetting(QStringLiteral("Option"), QLatin1String(p.hiddenBy), QStringLiteral("0")) == kOne;
            for (const char* name : {p.code, p.list, p.label})
                fields_.value(QLatin1String(name))->setVisible(!hide);
        });
    }
    ignoringErrors([this] { reports_->SetupReportGrid(); });
    ignoringErrors([this] {
        const QDate today = QDate::currentDate();
        txtStart_->setDate(QDate(today.year(), today.month(), 1));
        txtEndDate_->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    });
}

// ---- the list ----

TextCollection frmClassCodeList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    // The active criterion applies whether or not the filter is in use.
    const bool use = filterValue(QStringLiteral("UseFilter")) == kOne;
    auto value = [use](const char* key) { return use ? filterValue(QLatin1String(key)) : QString(); };
    return gFacade->getClassCodeList2(value("Code"), value("Description"), value("Workgroup"),
                                      filterValue(QStringLiteral("Active")), true, query.sortOrder, query.select);
}

bool frmClassCodeList::RunFilterDialog() {
    frmClassCodeFilter dialog(this);
    return dialog.GetClassCodeFilter();
}

void frmClassCodeList::RunScreenCommand(const QString& commandKey) {
    if (commandKey == QLatin1String("refresh_classcode_history"))
        FillHistoryGrid();
}

void frmClassCodeList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// ---- the record ----

bool frmClassCodeList::ReadRecord(const QString& key) {
    current_ = std::make_unique<clsClassCode>();
    current_->ClassCodeID = key;
    const bool ran = current_->Load(true);
    // The statement runs for a code another user deleted, and finds nothing.
    missing_ = ran && !current_->Found();
    return ran && current_->Found();
}

void frmClassCodeList::ResetRecord() { current_ = std::make_unique<clsClassCode>(); }
void frmClassCodeList::DropRecord() { current_.reset(); }

QString frmClassCodeList::RecordKey() const { return current_ ? current_->ClassCodeID.trimmed() : QString(); }

void frmClassCodeList::ShowFields() {
    if (current_)
        ShowClassCode(*current_);
}

QWidget* frmClassCodeList::FocusAfterLoad() const { return txtCode_; }
QWidget* frmClassCodeList::KeyField() const { return txtCode_; }

bool frmClassCodeList::SaveToDatabase() {
    if (!current_)
        return false;
    // A refused save leaves the record held with the token it was read with.
    FieldsToClassCode(*current_);
    return current_->Save(true);
}

bool frmClassCodeList::AddToDatabase() {
    auto added = std::make_unique<clsClassCode>();
    FieldsToClassCode(*added);
    if (!added->Add(true))
        return false;
    current_ = std::move(added);
    return true;
}

QHash<QString, QString> frmClassCodeList::RecordListCells() const {
    return current_ ? ClassCodeListCells(*current_) : QHash<QString, QString>{};
}

bool frmClassCodeList::DeleteFromDatabase(const QString& key, bool loadFirst) {
    QCoreApplication::processEvents();
    if (!loadFirst) {
        if (!current_)
            return false;
        // A delete unloads its record even when refused: the one shown stays
        // loaded, with its token, for the save that may follow.
        clsClassCode target;
        target.ClassCodeID = current_->ClassCodeID;
        target.LastUpdateDate = current_->LastUpdateDate;
        return target.Delete(true);
    }
    // From the list: a record of its own, so that a refused delete leaves
    // the class code shown, and its token, as they were.
    clsClassCode target;
    target.ClassCodeID = key;
    if (!target.Load(true))
        return false;
    if (!target.Found()) {
        SayRecordMissing();
        return false;
    }
    return target.Delete(true);
}

void frmClassCodeList::AfterDeleted(bool deleted, int fromTab) {
    if (deleted && fromTab == kDetailsTab)
        tabDetails()->setTab(kGeneral);
}

QList<ModeRule> frmClassCodeList::FieldModeRules() {
    QList<QPointer<QWidget>> lists{cboStatus_, cboPriority_};
    for (const PairSpec& p : kPairs)
        lists << codeBox(p.code) << combo(p.list);
    const ControlState locked{Tri::Keep, Tri::Off};
    const ControlState open{Tri::Keep, Tri::On};
    return {
        {{txtCode_}, {{kModeNone, locked}, {kModeShown, locked}, {kModeNew, open}}},
        {{txtDescription_, txtLaborReq_}, {{kModeNone, locked}, {kModeShown, open}, {kModeNew, open}}},
        {lists, {{kModeNone, kDisable}, {kModeShown, kEnable}, {kModeNew, kEnable}}},
    };
}

// ---- clearing, showing, reading back ----

void frmClassCodeList::RemoveStoredCodeRows() {
    for (const PairSpec& p : kPairs) {
        CodeCombo* c = combo(p.list);
        for (int i = c->listCount() - 1; i >= 0; --i)
            if (c->itemData(i) == kStoredCodeRow)
                c->removeItem(i);
    }
}

void frmClassCodeList::KeepStoredCode(CodeCombo& c, const QString& code) {
    if (code.trimmed().isEmpty() || c.listIndex() >= 0)
        return;
    c.addItem(code + QLatin1Char(' ') + kNotListed + c.columnSeparator() + code, kStoredCodeRow);
    c.setListIndex(c.newIndex());
}

void frmClassCodeList::ClearClassCodeFields() {
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    ignoringErrors([this] { tabMain()->setCaption(kDetailsTab, kDetailsCaption); });
    ignoringErrors([this] { txtCode_->clear(); });
    ignoringErrors([this] { txtDescription_->clear(); });
    ignoringErrors([this] { cboPriority_->setListIndex(-1); });
    ignoringErrors([this] { cboStatus_->setValue(QStringLiteral("Y")); });
    ignoringErrors([this] { txtLaborReq_->setValue(0); });
    ignoringErrors([this] { txtOpInstructions_->clear(); });
    ignoringErrors([this] { chkSyncToPalm_->setChecked(false); });
    // The pairs keep their choice, so that a new class code starts from the
    // last one shown; only a stored code no list offers goes.
    ignoringErrors([this] {
        for (const PairSpec& p : kPairs) {
            CodeCombo* c = combo(p.list);
            if (c->listIndex() >= 0 && c->itemData(c->listIndex()) == kStoredCodeRow) {
                c->setListIndex(-1);
                codeBox(p.code)->clear();
            }
        }
        RemoveStoredCodeRows();
    });
    for (const char* name :
         {"flxNotes", "flxProblems", "flxSolutionCategory", "flxSolutions", "flxFiles", "flxEquipment", "flxHistory"})
        ignoringErrors([this, name] { FormatTabGrid(name); });
    for (const char* name :
         {"cmdAddNote", "cmdEditNote", "cmdDeleteNote", "cmdAddProblem", "cmdEditProblem", "cmdDeleteProblem",
          "cmdAddSolution", "cmdEditSolution", "cmdDeleteSolution", "cmdAddSolutionCategory", "cmdEditSolutionCategory",
          "cmdDeleteSolutionCategory", "cmdAddFile", "cmdDeleteFile", "cmdMakeDisk"})
        ignoringErrors([this, name] { tabButton(name)->setEnabled(false); });
}

void frmClassCodeList::ShowClassCode(clsClassCode& r) {
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    tabMain()->setCaption(kDetailsTab, QStringLiteral("Details [") + r.ClassCodeID.trimmed() + QLatin1Char(']'));
    txtCode_->setText(r.ClassCodeID);
    txtDescription_->setText(r.Description);
    txtLaborReq_->setValueText(r.LaborReq.toString());
    RemoveStoredCodeRows();
    const QString codes[] = {r.AsheClass(), r.UtilityCodeID, r.WorkClassID, r.workgroupid};
    for (int i = 0; i < 4; ++i) {
        const PairSpec& p = kPairs[i];
        codeBox(p.code)->setText(codes[i]);
        pairs_->codeChanged(codeBox(p.code), combo(p.list));
        // A code the list lacks (inactive, past the row limit) stays, so
        // that a save writes it back.
        KeepStoredCode(*combo(p.list), codes[i].trimmed());
    }
    cboStatus_->setValue(r.Active.trimmed().toUpper());
    chkSyncToPalm_->setChecked(r.SyncToPalm);
    txtOpInstructions_->setPlainText(r.OpInstructions);
    cboPriority_->setValue(r.PMPriority.trimmed());
    for (const char* name : {"cmdAddNote", "cmdAddProblem", "cmdAddSolutionCategory", "cmdAddFile"})
        tabButton(name)->setEnabled(true);
    QCoreApplication::processEvents();
}

void frmClassCodeList::FieldsToClassCode(clsClassCode& r) {
    r.ClassCodeID = txtCode_->text();
    r.Description = txtDescription_->text();
    r.LaborReq = txtLaborReq_->value();
    r.PMPriority = cboPriority_->listIndex() >= 0 ? cboPriority_->value() : QString();
    auto code = [this](const PairSpec& p) {
        CodeCombo* c = combo(p.list);
        return c->listIndex() >= 0 ? c->value() : QString();
    };
    r.Ashe.AsheClass = code(kPairs[0]);
    r.UtilityCodeID = code(kPairs[1]);
    r.WorkClassID = code(kPairs[2]);
    r.workgroupid = code(kPairs[3]);
    r.SyncToPalm = chkSyncToPalm_->isChecked();
    if (cboStatus_->listIndex() >= 0)
        r.Active = cboStatus_->value();
    r.OpInstructions = txtOpInstructions_->toPlainText();
}

void RegisterClassCodeWindows() {
    RegisterChildForm(frmClassCodeList::kFormName, [] { return new frmClassCodeList(); });
    RegisterChildForm(frmAsheClass::kFormName, [] { return new frmAsheClass(); });
    RegisterChildForm(frmAsheGroup::kFormName, [] { return new frmAsheGroup(); });
}

} // namespace tandrel
