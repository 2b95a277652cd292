#include "frmNote.h"

#include "equipment/clsNote.h"

#include "common/clsTandrel.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modWindows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kDesignCaption = QStringLiteral("Note");

// What each kind makes of the dialog. A kind not listed keeps the design
// caption and has no record.
struct KindSetup {
    int kind;
    const char* caption;
    int maxLength; // 0: no limit
};

// Problems, solutions and solution categories are one-text records of a
// class code of at most 255 characters. Their record classes come with the
// class code work: until then these kinds open with their captions, but have
// no record, so OK stores nothing.
constexpr KindSetup kKinds[] = {
    {frmNote::kNote, "Note", 0},
    {frmNote::kClassCodeProblem, "Class Code Problem", 255},
    {frmNote::kClassCodeSolution, "Class Code Solution", 255},
    {frmNote::kClassCodeSolutionCategory, "Class Code Solution Category", 255},
};

const KindSetup* setupOf(int kind) {
    for (const KindSetup& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

frmNote::frmNote(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNote"));
    setWindowTitle(kDesignCaption);
    setWindowIcon(ImageList1().icon(QStringLiteral("leaf")));
    setModal(true);
    resize(420, 260);

    txtNote_ = new QPlainTextEdit(this);
    txtNote_->setObjectName(QStringLiteral("txtNote"));
    // Tab moves on to the buttons rather than into the text.
    txtNote_->setTabChangesFocus(true);
    txtNote_->installEventFilter(this);
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setEnabled(false);
    cmdCancel_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the text starts a new line; it presses no button.
    for (QPushButton* button : {cmdOK_, cmdCancel_})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtNote_);
    layout->addLayout(buttons);

    connect(cmdOK_, &QPushButton::clicked, this, &frmNote::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmNote::cmdCancel_Click);
    connect(txtNote_, &QPlainTextEdit::textChanged, this, &frmNote::txtNote_Change);
}

frmNote::~frmNote() = default;

bool frmNote::Display(int sFormType, const QVariant& sID, const QVariant& sEquipmentID, const QVariant& sClassCodeID,
                      [[maybe_unused]] qint16 sSolutionCategoryID, const QString& sWorkReqNo) {
    // Each call starts afresh: a new record, an empty text, OK disabled.
    result_ = false;
    kind_ = sFormType;
    mode_ = Mode::None;
    note_.reset();
    loading_ = true;
    txtNote_->clear();
    loading_ = false;
    cmdOK_->setEnabled(false);

    const KindSetup* setup = setupOf(kind_);
    setWindowTitle(setup ? QLatin1String(setup->caption) : kDesignCaption);
    maxLength_ = setup ? setup->maxLength : 0;

    // sSolutionCategoryID belongs to a class code solution (kind 3), whose
    // record comes with the class code work.
    if (kind_ == kNote) {
        note_ = gFacade ? gFacade->getNote() : std::make_unique<clsNote>();
        if (sID.isValid()) {
            loading_ = true;
            mode_ = Mode::Edit;
            note_->NoteID = sID.toInt();
            if (note_->Load())
                txtNote_->setPlainText(note_->Description);
            loading_ = false;
        } else if (sEquipmentID.isValid()) {
            mode_ = Mode::New;
            note_->EquipmentID = sEquipmentID.toString();
        } else if (!sClassCodeID.isValid()) {
            mode_ = Mode::New;
            note_->WorkReqNo = sWorkReqNo;
        } else {
            mode_ = Mode::New;
            note_->ClassCodeID = sClassCodeID.toString();
        }
    }

    txtNote_->setFocus();
    exec();
    return result_;
}

void frmNote::cmdOK_Click() {
    bool stored = false;
    if (note_) {
        note_->Description = txtNote_->toPlainText();
        if (mode_ == Mode::New)
            stored = note_->Add();
        else if (mode_ == Mode::Edit)
            stored = note_->Save();
    }
    result_ = stored;
    if (!stored)
        return;
    // A second OK would save what was added, not add it again.
    mode_ = Mode::Edit;
    cmdOK_->setEnabled(false);
    accept();
}

void frmNote::cmdCancel_Click() {
    result_ = false;
    reject();
}

void frmNote::txtNote_Change() {
    if (maxLength_ > 0 && txtNote_->document()->characterCount() - 1 > maxLength_) {
        // Cut what goes past the limit; the cut comes back here as a change
        // of its own.
        QTextCursor cut(txtNote_->document());
        cut.setPosition(maxLength_);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        return;
    }
    if (!loading_)
        cmdOK_->setEnabled(true);
}

bool frmNote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNote_ && event->type() == QEvent::FocusIn)
        SelectAllText(txtNote_);
    return QDialog::eventFilter(watched, event);
}

} // namespace tandrel
