#include "frmNote.h"

#include "equipment/clsClassCodeProblem.h"
#include "equipment/clsClassCodeSolution.h"
#include "equipment/clsClassCodeSolutionCat.h"
#include "equipment/clsNote.h"

#include "common/clsTandrel.h"
#include "common/PromptService.h"
#include "common/TextCollection.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tandrel {

namespace {

constexpr int kNoteFitTwips = 50;

const QString kDesignCaption = QStringLiteral("Note");

// What each kind makes of the dialog. A kind not listed keeps the design
// caption and has no record.
struct KindSetup {
    int kind;
    const char* caption;
    int maxLength; // 0: no limit
};

// Problems, solutions and solution categories are one-text records of a
// class code of at most 255 characters.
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

struct frmNote::OneText {
    virtual ~OneText() = default;
    virtual QString& description() = 0;
    virtual bool Add() = 0;
    virtual bool Save() = 0;
    virtual bool Load() = 0;
};

template <class Record> struct frmNote::Held : frmNote::OneText {
    explicit Held(std::unique_ptr<Record> held) : record(std::move(held)) {}
    QString& description() override { return record->Description; }
    bool Add() override { return record->Add(); }
    bool Save() override { return record->Save(); }
    bool Load() override { return record->Load(); }
    std::unique_ptr<Record> record;
};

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
    connect(txtNote_->document(), &QTextDocument::contentsChange, this, &frmNote::txtNote_ContentsChange);
    connect(txtNote_, &QPlainTextEdit::textChanged, this, &frmNote::txtNote_Change);
}

frmNote::~frmNote() = default;

bool frmNote::Display(int sFormType, const QVariant& sID, const QVariant& sEquipmentID, const QVariant& sClassCodeID,
                      qint16 sSolutionCategoryID, const QString& sWorkReqNo) {
    // Each call starts afresh: a new record, an empty text, OK disabled.
    result_ = false;
    kind_ = sFormType;
    mode_ = Mode::None;
    record_.reset();
    loading_ = true;
    txtNote_->clear();
    loading_ = false;
    cmdOK_->setEnabled(false);

    const KindSetup* setup = setupOf(kind_);
    setWindowTitle(setup ? QLatin1String(setup->caption) : kDesignCaption);
    maxLength_ = setup ? setup->maxLength : 0;

    // Each kind's record with its key (to edit) or its owner (to add).
    const bool edit = sID.isValid();
    const bool ofClassCode = sClassCodeID.isValid();
    switch (kind_) {
    case kNote: {
        std::unique_ptr<clsNote> note = gFacade ? gFacade->getNote() : std::make_unique<clsNote>();
        if (edit) {
            note->NoteID = sID.toInt();
        } else if (sEquipmentID.isValid()) {
            mode_ = Mode::New;
            note->EquipmentID = sEquipmentID.toString();
        } else if (!ofClassCode) {
            mode_ = Mode::New;
            note->WorkReqNo = sWorkReqNo;
        } else {
            mode_ = Mode::New;
            note->ClassCodeID = sClassCodeID.toString();
        }
        record_ = std::make_unique<Held<clsNote>>(std::move(note));
        break;
    }
    case kClassCodeProblem: {
        auto problem = std::make_unique<clsClassCodeProblem>();
        if (edit) {
            problem->ClassCodeProblemID = sID.toInt();
        } else if (ofClassCode) {
            mode_ = Mode::New;
            problem->ClassCodeID = sClassCodeID.toString();
        }
        record_ = std::make_unique<Held<clsClassCodeProblem>>(std::move(problem));
        break;
    }
    case kClassCodeSolution: {
        auto solution = std::make_unique<clsClassCodeSolution>();
        if (edit) {
            solution->ClassCodeSolutionID = sID.toInt();
            solution->SolutionCategoryid = sSolutionCategoryID;
        } else if (ofClassCode) {
            mode_ = Mode::New;
            solution->SolutionCategoryid = sSolutionCategoryID;
            solution->ClassCodeID = sClassCodeID.toString();
        }
        record_ = std::make_unique<Held<clsClassCodeSolution>>(std::move(solution));
        break;
    }
    case kClassCodeSolutionCategory: {
        auto category = std::make_unique<clsClassCodeSolutionCat>();
        if (edit) {
            category->SolutionCategoryid = qint16(sID.toInt());
            // Without it the load takes the category's own.
            if (ofClassCode)
                category->ClassCodeID = sClassCodeID.toString();
        } else if (ofClassCode) {
            mode_ = Mode::New;
            category->ClassCodeID = sClassCodeID.toString();
        }
        record_ = std::make_unique<Held<clsClassCodeSolutionCat>>(std::move(category));
        break;
    }
    default:
        break;
    }
    if (record_ && edit) {
        loading_ = true;
        mode_ = Mode::Edit;
        if (record_->Load())
            txtNote_->setPlainText(record_->description());
        loading_ = false;
    }

    txtNote_->setFocus();
    exec();
    return result_;
}

void frmNote::cmdOK_Click() {
    bool stored = false;
    if (record_) {
        record_->description() = txtNote_->toPlainText();
        if (mode_ == Mode::New)
            stored = record_->Add();
        else if (mode_ == Mode::Edit)
            stored = record_->Save();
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

void frmNote::txtNote_ContentsChange(int position, [[maybe_unused]] int charsRemoved, int charsAdded) {
    lastChangeEnd_ = position + charsAdded;
    lastChangeAdded_ = charsAdded;
}

void frmNote::txtNote_Change() {
    const int length = txtNote_->document()->characterCount() - 1;
    if (maxLength_ > 0 && length > maxLength_) {
        // What goes past the limit is left out of what was just typed or
        // pasted, from its end, so that the text that stood there stays
        // whole. The cut comes back here as a change of its own.
        const int over = length - maxLength_;
        const int end = qMin(lastChangeEnd_, length);
        const int fromChange = qBound(0, qMin(over, lastChangeAdded_), end);
        QTextCursor cut(txtNote_->document());
        if (fromChange == over) {
            cut.setPosition(end - over);
            cut.setPosition(end, QTextCursor::KeepAnchor);
        } else {
            cut.setPosition(maxLength_);
            cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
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

// ---- the notes grid of an owner's screen ----

void FormatNotesGrid(DataGrid& g) {
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(QStringLiteral("Note ID|<Date|<Created By|<Description|Update Date"));
    g.setColHidden(0, true);
    g.setColHidden(4, true);
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    g.autoSize(0, g.cols() - 1, kNoteFitTwips);
}

void FillNotesGrid(DataGrid& g, const TextCollection& notes, const QString& windowName) {
    if (notes.Count() > 0) {
        g.addItems(notes);
        g.autoSize(0, g.cols() - 1, kNoteFitTwips);
    }
    if (!LoadGridColumnWidths(g, windowName))
        g.autoSize(0, g.cols() - 1, kNoteFitTwips);
    g.setAutoSizeMode(DataGrid::AutoSizeMode::RowHeight);
    g.autoSize(0, g.cols() - 1, kNoteFitTwips);
    g.setAutoSizeMode(DataGrid::AutoSizeMode::ColWidth);
}

bool DeleteNoteOfRow(const DataGrid& grid, int row) {
    if (row < grid.fixedRows() || row >= grid.rows())
        return false;
    if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
        MsgBox(QStringLiteral("Delete Note ") + grid.textMatrix(row, 3) + QLatin1Char('?'), MsgButtons::YesNoCancel,
               MsgIcon::Question, kProgramFileTitle, MsgResult::No) != MsgResult::Yes)
        return false;
    WaitCursor busy;
    QCoreApplication::processEvents();
    std::unique_ptr<clsNote> note = gFacade->getNote();
    note->NoteID = grid.textMatrix(row, 0).toInt();
    note->LastUpdateDate = grid.textMatrix(row, 4);
    return note->Delete(true);
}

} // namespace tandrel
