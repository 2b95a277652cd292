#include "frmWeekHours.h"

#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/MonthView.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kSave = QStringLiteral("save");
const QString kRefresh = QStringLiteral("refresh");

// The columns: the row's key, its second field, then Sunday to Saturday.
constexpr int kKeyCol = 0;
constexpr int kNameCol = 1;
constexpr int kFirstDayCol = 2;
constexpr int kLastDayCol = 8;
constexpr int kDays = 7;

constexpr int kExtraTwips = 50;

const QString kDayFormat = QStringLiteral("##.#");

} // namespace

frmWeekHours::frmWeekHours(WeekHoursKind kind, QWidget* parent) : QDialog(parent), kind_(std::move(kind)) {
    setObjectName(kind_.formName);
    setWindowTitle(kind_.caption);
    setWindowIcon(kind_.iconKey.isEmpty() ? DefaultChildIcon() : ImageList1().icon(kind_.iconKey));
    setModal(true);

    tlbTimeSheet_ = new KeyedToolBar(this);
    tlbTimeSheet_->setObjectName(QStringLiteral("tlbTimeSheet"));
    tlbTimeSheet_->addButton({kSave, QStringLiteral("F3"), QStringLiteral("Save")});
    tlbTimeSheet_->addButton({kRefresh, QStringLiteral("F6"), QStringLiteral("Refresh")});
    tlbTimeSheet_->attachImages(imgMain());

    mvwTimeSheet_ = new MonthView(this);
    mvwTimeSheet_->setObjectName(QStringLiteral("mvwTimeSheet"));
    // Its weeks are the grid's weeks.
    mvwTimeSheet_->calendar()->setFirstDayOfWeek(Qt::Sunday);

    if (kind_.hasWeekLabel) {
        lblWeek_ = new QLabel(QStringLiteral("Week of 1/1/2000 to 1/7/2000"), this);
        lblWeek_->setObjectName(QStringLiteral("lblWeek"));
        lblWeek_->hide();
    }

    flxList_ = new DataGrid(this);
    flxList_->setObjectName(QStringLiteral("flxList"));
    flxList_->setEditable(true);
    flxList_->setMinimumSize(560, 260);

    pbTimeSheet_ = new QProgressBar(this);
    pbTimeSheet_->setObjectName(QStringLiteral("pbTimeSheet"));
    pbTimeSheet_->setTextVisible(false);

    sbTimesheet_ = new KeyedStatusBar(this);
    sbTimesheet_->setObjectName(QStringLiteral("sbTimesheet"));
    sbTimesheet_->setSimple(true);

    auto* right = new QVBoxLayout;
    if (lblWeek_)
        right->addWidget(lblWeek_);
    right->addWidget(flxList_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(mvwTimeSheet_, 0, Qt::AlignTop);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tlbTimeSheet_);
    layout->addLayout(body, 1);
    layout->addWidget(pbTimeSheet_);
    layout->addWidget(sbTimesheet_);

    connect(tlbTimeSheet_, &KeyedToolBar::buttonClick, this,
            [this](const QString& key) { RunGuarded([&] { DoWeekCommand(key); }); });
    connect(mvwTimeSheet_, &MonthView::beforeSelectionChange, this, &frmWeekHours::beforeDateChange);
    connect(flxList_, &DataGrid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col < kFirstDayCol)
            cancel = true;
    });
    connect(flxList_, &DataGrid::validateEdit, this, [this](int, int col, bool& cancel) {
        if (col >= kFirstDayCol && col <= kLastDayCol && !weekhours::IsDayHours(flxList_->editText()))
            cancel = true;
    });
    connect(flxList_, &DataGrid::afterEdit, this, [this](int row, int col) {
        if (col < kFirstDayCol || col > kLastDayCol)
            return;
        flxList_->setCellBackColor(row, col, row, col, kChangedColor);
        SetSaveEnabled(true);
    });

    // F3 and F6 are the window's whatever the state of their buttons; Save
    // with nothing changed does nothing.
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setKeys({
        {Qt::Key_F3, tlbTimeSheet_->button(kSave), [this] { RunGuarded([&] { DoWeekCommand(kSave); }); }, true},
        {Qt::Key_F6, tlbTimeSheet_->button(kRefresh), [this] { RunGuarded([&] { DoWeekCommand(kRefresh); }); }, true},
    });
}

bool frmWeekHours::saveEnabled() const { return tlbTimeSheet_->isButtonEnabled(kSave); }

void frmWeekHours::Display() {
    {
        // Today is shown by the steps below, not by a change of the date.
        displaying_ = true;
        mvwTimeSheet_->setToday();
        displaying_ = false;
    }
    mvwTimeSheet_->calendar()->setGridVisible(kind_.gridLines);
    QTextCharFormat today;
    if (kind_.todayMarked)
        today.setFontWeight(QFont::Bold);
    mvwTimeSheet_->calendar()->setDateTextFormat(QDate::currentDate(), today);
    pbTimeSheet_->setMinimum(0);
    pbTimeSheet_->setValue(0);
    RunGuarded([&] {
        FillWeekGrid(weekhours::DateText(mvwTimeSheet_->selectedDate()));
        HighlightDayColumn(mvwTimeSheet_->selectedDate());
    });
    SetSaveEnabled(false);
    exec();
}

void frmWeekHours::ResetWeekGrid() {
    flxList_->setRows(0);
    flxList_->setCols(0);
    flxList_->setFrozenCols(0);
    if (flxList_->cols() > 0) {
        flxList_->setCellFontBold(0, 0, 0, flxList_->cols() - 1, true);
        flxList_->autoSize(0, flxList_->cols() - 1, kExtraTwips);
    }
}

void frmWeekHours::FillWeekGrid(const QString& workDate) {
    WaitCursor busy;
    Repaint();
    flxList_->setRedraw(false);
    ResetWeekGrid();
    const weekhours::WeekList week = ReadWeek(workDate);
    if (!week.rows.isEmpty()) {
        const QStringList headings = week.rows.first().split(QLatin1Char('\t'));
        flxList_->setCols(int(headings.size()));
        flxList_->setFixedRows(1);
        flxList_->setRows(1);
        for (int c = 0; c < int(headings.size()); ++c)
            flxList_->setTextMatrix(0, c, headings.at(c));
        for (int i = 1; i < int(week.rows.size()); ++i) {
            flxList_->addItem(week.rows.at(i));
            flxList_->setRowData(flxList_->rows() - 1, week.tokens.at(i));
        }
    }
    if (flxList_->rows() > 0) {
        const QDate sunday = weekhours::WeekSunday(QDate::fromString(workDate, weekhours::kDateFormat));
        for (int c = kFirstDayCol; c <= kLastDayCol && c < flxList_->cols(); ++c)
            flxList_->setColData(c, sunday.addDays(c - kFirstDayCol));
    }
    if (flxList_->cols() > 0) {
        flxList_->setFrozenCols(1);
        flxList_->setCellFontBold(0, 0, 0, flxList_->cols() - 1, true);
        flxList_->autoSize(0, flxList_->cols() - 1, kExtraTwips);
        for (int c = kFirstDayCol; c <= kLastDayCol && c < flxList_->cols(); ++c)
            flxList_->setColFormat(c, kDayFormat);
    }
    flxList_->setRedraw(true);
    busy.release();
    Repaint();
}

void frmWeekHours::SetSaveEnabled(bool enabled) {
    if (saveEnabled() != enabled)
        tlbTimeSheet_->setButtonEnabled(kSave, enabled);
}

MsgResult frmWeekHours::ConfirmDiscardChanges() {
    if (!saveEnabled())
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void frmWeekHours::DoWeekCommand(const QString& command) {
    if (saving_ || (command != kSave && command != kRefresh))
        return;
    if (flxList_->isEditing()) {
        if (kind_.refuseWhileEditing) {
            MsgBox(QStringLiteral("Finish your changes first"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
            return;
        }
        // The hours being typed are part of what Save writes and what Refresh
        // would drop; a value the cell does not take stays in editing.
        if (!flxList_->finishEditing())
            return;
    }
    if (command == kSave) {
        if (SaveChangedCells())
            SetSaveEnabled(false);
        return;
    }
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    SetSaveEnabled(false);
    const QDate day = mvwTimeSheet_->selectedDate();
    FillWeekGrid(weekhours::DateText(day));
    HighlightDayColumn(day);
}

bool frmWeekHours::SaveChangedCells() {
    if (!saveEnabled())
        return true;
    if (!(flxList_->cols() > kFirstDayCol && flxList_->rows() > 1))
        return true;
    saving_ = true;
    WaitCursor busy;
    auto finish = [&] {
        busy.release();
        pbTimeSheet_->setValue(0);
        sbTimesheet_->setSimpleText(QString());
        saving_ = false;
    };
    try {
        const int lastDayCol = std::min(kLastDayCol, flxList_->cols() - 1);
        const int n = (flxList_->cols() - kFirstDayCol) * (flxList_->rows() - 1);
        Repaint();
        pbTimeSheet_->setMaximum(n);
        const QString selected = weekhours::DateText(mvwTimeSheet_->selectedDate());
        QStringList stale;
        int count = 0;
        for (int r = 1; r < flxList_->rows(); ++r) {
            for (int c = kFirstDayCol; c <= lastDayCol; ++c) {
                ++count;
                pbTimeSheet_->setValue(std::min(count, n));
                sbTimesheet_->setSimpleText(QStringLiteral("Saving record (") + QString::number(count) +
                                            QStringLiteral(" of ") + QString::number(n) + QStringLiteral(")"));
                Repaint();
                if (flxList_->cellBackColor(r, c) != kChangedColor)
                    continue;
                const QString day = weekhours::DateText(dayOfColumn(c));
                QStringList tokens = flxList_->rowData(r).toStringList();
                while (tokens.size() < kDays)
                    tokens << QString();
                QString token = tokens.at(c - kFirstDayCol);
                const weekhours::SaveOutcome outcome =
                    SaveDay(flxList_->textMatrix(r, kKeyCol), day, flxList_->textMatrix(r, c), &token);
                if (outcome == weekhours::SaveOutcome::Failed) {
                    finish();
                    return false;
                }
                if (outcome == weekhours::SaveOutcome::Stale) {
                    // The other user's hours stand; this change stays marked
                    // for the user to weigh after a refresh.
                    stale << flxList_->textMatrix(r, kKeyCol) + QStringLiteral(" ") +
                                 flxList_->textMatrix(r, kNameCol) + QStringLiteral(" on ") + day;
                    continue;
                }
                tokens[c - kFirstDayCol] = token;
                flxList_->setRowData(r, tokens);
                flxList_->setCellBackColor(r, c, r, c, day == selected ? kSelectedDayColor : kDefaultColor);
            }
        }
        finish();
        if (!stale.isEmpty()) {
            MsgBox(QStringLiteral("Another user changed these hours after the week was read, so your changes to "
                                  "them were not saved:\n\n") +
                       stale.join(QLatin1Char('\n')) +
                       QStringLiteral("\n\nRefresh the week to see the hours stored now."),
                   MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        busy.release();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        finish();
        return false;
    }
}

bool frmWeekHours::HighlightDayColumn(const QDate& day) {
    const int rows = flxList_->rows();
    if (rows == 0)
        return true;
    const int cols = flxList_->cols();
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (flxList_->cellBackColor(r, c) == kSelectedDayColor)
                flxList_->setCellBackColor(r, c, r, c, kDefaultColor);
    const QString wanted = weekhours::DateText(day);
    int found = -1;
    for (int c = 0; c < cols && found < 0; ++c) {
        const QVariant stored = flxList_->colData(c);
        if (stored.typeId() == QMetaType::QDate && weekhours::DateText(stored.toDate()) == wanted)
            found = c;
    }
    if (found < 0)
        return true;
    for (int r = 1; r < rows; ++r)
        if (flxList_->cellBackColor(r, found) == kDefaultColor)
            flxList_->setCellBackColor(r, found, r, found, kSelectedDayColor);
    if (!flxList_->colIsVisible(found))
        flxList_->setLeftCol(found);
    return false;
}

void frmWeekHours::beforeDateChange(const QDate& oldDate, const QDate& newDate, bool& cancel) {
    if (displaying_)
        return;
    // Neither a save under way nor hours being typed may lose their week.
    if (saving_ || (flxList_->isEditing() && !flxList_->finishEditing())) {
        cancel = true;
        return;
    }
    try {
        if (!HighlightDayColumn(newDate))
            return;
        if (ConfirmDiscardChanges() != MsgResult::Yes) {
            cancel = true;
            // The week stays: so does its highlighted day.
            HighlightDayColumn(oldDate);
            return;
        }
        SetSaveEnabled(false);
        FillWeekGrid(weekhours::DateText(newDate));
        HighlightDayColumn(newDate);
        ShowWeekLabel(newDate);
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

void frmWeekHours::ShowWeekLabel(const QDate& day) {
    if (!lblWeek_)
        return;
    const QDate sunday = weekhours::WeekSunday(day);
    lblWeek_->setText(QStringLiteral("Week of ") + weekhours::DateText(sunday) + QStringLiteral("  to  ") +
                      weekhours::DateText(sunday.addDays(kDays - 1)));
    lblWeek_->show();
}

QDate frmWeekHours::dayOfColumn(int col) const { return flxList_->colData(col).toDate(); }

void frmWeekHours::Repaint() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void frmWeekHours::reject() {
    if (saving_ || ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    QDialog::reject();
}

} // namespace tandrel
