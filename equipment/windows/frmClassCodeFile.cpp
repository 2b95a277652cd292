#include "frmClassCodeFile.h"

#include "common/clsTandrel.h"
#include "common/FlagScope.h"
#include "common/Globals.h"
#include "common/modGeneral.h"
#include "common/TandrelError.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/StateTimer.h"

#include <exception>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kNew = QStringLiteral("new");
const QString kSave = QStringLiteral("save");
const QString kDelete = QStringLiteral("delete");
const QString kRefresh = QStringLiteral("refresh");
const QString kPrevious = QStringLiteral("previous");
const QString kNext = QStringLiteral("next");

const QChar kTab = QLatin1Char('\t');

void letEventsRun() { QCoreApplication::processEvents(); }

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

// The class code and the file name of a document row; false for a row
// without both TABs.
bool splitRow(const QString& row, QString* classCode, QString* fileName) {
    const qsizetype first = row.indexOf(kTab);
    const qsizetype second = first < 0 ? -1 : row.indexOf(kTab, first + 1);
    if (second < 0)
        return false;
    *classCode = row.left(first);
    *fileName = row.mid(first + 1, second - first - 1);
    return true;
}

} // namespace

frmClassCodeFile::frmClassCodeFile(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmClassCodeFile"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    fraToolbar_ = new QFrame(this);
    fraToolbar_->setObjectName(QStringLiteral("fraToolbar"));
    fraToolbar_->setFrameShape(QFrame::StyledPanel);
    tlbParts_ = new KeyedToolBar(fraToolbar_);
    tlbParts_->setObjectName(QStringLiteral("tlbParts"));
    const struct {
        const QString& key;
        const char* caption;
        const char* tip;
    } buttons[] = {{kNew, "F2", "New"},
                   {kSave, "F3", "Save"},
                   {kDelete, "F4", "Delete"},
                   {kRefresh, "F6", "Refresh"},
                   {kPrevious, "F10", "Previous Record"},
                   {kNext, "F11", "Next Record"}};
    for (const auto& b : buttons)
        tlbParts_->addButton({b.key, QLatin1String(b.caption), QLatin1String(b.tip)});
    tlbParts_->attachImages(imgMain());
    auto* top = new QHBoxLayout(fraToolbar_);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(tlbParts_);

    fraFields_ = new QFrame(this);
    fraFields_->setObjectName(QStringLiteral("fraFields"));
    fraFields_->setFrameShape(QFrame::StyledPanel);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, fraFields_);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto field = [this](const char* name) {
        auto* f = new FieldEdit(fraFields_);
        f->setObjectName(QLatin1String(name));
        f->setMinimumWidth(320);
        return f;
    };
    lblClassCodeID_ = label("lblClassCodeID", QStringLiteral("Class Code ID:"));
    txtClassCodeID_ = field("txtClassCodeID");
    txtClassCodeID_->setLocked(true);
    ApplyLockedLook(*txtClassCodeID_, true);
    lblFilename_ = label("lblFilename", QStringLiteral("Filename:"));
    txtFilename_ = field("txtFilename");
    txtFilename_->setLocked(true);
    cmdBrowse_ = new QPushButton(QStringLiteral("..."), fraFields_);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse_->setAutoDefault(false);
    cmdBrowse_->setFixedWidth(32);
    lblDescription_ = label("lblDescription", QStringLiteral("Description:"));
    txtDescription_ = field("txtDescription");
    // The most the store keeps.
    txtDescription_->setMaxLength(255);
    lblClassCodeID_->setBuddy(txtClassCodeID_);
    lblFilename_->setBuddy(txtFilename_);
    lblDescription_->setBuddy(txtDescription_);

    auto* grid = new QGridLayout(fraFields_);
    grid->addWidget(lblClassCodeID_, 0, 0);
    grid->addWidget(txtClassCodeID_, 0, 1);
    grid->addWidget(lblFilename_, 1, 0);
    grid->addWidget(txtFilename_, 1, 1);
    grid->addWidget(cmdBrowse_, 1, 2);
    grid->addWidget(lblDescription_, 2, 0);
    grid->addWidget(txtDescription_, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraToolbar_);
    layout->addWidget(fraFields_);
    // A single border: the dialog keeps the size its contents give it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtClassCodeID_, txtFilename_);
    setTabOrder(txtFilename_, cmdBrowse_);
    setTabOrder(cmdBrowse_, txtDescription_);

    connect(tlbParts_, &KeyedToolBar::buttonClick, this, &frmClassCodeFile::RunFileCommand);
    connect(cmdBrowse_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdBrowse_Click(); }); });
    connect(txtFilename_, &FieldEdit::changed, this, &frmClassCodeFile::MarkChanged);
    connect(txtDescription_, &FieldEdit::changed, this, &frmClassCodeFile::MarkChanged);
    txtFilename_->installEventFilter(this);
    txtDescription_->installEventFilter(this);

    // Each key presses its button, so it acts only while the button is
    // enabled.
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setKeys({
        {Qt::Key_F2, tlbParts_->button(kNew)},
        {Qt::Key_F3, tlbParts_->button(kSave)},
        {Qt::Key_F4, tlbParts_->button(kDelete)},
        {Qt::Key_F6, tlbParts_->button(kRefresh)},
        {Qt::Key_F10, tlbParts_->button(kPrevious)},
        {Qt::Key_F11, tlbParts_->button(kNext)},
    });

    const auto button = [this](const QString& key) -> QPointer<QWidget> { return tlbParts_->button(key); };
    tmrPartsUsed_ = new StateTimer(this, QStringLiteral("tmrPartsUsed"), 250);
    tmrPartsUsed_->setModeRules({
        ModeRule{{txtDescription_, cmdBrowse_}, {{kModeNone, kDisable}, {kModeNew, kEnable}, {kModeShown, kDisable}}},
        ModeRule{{button(kSave)}, {{kModeNone, kDisable}, {kModeNew, kDisable}, {kModeShown, kDisable}}},
        ModeRule{{button(kDelete), button(kRefresh)},
                 {{kModeNone, kDisable}, {kModeNew, kDisable}, {kModeShown, kEnable}}},
        ModeRule{{button(kPrevious), button(kNext)},
                 {{kModeNone, kEnable}, {kModeNew, kEnable}, {kModeShown, kEnable}}},
    });
    tmrPartsUsed_->setChangedRules({
        ChangedRule{{button(kSave)}, kEnable, kDisable, {}},
        ChangedRule{{button(kNew)}, kDisable, kEnable, {}},
    });
    tmrPartsUsed_->setSource([this] { return int(mode_); }, [this] { return changed_; });
}

frmClassCodeFile::~frmClassCodeFile() = default;

// ---- opening ----

void frmClassCodeFile::Display(const QString& classCode, const QString& fileName) {
    try {
        setWindowIcon(ImageList1().icon(QStringLiteral("classcode")));
        classCode_ = classCode;
        changed_ = false;
        tmrPartsUsed_->reset(-2, false);
        const clsTandrel local;
        const clsTandrel& facade = gFacade ? *gFacade : local;
        documents_ = facade.getClassCodeFileList(classCode, {}, true).items();
        if (!fileName.isEmpty())
            LoadFile(classCode, fileName);
        else
            NewRecord();
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e));
    }
    tmrPartsUsed_->start();
    exec();
    tmrPartsUsed_->stop();
}

// ---- showing a document ----

void frmClassCodeFile::LoadFile(const QString& classCode, const QString& fileName) {
    ClearFields();
    mode_ = kModeNone;
    letEventsRun();
    // A record of its own for every load: what an earlier one held stays
    // with it.
    current_ = std::make_unique<clsClassCodeFile>();
    if (current_->Load(classCode, fileName, true)) {
        ShowRecord(*current_);
        mode_ = kModeShown;
        changed_ = false;
    }
}

void frmClassCodeFile::ShowRecord(const clsClassCodeFile& record) {
    txtClassCodeID_->setText(record.ClassCodeID);
    txtFilename_->setText(record.Filename);
    txtDescription_->setText(record.Description);
    FindFileIndex(record.Filename);
}

void frmClassCodeFile::FindFileIndex(const QString& fileName) {
    position_ = 0;
    for (int i = 0; i < documents_.size(); ++i) {
        QString code, name;
        if (!splitRow(documents_.at(i), &code, &name))
            continue;
        if (name.toUpper() == fileName.toUpper()) {
            position_ = i + 1;
            return;
        }
    }
}

void frmClassCodeFile::ClearFields() {
    FlagScope loading(loading_);
    txtClassCodeID_->clear();
    txtFilename_->clear();
    txtDescription_->clear();
}

void frmClassCodeFile::MarkChanged() {
    if (!loading_ && mode_ == kModeNew)
        changed_ = true;
}

// ---- commands ----

void frmClassCodeFile::RunFileCommand(const QString& key) {
    try {
        if (key == kNew)
            NewRecord();
        else if (key == kSave)
            SaveRecord();
        else if (key == kDelete)
            DeleteRecord();
        else if (key == kRefresh)
            RefreshRecord();
        else if (key == kPrevious)
            MoveToFile(-1);
        else if (key == kNext)
            MoveToFile(1);
    } catch (const std::exception& e) {
        showError(e);
    }
}

MsgResult frmClassCodeFile::ConfirmDiscardChanges() {
    if (!changed_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  Do you wish to continue without saving your "
                                 "changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void frmClassCodeFile::NewRecord() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    position_ = -1;
    ClearFields();
    mode_ = kModeNew;
    changed_ = false;
    letEventsRun();
    txtClassCodeID_->setText(classCode_);
    // While the dialog is being opened it cannot take the focus yet.
    if (isVisible())
        txtFilename_->setFocus();
}

void frmClassCodeFile::cmdBrowse_Click() {
    if (mode_ != kModeNew)
        return;
    const std::optional<QString> chosen = PromptService::instance().openFile(
        QStringLiteral("Select File"), QStringLiteral("All files (*.*)|*.*"), gFilesFolder);
    if (!chosen)
        return;
    txtFilename_->setText(*chosen);
    txtDescription_->setText(GetFileName(*chosen));
}

bool frmClassCodeFile::SaveRecord() {
    if (!changed_ || mode_ != kModeNew)
        return true;
    WaitCursor busy;
    return AddRecord();
}

bool frmClassCodeFile::AddRecord() {
    current_ = std::make_unique<clsClassCodeFile>();
    clsClassCodeFile& record = *current_;
    const QString path = txtFilename_->text();
    record.ClassCodeID = txtClassCodeID_->text();
    record.Filename = GetFileName(path);
    record.FilePath = GetParentFolderName(path);
    if (!record.FilePath.endsWith(QLatin1Char('/')))
        record.FilePath += QLatin1Char('/');
    record.Description = txtDescription_->text();
    const QFileInfo file(record.FilePath + record.Filename);
    if (!record.Filename.isEmpty() && file.isFile() && file.size() == 0) {
        MsgBox(QStringLiteral("The file specified does not contain any information.  Please select another file."),
               MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    if (!record.Add(true))
        return false;
    mode_ = kModeShown;
    documents_ << record.ClassCodeID + kTab + record.Filename + kTab + record.Description;
    ShowRecord(record);
    changed_ = false;
    return true;
}

void frmClassCodeFile::DeleteRecord() {
    if (mode_ != kModeShown || !current_)
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to delete the current record?"), MsgButtons::YesNo, MsgIcon::None,
               QStringLiteral("Delete Class Code File")) != MsgResult::Yes)
        return;
    if (!current_->Delete(true))
        return;
    ClearFields();
    mode_ = kModeNone;
    changed_ = false;
    letEventsRun();
    // The position stays where the document stood: Next then shows the one
    // that followed it, Previous the one before.
    const QString key = current_->ClassCodeID + kTab + current_->Filename;
    for (int i = 0; i < documents_.size(); ++i) {
        QString code, name;
        if (splitRow(documents_.at(i), &code, &name) && code + kTab + name == key) {
            documents_.removeAt(i);
            break;
        }
    }
}

void frmClassCodeFile::RefreshRecord() {
    if (mode_ != kModeShown || !current_)
        return;
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    const QString code = current_->ClassCodeID;
    const QString name = current_->Filename;
    LoadFile(code, name);
}

void frmClassCodeFile::MoveToFile(int step) {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    if (documents_.isEmpty()) {
        MsgBox(QStringLiteral("There are no files assigned to this class code."));
        return;
    }
    const int count = int(documents_.size());
    if (position_ == -1) {
        position_ = 1;
    } else if (step > 0 && position_ < count) {
        position_ += 1;
    } else if (step < 0 && position_ >= 2) {
        position_ -= 1;
    } else if (mode_ != kModeNone) {
        MsgBox(step > 0 ? QStringLiteral("You are currently at the last record.")
                        : QStringLiteral("You are currently at the first record."));
        return;
    }
    // With no document shown the position may lie outside the list (its last
    // row was deleted, or the deleted document's name was not in it): the
    // nearest row is taken.
    position_ = qBound(1, position_, count);
    QString code, name;
    if (!splitRow(documents_.at(position_ - 1), &code, &name))
        return;
    LoadFile(code, name);
}

// ---- closing and the fields' focus ----

void frmClassCodeFile::reject() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    QDialog::reject();
}

bool frmClassCodeFile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == txtFilename_ || watched == txtDescription_)) {
        auto* field = static_cast<QWidget*>(watched);
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, field, [field] { SelectAllText(field); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tandrel
