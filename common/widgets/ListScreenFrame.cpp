#include "ListScreenFrame.h"

#include "DataGrid.h"
#include "frmColumns.h"
#include "frmSort.h"
#include "ImageLists.h"
#include "KeyedStatusBar.h"
#include "KeyedToolBar.h"
#include "KeyPreview.h"
#include "modGrid.h"
#include "modGridExport.h"
#include "modListLayout.h"
#include "modWindows.h"
#include "TabStrip.h"

#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPermission.h"
#include "common/TandrelError.h"

#include <exception>
#include <QCoreApplication>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

constexpr int kFitTwips = kListFitTwips;

const QString kUseFilterKey = QStringLiteral("UseFilter");
const QString kFilterNone = QStringLiteral("Filter: None");
const QString kSaveFirst = QStringLiteral("Please save or discard changes before continuing.");

void letEventsRun() { QCoreApplication::processEvents(); }
void letEventsRunWithoutInput() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace

// ---- the tables every list screen shares ----

QList<ListToolButton> StandardListButtons(const ListCommands& c) {
    const QList<ListToolButton> all{
        {kListTab, QStringLiteral("new"), QStringLiteral("F2"), QStringLiteral("New"), c.newRecord},
        {kListTab, QStringLiteral("edit"), QStringLiteral("F3"), QStringLiteral("Edit"), c.edit},
        {kListTab, QStringLiteral("delete"), QStringLiteral("F4"), QStringLiteral("Delete"), c.remove},
        {kListTab, QStringLiteral("apply_filter"), QStringLiteral("F5"), QStringLiteral("Filter"), c.applyFilter},
        {kListTab, QStringLiteral("refresh"), QStringLiteral("F6"), QStringLiteral("Refresh"), c.refreshList},
        {kListTab, QStringLiteral("sort"), QStringLiteral("F10"), QStringLiteral("Sort"), c.sort},
        {kListTab, QStringLiteral("columns"), QStringLiteral("F11"), QStringLiteral("Columns"), c.columns},
        // The one list button without a function key is named by its caption.
        {kListTab, QStringLiteral("excel"), QStringLiteral("Excel"), QStringLiteral("Excel"), c.excel},
        {kDetailsTab, QStringLiteral("new"), QStringLiteral("F2"), QStringLiteral("New"), c.newRecord},
        {kDetailsTab, QStringLiteral("save"), QStringLiteral("F3"), QStringLiteral("Save"), c.save},
        {kDetailsTab, QStringLiteral("delete"), QStringLiteral("F4"), QStringLiteral("Delete"), c.remove},
        {kDetailsTab, QStringLiteral("refresh"), QStringLiteral("F6"), QStringLiteral("Refresh"), c.refresh},
        {kDetailsTab, QStringLiteral("previous"), QStringLiteral("F10"), QStringLiteral("Previous Record"),
         c.movePrevious},
        {kDetailsTab, QStringLiteral("next"), QStringLiteral("F11"), QStringLiteral("Next Record"), c.moveNext},
        {kDetailsTab, QStringLiteral("cancel"), QStringLiteral("F12"), QString(), c.cancel},
        {kReportsTab, QStringLiteral("new"), QStringLiteral("F2"), QStringLiteral("New"), c.newReport},
        {kReportsTab, QStringLiteral("delete"), QStringLiteral("F4"), QStringLiteral("Delete"), c.deleteReport},
        {kReportsTab, QStringLiteral("refresh"), QStringLiteral("F6"), QStringLiteral("Refresh"), c.refreshReportList},
        {kReportsTab, QStringLiteral("preview"), QStringLiteral("F7"), QStringLiteral("Preview"), c.previewReport},
    };
    QList<ListToolButton> buttons;
    for (const ListToolButton& b : all)
        if (!b.command.isEmpty())
            buttons.append(b);
    return buttons;
}

QList<ListFunctionKey> StandardListKeys(const ListCommands& c) {
    auto on = [](const QString& command, ListTab toolbar, const char* button, bool always = false) {
        return ListKeyAction{command, toolbar, QLatin1String(button), always};
    };
    const ListKeyAction none;
    return {
        {Qt::Key_F2,
         {on(c.newRecord, kListTab, "new"), on(c.newRecord, kDetailsTab, "new"), on(c.newReport, kReportsTab, "new")}},
        // The Reports tab saves and steps through the record of the Details
        // tab, as long as the Details buttons allow it.
        {Qt::Key_F3, {on(c.edit, kListTab, "edit"), on(c.save, kDetailsTab, "save"), on(c.save, kDetailsTab, "save")}},
        {Qt::Key_F4,
         {on(c.remove, kListTab, "delete"), on(c.remove, kDetailsTab, "delete"),
          on(c.deleteReport, kReportsTab, "delete")}},
        {Qt::Key_F5, {on(c.applyFilter, kListTab, "apply_filter", true), none, none}},
        {Qt::Key_F6,
         {on(c.refreshList, kListTab, "refresh", true), on(c.refresh, kDetailsTab, "refresh"),
          on(c.refreshReportList, kReportsTab, "refresh")}},
        {Qt::Key_F7, {none, none, on(c.previewReport, kReportsTab, "preview")}},
        {Qt::Key_F10,
         {on(c.sort, kListTab, "sort", true), on(c.movePrevious, kDetailsTab, "previous"),
          on(c.movePrevious, kDetailsTab, "previous")}},
        {Qt::Key_F11,
         {on(c.columns, kListTab, "columns", true), on(c.moveNext, kDetailsTab, "next"),
          on(c.moveNext, kDetailsTab, "next")}},
        {Qt::Key_F12, {none, on(c.cancel, kDetailsTab, "cancel"), none}},
    };
}

QList<ListModeRow> StandardDetailsModeRows() {
    auto row = [](const char* button, ControlState shown, ControlState added, ControlState none) {
        return ListModeRow{QLatin1String(button), {{kModeShown, shown}, {kModeNew, added}, {kModeNone, none}}};
    };
    return {
        row("new", kEnable, kDisable, kEnable),       row("save", kDisable, kEnable, kDisable),
        row("delete", kEnable, kDisable, kDisable),   row("refresh", kEnable, kDisable, kDisable),
        row("previous", kEnable, kDisable, kDisable), row("next", kEnable, kDisable, kDisable),
    };
}

QList<ListChangedRow> StandardDetailsChangedRows() {
    return {
        {QStringLiteral("save"), kEnable, kDisable, {}},
        {QStringLiteral("new"), kDisable, kEnable, {{kModeNew, kKeep}}},
        {QStringLiteral("delete"), kDisable, kDisable, {{kModeShown, kEnable}}},
    };
}

QString ToolbarName(ListTab toolbar) {
    switch (toolbar) {
    case kListTab:
        return QStringLiteral("tlbListGeneral");
    case kDetailsTab:
        return QStringLiteral("tlbDetails");
    case kReportsTab:
        return QStringLiteral("tlbReports");
    }
    return {};
}

QString PermissionObject(const QString& formName, ListTab toolbar, const QString& buttonKey) {
    return formName + QLatin1Char('.') + ToolbarName(toolbar) + QLatin1Char('_') + buttonKey;
}

// ---- the frame ----

ListScreenFrame::LoadingScope::LoadingScope(ListScreenFrame& frame) : frame_(frame), previous_(frame.loading_) {
    frame_.loading_ = true;
}

ListScreenFrame::LoadingScope::~LoadingScope() { frame_.loading_ = previous_; }

ListScreenFrame::ListScreenFrame(ListScreenValues values, QWidget* parent)
    : ChildForm(values.formName, parent), values_(std::move(values)) {
    setWindowTitle(values_.caption);
    buildControls();
    tmrState_ = new StateTimer(this, values_.timerName, values_.timerInterval);
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setResolver([this](int key) { return resolveKey(key); });
    resize(780, 540);
}

ListScreenFrame::~ListScreenFrame() = default;

void ListScreenFrame::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(2);

    tabMain_ = new TabStrip(this);
    tabMain_->setObjectName(QStringLiteral("tabMain"));
    tabMain_->setCaptions(values_.mainTabCaptions);
    layout->addWidget(tabMain_, 1);

    for (int tab = kListTab; tab <= kReportsTab; ++tab) {
        QWidget* page = tabMain_->page(tab);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        pageLayout->setSpacing(2);
        auto* bar = new KeyedToolBar(page);
        bar->setObjectName(ToolbarName(ListTab(tab)));
        toolbars_[tab] = bar;
        pageLayout->addWidget(bar);
        connect(bar, &KeyedToolBar::buttonClick, this,
                [this, tab](const QString& key) { RunButton(ListTab(tab), key); });
    }
    for (const ListToolButton& b : std::as_const(values_.buttons))
        toolbars_[b.toolbar]->addButton({b.key, b.caption, b.toolTip, b.twoState});

    flxList_ = new DataGrid(tabMain_->page(kListTab));
    flxList_->setObjectName(QStringLiteral("flxList"));
    flxList_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxList_->setRows(1);
    flxList_->setFixedRows(1);
    flxList_->setFixedCols(0);
    tabMain_->page(kListTab)->layout()->addWidget(flxList_);
    static_cast<QVBoxLayout*>(tabMain_->page(kListTab)->layout())->setStretchFactor(flxList_, 1);
    connect(flxList_, &DataGrid::rowColChange, this, [this] { RunGuarded([this] { UpdateListSelection(); }); });
    connect(flxList_, &DataGrid::selChange, this, [this] { RunGuarded([this] { UpdateListSelection(); }); });
    connect(flxList_, &DataGrid::dblClick, this, [this] { RunGuarded([this] { listDoubleClick(); }); });
    connect(flxList_, &DataGrid::gotFocus, this, [this] { RunGuarded([this] { listGotFocus(); }); });
    if (values_.multiSelect)
        flxList_->setSelectionMode(DataGrid::SelectionMode::ListBox);
    if (values_.headerSort) {
        flxList_->setHeaderSort(true);
        connect(flxList_, &DataGrid::afterSort, this, [this] { RunGuarded([this] { NumberListRows(); }); });
    }
    if (!values_.rowStateColors.isEmpty())
        flxList_->setRowStateColors(values_.rowStateColors, values_.rowStateFirstCol);
    connect(
        flxList_, &DataGrid::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y, bool&) {
            RunGuarded([&] { listMouseDown(button, x, y); });
        },
        Qt::DirectConnection);
    if (values_.storeColumnWidths)
        connect(flxList_, &DataGrid::afterUserResize, this, [this](int row, int) {
            if (row < 0)
                RunGuarded([this] { SaveGridColumnWidths(*flxList_, values_.formName); });
        });

    tabDetails_ = new TabStrip(tabMain_->page(kDetailsTab));
    tabDetails_->setObjectName(QStringLiteral("tabDetails"));
    tabDetails_->setCaptions(values_.detailTabCaptions);
    tabMain_->page(kDetailsTab)->layout()->addWidget(tabDetails_);
    static_cast<QVBoxLayout*>(tabMain_->page(kDetailsTab)->layout())->setStretchFactor(tabDetails_, 1);
    for (int i = 0; i < tabDetails_->count(); ++i)
        detailsLoaded_.append(false);

    reportsPage_ = new QWidget(tabMain_->page(kReportsTab));
    reportsPage_->setObjectName(QStringLiteral("reportsPage"));
    tabMain_->page(kReportsTab)->layout()->addWidget(reportsPage_);
    static_cast<QVBoxLayout*>(tabMain_->page(kReportsTab)->layout())->setStretchFactor(reportsPage_, 1);

    // Connected directly: the strips read cancel back after the handlers.
    connect(
        tabMain_, &TabStrip::beforeClick, this,
        [this](int oldTab, int newTab, bool& cancel) { mainTabBeforeClick(oldTab, newTab, cancel); },
        Qt::DirectConnection);
    connect(
        tabDetails_, &TabStrip::beforeClick, this,
        [this](int oldTab, int newTab, bool& cancel) { detailsTabBeforeClick(oldTab, newTab, cancel); },
        Qt::DirectConnection);

    sbList_ = new KeyedStatusBar(this);
    sbList_->setObjectName(QStringLiteral("sbList"));
    for (const QString& panel : std::as_const(values_.statusPanels))
        sbList_->addPanel(panel, panel == QLatin1String("filter") ? 1 : 0);
    layout->addWidget(sbList_);
}

void ListScreenFrame::buildTimer() {
    QList<ModeRule> modeRules = FieldModeRules();
    for (const ListModeRow& row : std::as_const(values_.detailsModeRows))
        if (QToolButton* b = button(kDetailsTab, row.button))
            modeRules.append({{b}, row.byMode});
    QList<ChangedRule> changedRules = FieldChangedRules();
    for (const ListChangedRow& row : std::as_const(values_.detailsChangedRows))
        if (QToolButton* b = button(kDetailsTab, row.button))
            changedRules.append({{b}, row.whenSet, row.whenClear, row.whenClearInMode});
    tmrState_->setModeRules(std::move(modeRules));
    tmrState_->setChangedRules(std::move(changedRules));
    tmrState_->setSource([this] { return mode_; }, [this] { return changed_; });
    tmrState_->setLetEventsRun(true);
}

QList<StateTimer::Step> ListScreenFrame::plan(int mode, bool changed, int lastMode, bool lastChanged) const {
    return tmrState_->plan(mode, changed, lastMode, lastChanged);
}

QToolButton* ListScreenFrame::button(ListTab tab, const QString& key) const {
    return toolbars_[tab] ? toolbars_[tab]->button(key) : nullptr;
}

QWidget* ListScreenFrame::detailsPage() const { return tabMain_->page(kDetailsTab); }
QWidget* ListScreenFrame::detailsSubPage(int subTab) const { return tabDetails_->page(subTab); }

bool ListScreenFrame::detailsTabLoaded(int subTab) const {
    return subTab >= 0 && subTab < detailsLoaded_.size() && detailsLoaded_.at(subTab);
}

void ListScreenFrame::ShowError(const QString& text) {
    MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

// ---- lifecycle ----

void ListScreenFrame::Form_Load() {
    // Each step stands alone: one that fails is logged and the next runs.
    auto step = [this](const char* what, const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("%1 %2: %3").arg(objectName(), QLatin1String(what), ErrorText(e)));
        }
    };
    step("state", [this] {
        changed_ = false;
        mode_ = kModeNone;
        currentKey_.clear();
        tmrState_->reset(-1, true);
    });
    step("size", [this] { restoreSize(); });
    step("toolbar images", [this] {
        for (KeyedToolBar* bar : toolbars_)
            bar->attachImages(imgMain());
    });
    step("screen", [this] { PrepareScreen(); });
    step("timer", [this] { buildTimer(); });
    step("list", [this] {
        tabMain_->setTab(kListTab);
        ShowFilterCaption();
        FillList();
    });
    // The shell's window list is built from the loaded windows' captions.
    step("caption", [this] { setWindowTitle(values_.caption); });
    step("icon", [this] { setOwnIcon(ImageList1().icon(values_.iconKey)); });
    tmrState_->start();
}

bool ListScreenFrame::Form_QueryUnload() {
    // A close that comes while a command or a load lets events run waits:
    // the command would go on in a window that is gone.
    if (commandRunning_ || loadBusy_ || ScreenBusy())
        return false;
    return ConfirmDiscardChanges() == MsgResult::Yes;
}

void ListScreenFrame::Form_Unload() {
    tmrState_->stop();
    currentKey_.clear();
    storeSize();
}

void ListScreenFrame::Form_Activate() { ActivateWindowTab(values_.caption); }

void ListScreenFrame::restoreSize() { RestoreWindowSize(this, values_.sizeSection); }

void ListScreenFrame::storeSize() { StoreWindowSize(this, values_.sizeSection); }

// ---- state ----

void ListScreenFrame::MarkChanged() {
    if (!loading_ && mode_ != kModeNone)
        changed_ = true;
}

MsgResult ListScreenFrame::ConfirmDiscardChanges() {
    if (!changed_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void ListScreenFrame::SayRecordMissing() {
    MsgBox(QStringLiteral("The record no longer exists"), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

bool ListScreenFrame::NothingUnsaved() {
    if ((mode_ == kModeNew || changed_) && !loading_) {
        MsgBox(kSaveFirst, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Save Changes"));
        return false;
    }
    return true;
}

// ---- the dispatcher ----

std::optional<KeyPreview::Key> ListScreenFrame::resolveKey(int key) {
    for (const ListFunctionKey& k : std::as_const(values_.keys)) {
        if (k.key != key)
            continue;
        const int tab = tabMain_->tab();
        if (tab < kListTab || tab > kReportsTab)
            return std::nullopt;
        const ListKeyAction& action = k.onTab[tab];
        // A key of the table that means nothing on this tab is still the
        // window's: it does not reach the control either.
        if (action.command.isEmpty())
            return KeyPreview::Key{key, nullptr, [] {}, true};
        std::optional<ButtonRef> source;
        bool twoState = false;
        if (!action.button.isEmpty()) {
            source = ButtonRef{action.toolbar, action.button};
            for (const ListToolButton& b : std::as_const(values_.buttons))
                twoState = twoState || (b.twoState && b.toolbar == action.toolbar && b.key == action.button);
        }
        return KeyPreview::Key{key, button(action.toolbar, action.button),
                               [this, command = action.command, source, twoState] {
                                   // The key turns the button over as a click would, also while the
                                   // button is disabled.
                                   if (twoState && !commandRunning_) {
                                       KeyedToolBar* bar = toolbars_[source->toolbar];
                                       bar->setValue(source->key, bar->value(source->key) ? 0 : 1);
                                   }
                                   dispatch(command, source);
                               },
                               action.always};
    }
    return std::nullopt;
}

std::optional<ListScreenFrame::ButtonRef> ListScreenFrame::buttonOf(const QString& commandKey) const {
    const int tab = tabMain_->tab();
    std::optional<ButtonRef> first;
    for (const ListToolButton& b : std::as_const(values_.buttons)) {
        if (b.command != commandKey)
            continue;
        if (b.toolbar == tab)
            return ButtonRef{b.toolbar, b.key};
        if (!first)
            first = ButtonRef{b.toolbar, b.key};
    }
    return first;
}

void ListScreenFrame::Action(const QString& commandKey) { dispatch(commandKey, buttonOf(commandKey)); }

void ListScreenFrame::RunButton(ListTab toolbar, const QString& buttonKey) {
    QToolButton* b = button(toolbar, buttonKey);
    if (!b || !b->isEnabled())
        return;
    for (const ListToolButton& entry : std::as_const(values_.buttons))
        if (entry.toolbar == toolbar && entry.key == buttonKey) {
            dispatch(entry.command, ButtonRef{toolbar, buttonKey});
            return;
        }
}

void ListScreenFrame::dispatch(const QString& commandKey, const std::optional<ButtonRef>& source) {
    if (commandKey.isEmpty() || commandRunning_)
        return;
    QPointer<ListScreenFrame> alive(this);
    commandRunning_ = true;
    try {
        // The permission of the button the command came from, never of the
        // control that happened to have the focus.
        bool allowed = true;
        if (values_.guardedCommands.contains(commandKey))
            allowed = CheckPermission(source ? PermissionObject(values_.formName, source->toolbar, source->key)
                                             : values_.formName + QLatin1Char('.') + commandKey);
        if (allowed) {
            emit commandStarting(commandKey);
            runCommand(commandKey);
        }
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
    if (alive)
        commandRunning_ = false;
}

bool ListScreenFrame::RunAsCommand(const std::function<void()>& step) {
    if (commandRunning_)
        return false;
    QPointer<ListScreenFrame> alive(this);
    commandRunning_ = true;
    try {
        step();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
    if (alive)
        commandRunning_ = false;
    return true;
}

void ListScreenFrame::runCommand(const QString& key) {
    const ListCommands& c = values_.commands;
    auto is = [&key](const QString& command) { return !command.isEmpty() && key == command; };
    if (values_.saveFirstCommands.contains(key)) {
        if (!NothingUnsaved())
            return;
        // These act on the record shown; with none (a load that failed)
        // there is nothing to act on.
        if (mode_ != kModeShown)
            return;
    }
    if (is(c.newRecord))
        NewRecord();
    else if (is(c.edit))
        editCommand(false);
    else if (is(c.refresh))
        editCommand(true);
    else if (is(c.remove))
        deleteCommand();
    else if (is(c.save)) {
        // The flag the save leaves stands: cleared before the fields were
        // read, set again by a failure or by an edit made meanwhile.
        if (!RunSave())
            changed_ = true;
    } else if (is(c.applyFilter) || is(c.refreshList) || is(c.sort) || is(c.columns) || is(c.excel))
        listCommand(key);
    else if (is(c.moveNext))
        MoveNextRecord();
    else if (is(c.movePrevious))
        MovePreviousRecord();
    else if (is(c.cancel))
        CancelRecord();
    else if (is(c.newReport) || is(c.deleteReport) || is(c.refreshReportList) || is(c.previewReport))
        RunReportCommand(key);
    else if (values_.extraCommands.contains(key))
        RunScreenCommand(key);
}

void ListScreenFrame::editCommand(bool refresh) {
    if (!listHasRows())
        return;
    if (listHasSelection()) {
        LoadRecord(listKey(listRow()), refresh);
        return;
    }
    if (values_.multiSelect && flxList_->selectedRows() > 1 && !values_.manySelectedMessage.isEmpty()) {
        MsgBox(values_.manySelectedMessage, MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    MsgBox(refresh ? values_.noSelectionRefreshMessage : values_.noSelectionMessage, MsgButtons::Ok, MsgIcon::None,
           kProgramTitle);
}

void ListScreenFrame::listCommand(const QString& key) {
    const ListCommands& c = values_.commands;
    bool refill = false;
    if (key == c.applyFilter)
        refill = RunFilterDialog();
    else if (key == c.refreshList)
        refill = true;
    else if (key == c.sort)
        refill = RunSortChooser(values_.chooserScreen);
    else if (key == c.columns)
        refill = RunColumnChooser(values_.chooserScreen);
    else if (key == c.excel)
        ExportList();
    if (refill) {
        ShowFilterCaption();
        FillList();
    }
}

bool ListScreenFrame::RunSortChooser(int screen) {
    frmSort chooser(this);
    bool ok = false;
    chooser.GetSortOrder(screen, ok);
    return ok;
}

bool ListScreenFrame::RunColumnChooser(int screen) {
    frmColumns chooser(this);
    bool ok = false;
    chooser.GetColumns(screen, ok);
    return ok;
}

void ListScreenFrame::ExportList() { ExportGridToExcel(*flxList_); }

bool ListScreenFrame::CheckPermission(const QString& objectName) { return HasPermission(objectName); }

// ---- record commands ----

void ListScreenFrame::ShowRecordInDetails() {
    LoadingScope scope(*this);
    ShowFields();
    for (bool& loaded : detailsLoaded_)
        loaded = false;
    fillAndMarkDetailsTab(tabDetails_->tab());
}

void ListScreenFrame::fillAndMarkDetailsTab(int subTab) {
    if (subTab < 0 || subTab >= detailsLoaded_.size())
        return;
    LoadDetailsTab(subTab);
    detailsLoaded_[subTab] = true;
}

void ListScreenFrame::LoadRecord(const QString& key, bool refresh, bool force) {
    // The tab change below asks the main tab rule, which would load again.
    if (loadBusy_)
        return;
    if ((key != currentKey_ || refresh) && ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    const bool read = key != currentKey_ || refresh || force;
    WaitCursor busy;
    // Marked before the events run, so that a double click among them does
    // not start a second load.
    loadBusy_ = true;
    letEventsRun();
    // A record read comes forward on its first sub-tab; the record already
    // shown keeps the sub-tab the user is on.
    auto bringForward = [this](bool firstSubTab) {
        if (tabMain_->tab() != kDetailsTab)
            tabMain_->setTab(kDetailsTab);
        if (firstSubTab && tabDetails_->tab() != 0)
            tabDetails_->setTab(0);
    };
    try {
        if (read) {
            if (readIntoDetails(key)) {
                bringForward(true);
                // The field is enabled by the mode just set only on the
                // timer's next pass; apply it now so that the focus can go
                // there.
                tmrState_->applyNow();
                if (QWidget* field = FocusAfterLoad())
                    field->setFocus();
            }
        } else {
            bringForward(false);
            tmrState_->applyNow();
            if (QWidget* field = FocusAfterLoad())
                field->setFocus();
        }
    } catch (const std::exception& e) {
        busy.release();
        loadBusy_ = false;
        // A read that failed half-way shows nothing: the row can be tried
        // again.
        currentKey_.clear();
        ShowError(ErrorText(e));
        return;
    }
    busy.release();
    loadBusy_ = false;
}

void ListScreenFrame::NewRecord() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    const bool copyOffered = tabMain_->tab() == kDetailsTab && !RecordKey().isEmpty();
    flxList_->setRow(0);
    mode_ = kModeNone;
    if (copyOffered && CopyInsteadOfNew())
        return;
    currentKey_.clear();
    {
        LoadingScope scope(*this);
        ClearFields();
    }
    ResetRecord();
    letEventsRun();
    changed_ = false;
    mode_ = kModeNew;
    tabMain_->setTab(kDetailsTab);
    tabDetails_->setTab(0);
    // The key field becomes editable by the mode's rules: at once, not on
    // the timer's next pass.
    tmrState_->applyNow();
    if (QWidget* field = KeyField()) {
        field->setEnabled(true);
        field->setFocus();
    }
}

bool ListScreenFrame::SaveCountingUnreadAdd() {
    unreadAdd_ = false;
    return SaveCurrentRecord() || unreadAdd_;
}

bool ListScreenFrame::SaveAddOnly() {
    if (mode_ != kModeNew) {
        changed_ = false;
        return true;
    }
    changed_ = true;
    return SaveCountingUnreadAdd();
}

void ListScreenFrame::LetUnreadAddGo() {
    unreadAdd_ = true;
    mode_ = kModeNone;
    changed_ = false;
    {
        LoadingScope scope(*this);
        ClearFields();
    }
    QCoreApplication::processEvents();
    FillList();
    tabMain_->setTab(kListTab);
}

bool ListScreenFrame::SaveCurrentRecord() {
    if (!changed_)
        return true;
    if (mode_ == kModeShown) {
        // Cleared before the fields are read: an edit made while the write
        // lets events run marks the record changed again and is not lost.
        changed_ = false;
        {
            WaitCursor busy;
            if (!SaveToDatabase()) {
                changed_ = true;
                return false;
            }
        }
        // Stored: read back what the database now holds, or only bring the
        // record forward as it stands.
        LoadRecord(RecordKey(), values_.rereadAfterSave);
        AfterSaved();
    } else if (mode_ == kModeNew) {
        {
            WaitCursor busy;
            if (!AddToDatabase())
                return false;
            if (values_.appendAddedRows)
                AppendListRows(FetchAddedRows(RecordKey()));
            else
                InsertListRow(RecordListCells());
            mode_ = kModeShown;
            currentKey_ = RecordKey();
            // The record added is shown over the fields: what the user typed
            // meanwhile would be lost, so no typing reaches them now.
            letEventsRunWithoutInput();
            ShowRecordInDetails();
            letEventsRunWithoutInput();
            changed_ = false;
            AfterShown();
        }
        AfterAdded();
        AfterSaved();
    }
    return true;
}

bool ListScreenFrame::DeleteRecord(const QString& key, bool loadFirst) {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return false;
    if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
        MsgBox(values_.deleteQuestion, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Delete Record???"),
               MsgResult::No) != MsgResult::Yes)
        return false;
    WaitCursor busy;
    // A refused deletion leaves the record shown as it was, in its mode.
    const bool deleted = DeleteFromDatabase(key, loadFirst);
    if (deleted)
        mode_ = kModeNone;
    return deleted;
}

void ListScreenFrame::deleteCommand() {
    const int tab = tabMain_->tab();
    QString key;
    if (tab == kListTab) {
        if (!listHasSelection())
            return;
        key = listKey(listRow());
    } else if (tab == kDetailsTab) {
        // Only a stored record can be deleted.
        key = RecordKey();
        if (mode_ != kModeShown || key.isEmpty())
            return;
    } else {
        return;
    }
    const bool deleted = DeleteRecord(key, tab == kListTab);
    if (deleted) {
        // The row of the deleted record, wherever the selection stands.
        const int row = ListRowOf(key);
        if (row >= 1 && values_.deletedRowStays)
            MarkDeletedListRow(row);
        else if (row >= 1)
            flxList_->removeItem(row);
        UpdateListSelection();
        {
            LoadingScope scope(*this);
            ClearFields();
        }
        currentKey_.clear();
        ResetRecord();
        mode_ = kModeNone;
        changed_ = false;
        letEventsRun();
    }
    AfterDeleted(deleted, tab);
}

void ListScreenFrame::MoveNextRecord() { moveRecord(1); }
void ListScreenFrame::MovePreviousRecord() { moveRecord(-1); }

void ListScreenFrame::moveRecord(int step) {
    // From the list's current row, however many rows are selected besides.
    const int row = flxList_->row();
    if (!listHasRows() || row < 1)
        return;
    // The end of the list is said before anything is asked.
    if (step > 0 && row >= flxList_->rows() - 1) {
        MsgBox(QStringLiteral("You are currently at the last record."), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    if (step < 0 && row <= 1) {
        MsgBox(QStringLiteral("You are currently at the first record."), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    changed_ = false;
    int target = row + step;
    if (values_.skipRecordRows) {
        // The rows of the record shown, or of the row's record when none is.
        const QString shown = currentKey_.isEmpty() ? listKey(row) : currentKey_;
        const int last = flxList_->rows() - 1;
        while (target >= 1 && target <= last && listKey(target) == shown)
            target += step;
        if (target > last || target < 1) {
            MsgBox(step > 0 ? QStringLiteral("You are currently at the last record.")
                            : QStringLiteral("You are currently at the first record."),
                   MsgButtons::Ok, MsgIcon::None, kProgramTitle);
            // The changes were given up: the record shown is read again, so
            // that no discarded text stays in the fields to be saved later.
            if (!currentKey_.isEmpty())
                readIntoDetails(currentKey_);
            return;
        }
    }
    flxList_->setRow(target);
    if (!flxList_->rowIsVisible(target))
        flxList_->setTopRow(target);
    readIntoDetails(listKey(target));
}

bool ListScreenFrame::readIntoDetails(const QString& key) {
    currentKey_ = key;
    mode_ = kModeNone;
    {
        LoadingScope scope(*this);
        ClearFields();
    }
    if (!ReadRecord(key)) {
        const bool missing = RecordMissing();
        // Forgetting the key lets the same row be tried again.
        DropRecord();
        currentKey_.clear();
        if (missing)
            SayRecordMissing();
        return false;
    }
    // Shown before the fields are filled, so that the sub-tab in front is
    // filled as a shown record's.
    mode_ = kModeShown;
    ShowRecordInDetails();
    changed_ = false;
    AfterShown();
    return true;
}

void ListScreenFrame::CancelRecord() {
    flxList_->setRow(0);
    UpdateListSelection();
    currentKey_.clear();
    mode_ = kModeNone;
    {
        LoadingScope scope(*this);
        ClearFields();
    }
    ResetRecord();
    letEventsRun();
    changed_ = false;
    tabMain_->setTab(kListTab);
}

// ---- tab rules ----

void ListScreenFrame::mainTabBeforeClick(int oldTab, int newTab, bool& cancel) {
    try {
        if (oldTab == kDetailsTab && newTab != kDetailsTab) {
            cancel = !NothingUnsaved();
            return;
        }
        // The frame's own move to the Details tab while it loads a record.
        if (oldTab != kListTab || newTab != kDetailsTab || loadBusy_)
            return;
        EnteringDetailsTab();
        if (mode_ == kModeNew)
            return;
        if (listHasSelection()) {
            LoadRecord(listKey(listRow()), false, values_.tabSwitchRereads);
            return;
        }
        cancel = true;
        if (!listHasRows())
            return;
        if (values_.multiSelect && flxList_->selectedRows() > 1 && !values_.manySelectedMessage.isEmpty())
            MsgBox(values_.manySelectedMessage, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        else
            MsgBox(values_.noSelectionTabMessage, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void ListScreenFrame::detailsTabBeforeClick(int oldTab, int newTab, bool& cancel) {
    Q_UNUSED(oldTab)
    Q_UNUSED(cancel)
    try {
        if (mode_ == kModeShown && !detailsTabLoaded(newTab))
            fillAndMarkDetailsTab(newTab);
        DetailsTabShowing(newTab);
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

// ---- the list tab ----

bool ListScreenFrame::listHasRows() const { return flxList_->rows() >= 2; }
bool ListScreenFrame::listHasSelection() const { return listRow() >= 1; }
QString ListScreenFrame::listKey(int row) const { return flxList_->textMatrix(row, values_.keyColumn); }

int ListScreenFrame::listRow() const {
    if (!listHasRows())
        return -1;
    if (values_.multiSelect)
        return flxList_->selectedRows() == 1 ? flxList_->selectedRow(0) : -1;
    return flxList_->row() >= 1 ? flxList_->row() : -1;
}

QString ListScreenFrame::layoutValue(const QString& key) const { return ReadIni(values_.layoutKey, key, gUserIni); }

QStringList ListScreenFrame::FilterCriteria() const {
    QStringList criteria;
    const bool useFilter = !values_.filterSection.isEmpty() &&
                           ReadIni(values_.filterSection, kUseFilterKey, gUserIni) == QLatin1String("1");
    for (const QString& key : values_.filterKeys)
        criteria << (useFilter ? ReadIni(values_.filterSection, key, gUserIni) : QString());
    return criteria;
}

QString ListScreenFrame::FilterCaption() const {
    QString text;
    if (!values_.filterSection.isEmpty() &&
        ReadIni(values_.filterSection, kUseFilterKey, gUserIni) == QLatin1String("1"))
        for (const ListFilterCaption& part : values_.filterCaptions) {
            const QString value = ReadIni(values_.filterSection, part.key, gUserIni);
            if (!value.isEmpty())
                text += part.label + value + QStringLiteral("; ");
        }
    if (text.isEmpty())
        return kFilterNone;
    if (text.endsWith(QLatin1String("; ")))
        text.chop(2);
    return text;
}

void ListScreenFrame::ShowFilterCaption() { sbList_->setPanelText(QStringLiteral("filter"), FilterCaption()); }

void ListScreenFrame::FormatList() {
    // The numbering column is fixed and shown; the key columns after it are
    // hidden.
    FormatListGrid(*flxList_, values_.hiddenColumns, values_.numberRows ? 1 : 0, values_.numberRows,
                   layoutValue(kColumnNamesKey), layoutValue(kFrozenColumnsKey));
}

void ListScreenFrame::FillList() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    currentKey_.clear();
    // Nothing of the last fill stands while this one runs, or after it fails.
    for (const QString& panel : {QStringLiteral("status"), QStringLiteral("rows")})
        if (sbList_->keys().contains(panel))
            sbList_->setPanelText(panel, QString());
    FillStarting();
    try {
        ListQuery query;
        query.criteria = FilterCriteria();
        query.sortOrder = layoutValue(kSortOrderKey);
        QString columns = layoutValue(kColumnsKey);
        if (columns.isEmpty()) {
            WriteIni(values_.layoutKey, kColumnsKey, values_.defaultColumns, gUserIni);
            WriteIni(values_.layoutKey, kColumnNamesKey, values_.defaultColumnNames, gUserIni);
            columns = values_.defaultColumns;
        }
        query.select = ColumnListOf(columns);

        FormatList();
        // The rows come as texts; what each chosen column holds is the
        // list's catalogue's to say, read once for the window's life.
        if (!columnTypes_)
            columnTypes_ = ReadListColumnTypes(ListScreenTable(values_.chooserScreen));
        flxList_->setColumnTypes(ChosenColumnTypes(*columnTypes_, query.select),
                                 int(ParseFormatString(values_.hiddenColumns).size()));
        {
            LoadingScope scope(*this);
            ClearFields();
        }
        ResetRecord();
        mode_ = kModeNone;
        changed_ = false;

        WaitCursor busy;
        listCut_ = false;
        letEventsRun();
        const TextCollection rows = FetchListRows(query);
        listCut_ = rows.reachedLimit();
        {
            // One redraw for the whole fill, however many rows it brings.
            flxList_->setRedraw(false);
            struct Redraw {
                DataGrid* grid;
                ~Redraw() { grid->setRedraw(true); }
            } redraw{flxList_};
            flxList_->addItems(rows);
            if (!values_.rowStateColors.isEmpty() && rows.Count() > 0) {
                std::vector<int> states;
                states.reserve(size_t(rows.Count()));
                for (int r = 1; r < flxList_->rows(); ++r)
                    states.push_back(ListRowState(r));
                flxList_->setRowStates(1, states);
            }
            if (rows.Count() > 0)
                fitColumns();
            NumberListRows();
            // The user's widths, or, while there are none, the contents'
            // (already fitted when rows came).
            if (values_.storeColumnWidths && !LoadGridColumnWidths(*flxList_, values_.formName) && rows.Count() == 0)
                fitColumns();
            if (values_.fitRowHeights && flxList_->cols() > 0) {
                flxList_->setAutoSizeMode(DataGrid::AutoSizeMode::RowHeight);
                flxList_->autoSize(0, flxList_->cols() - 1, kFitTwips);
                flxList_->setAutoSizeMode(DataGrid::AutoSizeMode::ColWidth);
            }
        }
        if (values_.rowLimitNotice && listCut_)
            sbList_->setPanelText(QStringLiteral("rows"), QStringLiteral("Maximum record count of ") +
                                                              QString::number(gMaxRowCount) +
                                                              QStringLiteral(" exceeded."));
        else
            sbList_->setPanelText(QStringLiteral("rows"),
                                  QString::number(flxList_->rows() - 1) + QStringLiteral(" records"));
        if (listHasRows())
            flxList_->setRow(1);
        UpdateListSelection();
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        letEventsRun();
        UpdateListSelection();
        ShowError(ErrorText(e));
    }
}

void ListScreenFrame::fitColumns() {
    if (flxList_->cols() > 0)
        flxList_->autoSize(0, flxList_->cols() - 1, kFitTwips);
}

void ListScreenFrame::BringPageForwardOnFocus(DataGrid* grid, int page) {
    connect(grid, &DataGrid::gotFocus, this, [this, page] {
        RunGuarded([this, page] {
            if (tabMain_->tab() != kDetailsTab)
                tabMain_->setTab(kDetailsTab);
            if (tabMain_->tab() == kDetailsTab && tabDetails_ && tabDetails_->tab() != page)
                tabDetails_->setTab(page);
        });
    });
}

namespace {

// Watches a field for the focus and runs a step when it comes.
class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* field, std::function<void()> step) : QObject(field), step_(std::move(step)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            RunGuarded(step_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> step_;
};

} // namespace

void ListScreenFrame::BringDetailsForwardOnFocus(QWidget* field) {
    new FocusWatch(field, [this] {
        if (tabMain_->tab() != kDetailsTab)
            tabMain_->setTab(kDetailsTab);
    });
}

void ListScreenFrame::KeepDetailsGridWidths(DataGrid* grid) {
    connect(grid, &DataGrid::afterUserResize, this, [this, grid](int row, int col) {
        if (row >= 0)
            return;
        // A width that cannot be kept is lost silently: the grid works on.
        WriteIni(values_.sizeSection, grid->objectName() + QLatin1Char('_') + QString::number(col),
                 QString::number(grid->colWidth(col)), gUserIni);
    });
}

void ListScreenFrame::ApplyDetailsGridWidths(DataGrid& grid) const {
    for (int col = 0; col < grid.cols(); ++col) {
        bool ok = false;
        const int twips =
            ReadIni(values_.sizeSection, grid.objectName() + QLatin1Char('_') + QString::number(col), gUserIni)
                .trimmed()
                .toInt(&ok);
        if (ok && twips >= 0)
            grid.setColWidth(col, twips);
    }
}

void ListScreenFrame::NumberListRows() {
    if (values_.numberRows)
        flxList_->numberRows(0);
}

void ListScreenFrame::ResizeListColumns() {
    if (MsgBox(QStringLiteral("Do you want to resize the columns to a default size?"), MsgButtons::YesNo,
               MsgIcon::Question, QStringLiteral("Resize Columns?"), MsgResult::No) != MsgResult::Yes)
        return;
    for (int c = 0; c < flxList_->cols(); ++c)
        flxList_->setColWidth(c, 1000);
}

QStringList ListScreenFrame::listColumnNames() const {
    QStringList names;
    // The hidden leading columns first (the key), then the user's columns.
    for (const QString& name : ColumnListOf(values_.hiddenColumns).split(QLatin1Char('|')))
        names << name.trimmed().toUpper();
    const QString chosen = ColumnListOf(layoutValue(kColumnsKey));
    if (!chosen.trimmed().isEmpty())
        for (const QString& name : chosen.split(QLatin1Char(',')))
            names << name.trimmed().toUpper();
    return names;
}

void ListScreenFrame::InsertListRow(const QHash<QString, QString>& cellsByName) {
    QHash<QString, QString> cells;
    for (auto it = cellsByName.cbegin(); it != cellsByName.cend(); ++it)
        cells.insert(it.key().toUpper(), it.value());
    QStringList row;
    for (const QString& name : listColumnNames())
        row << cells.value(name);
    flxList_->addItem(row.join(QLatin1Char('\t')), 1);
    flxList_->setRow(1);
    if (!flxList_->rowIsVisible(1))
        flxList_->setTopRow(1);
    if (flxList_->cols() <= 0)
        return;
    if (values_.fitRowHeights) {
        // The user's column widths stay; the new row's height fits its text.
        flxList_->setAutoSizeMode(DataGrid::AutoSizeMode::RowHeight);
        flxList_->autoSize(0, flxList_->cols() - 1, kFitTwips);
        flxList_->setAutoSizeMode(DataGrid::AutoSizeMode::ColWidth);
    } else {
        flxList_->autoSize(0, flxList_->cols() - 1, kFitTwips);
    }
}

void ListScreenFrame::AppendListRows(const TextCollection& rows) {
    for (const QString& row : rows)
        flxList_->addItem(row);
    if (!listHasRows())
        return;
    flxList_->setRow(flxList_->rows() - 1);
    if (!flxList_->rowIsVisible(1))
        flxList_->setTopRow(1);
}

int ListScreenFrame::ListRowOf(const QString& key) const {
    if (listHasSelection() && listKey(listRow()) == key)
        return listRow();
    return flxList_->findRow(key, 1, values_.keyColumn, true, true);
}

void ListScreenFrame::WriteListCells(int row, const QHash<QString, QString>& cellsByName) {
    if (row < 1 || row >= flxList_->rows())
        return;
    QHash<QString, QString> cells;
    for (auto it = cellsByName.cbegin(); it != cellsByName.cend(); ++it)
        cells.insert(it.key().toUpper(), it.value());
    const QStringList names = listColumnNames();
    for (int col = 0; col < names.size() && col < flxList_->cols(); ++col)
        if (cells.contains(names.at(col)))
            flxList_->setTextMatrix(row, col, cells.value(names.at(col)));
}

void ListScreenFrame::UpdateListSelection() {
    const bool selected = listHasSelection();
    for (const QString& key : std::as_const(values_.listSelectionButtons))
        toolbars_[kListTab]->setButtonEnabled(key, selected);
    const bool any = listHasRows() && flxList_->selectedRows() > 0;
    for (const QString& key : std::as_const(values_.listAnySelectionButtons))
        toolbars_[kListTab]->setButtonEnabled(key, any);
    ListSelectionChanged(selected);
}

void ListScreenFrame::listDoubleClick() {
    if (listHasSelection())
        LoadRecord(listKey(listRow()), false);
}

void ListScreenFrame::listMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::RightButton)
        return;
    // Only over a data row that is itself selected: not the heading, not
    // below the rows, not a row beside the selection.
    const int row = flxList_->mouseRow();
    if (row < 1 || row >= flxList_->rows() || !flxList_->isSelected(row))
        return;
    ListContextMenu(flxList_->mapToGlobal(QPoint(x, y)));
}

void ListScreenFrame::listGotFocus() {
    if (tabMain_->tab() != kListTab)
        tabMain_->setTab(kListTab);
}

} // namespace tandrel
