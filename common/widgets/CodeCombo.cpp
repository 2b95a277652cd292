#include "CodeCombo.h"

#include <algorithm>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

namespace tandrel {

namespace combointernal {

// The rows as the inner box and its drop-down see them: column 0 is the
// text of the closed box, columns 1 on are the row's parts.
class RowModel : public QAbstractTableModel {
public:
    explicit RowModel(CodeCombo* owner) : QAbstractTableModel(owner), owner_(owner) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(owner_->rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1 + parts; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        if (index.column() == 0)
            return owner_->shownText(index.row());
        return owner_->rows_[size_t(index.row())].parts.value(index.column() - 1);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void beginInsert(int row) { beginInsertRows({}, row, row); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, parts)); }

    int parts = 1;

private:
    CodeCombo* owner_;
};

// The inner box: the owner decides about locking, Enter, the drop-down and
// the focus.
class ComboBox : public QComboBox {
public:
    explicit ComboBox(CodeCombo* owner) : QComboBox(owner), owner_(owner) {}

    void showPopup() override {
        if (owner_->locked_)
            return;
        emit owner_->dropDownOpening();
        owner_->applyWidths();
        QComboBox::showPopup();
        owner_->keepDropDownInWorkArea();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (owner_->handleKey(event->key())) {
            event->accept();
            return;
        }
        if (owner_->locked_) {
            // Nothing in a locked combo answers keys; they go to the window.
            event->ignore();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        if (owner_->locked_) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // The combo's own list taking the focus is not leaving, nor is
        // another top-level window (a message box) becoming active.
        QWidget* now = QApplication::focusWidget();
        if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
            (now && now->window() == view()->window()))
            return;
        emit owner_->focusLost();
    }

private:
    CodeCombo* owner_;
};

} // namespace combointernal

using combointernal::ComboBox;
using combointernal::RowModel;

namespace {
const QString kTextJoin = QStringLiteral(" - ");
}

CodeCombo::CodeCombo(QWidget* parent) : QWidget(parent), model_(new RowModel(this)), box_(new ComboBox(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    setFocusProxy(box_);
    setSizePolicy(box_->sizePolicy());

    box_->setModel(model_);
    box_->setModelColumn(0);
    auto* view = new QTableView;
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->horizontalHeader()->setStretchLastSection(true);
    box_->setView(view);
    box_->setInsertPolicy(QComboBox::NoInsert);
    // Long lists: the box's size does not depend on measuring every row.
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box_->setMinimumContentsLength(8);
    applyWidths();

    connect(box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (syncing_)
            return;
        if (index != listIndex_) {
            listIndex_ = index;
            emit changed();
        }
    });
    connect(box_, &QComboBox::activated, this, [this](int index) {
        if (!syncing_)
            userChose(index);
    });
}

CodeCombo::~CodeCombo() {
    // The box reads the rows through the model while it goes; the rows go
    // before the children would.
    delete box_;
}

// ---- how rows are split and shown ----

QString CodeCombo::columnSeparator() const { return separator_; }

void CodeCombo::setColumnSeparator(const QString& separator) {
    if (separator == separator_)
        return;
    const QString before = text();
    separator_ = separator;
    ++syncing_;
    model_->beginReset();
    int parts = std::max<int>(1, int(widths_.size()));
    for (Row& row : rows_) {
        row.parts = splitRow(row.text);
        parts = std::max<int>(parts, int(row.parts.size()));
    }
    model_->parts = parts;
    model_->endReset();
    --syncing_;
    syncBox(before, true);
    applyWidths();
    if (text() != before)
        emit changed();
}

int CodeCombo::valueColumn() const { return valueColumn_; }
void CodeCombo::setValueColumn(int column) { valueColumn_ = column < 0 ? -1 : column; }

QString CodeCombo::columnWidths() const {
    QStringList texts;
    for (int w : widths_)
        texts << (w < 0 ? QString() : QString::number(w));
    return texts.join(QLatin1Char(';'));
}

void CodeCombo::setColumnWidths(const QString& widths) {
    const QString before = text();
    widths_.clear();
    if (!widths.trimmed().isEmpty()) {
        for (const QString& w : widths.split(QLatin1Char(';'))) {
            bool ok = false;
            const int n = w.trimmed().toInt(&ok);
            widths_ << (ok && n >= 0 ? n : -1);
        }
    }
    if (int(widths_.size()) > model_->parts) {
        ++syncing_;
        model_->beginReset();
        model_->parts = int(widths_.size());
        model_->endReset();
        --syncing_;
    } else if (!rows_.empty()) {
        // The box's text may show other parts now.
        emit model_->dataChanged(model_->index(0, 0), model_->index(int(rows_.size()) - 1, 0));
    }
    syncBox(before, true);
    applyWidths();
    if (text() != before)
        emit changed();
}

bool CodeCombo::columnInText(int column) const { return inText_.value(column, true); }

void CodeCombo::setColumnInText(int column, bool shown) {
    if (column < 0 || columnInText(column) == shown)
        return;
    const QString before = text();
    while (inText_.size() <= column)
        inText_ << true;
    inText_[column] = shown;
    if (!rows_.empty())
        emit model_->dataChanged(model_->index(0, 0), model_->index(int(rows_.size()) - 1, 0));
    syncBox(before, true);
    if (text() != before)
        emit changed();
}

bool CodeCombo::columnShown(int column) const { return column >= widths_.size() || widths_.at(column) != 0; }

QStringList CodeCombo::splitRow(const QString& text) const {
    if (separator_.isEmpty())
        return {text};
    return text.split(separator_);
}

QString CodeCombo::shownText(int index) const {
    if (index < 0 || index >= int(rows_.size()))
        return {};
    const QStringList& parts = rows_[size_t(index)].parts;
    QStringList shown;
    for (int c = 0; c < parts.size(); ++c)
        if (columnShown(c) && columnInText(c))
            shown << parts.at(c);
    return shown.join(kTextJoin);
}

void CodeCombo::applyWidths() {
    auto* view = qobject_cast<QTableView*>(box_->view());
    if (!view)
        return;
    const int character = view->fontMetrics().averageCharWidth();
    // The box's own column takes no room; it is not hidden, since the box
    // measures its list by that column's rows.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->setColumnHidden(0, false);
    view->setColumnWidth(0, 0);
    int total = 0;
    for (int c = 0; c < model_->parts; ++c) {
        const int w = widths_.value(c, -1);
        view->setColumnHidden(c + 1, w == 0);
        if (w == 0)
            continue;
        if (w > 0)
            view->setColumnWidth(c + 1, w * character + 8);
        else
            view->resizeColumnToContents(c + 1);
        total += view->columnWidth(c + 1);
    }
    view->setMinimumWidth(total + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth());
    // Columns wider than the work area would put the list partly off the
    // screen: the last columns give up the difference.
    if (const QScreen* screen = workAreaScreen())
        narrowList(view->minimumWidth() - screen->availableGeometry().width());
}

void CodeCombo::narrowList(int by) {
    auto* view = qobject_cast<QTableView*>(box_->view());
    if (!view || by <= 0)
        return;
    const int least = view->fontMetrics().averageCharWidth() + 8;
    int left = by;
    for (int c = model_->parts; c >= 1 && left > 0; --c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) <= least)
            continue;
        const int taken = std::min(left, view->columnWidth(c) - least);
        view->setColumnWidth(c, view->columnWidth(c) - taken);
        left -= taken;
    }
    view->setMinimumWidth(std::max(0, view->minimumWidth() - (by - left)));
}

QScreen* CodeCombo::workAreaScreen() const {
    if (QScreen* at = QGuiApplication::screenAt(box_->mapToGlobal(box_->rect().center())))
        return at;
    return box_->screen();
}

// ---- the list ----

int CodeCombo::listIndex() const { return listIndex_; }
void CodeCombo::setListIndex(int index) { choose(index, false); }
int CodeCombo::listCount() const { return int(rows_.size()); }

QString CodeCombo::list(int index) const {
    return index >= 0 && index < int(rows_.size()) ? rows_[size_t(index)].text : QString();
}

void CodeCombo::setList(int index, const QString& text) {
    if (index < 0 || index >= int(rows_.size()))
        return;
    const QString before = this->text();
    Row& row = rows_[size_t(index)];
    row.text = text;
    row.parts = splitRow(text);
    ++syncing_;
    if (int(row.parts.size()) > model_->parts) {
        model_->beginReset();
        model_->parts = int(row.parts.size());
        model_->endReset();
    } else {
        model_->rowChanged(index);
    }
    --syncing_;
    syncBox(before, true);
    if (this->text() != before)
        emit changed();
}

QString CodeCombo::part(int index, int column) const {
    if (index < 0 || index >= int(rows_.size()))
        return {};
    return rows_[size_t(index)].parts.value(column);
}

int CodeCombo::newIndex() const { return newIndex_; }

void CodeCombo::addItem(const QString& text, int itemData) { insertItem(int(rows_.size()), text, itemData); }

void CodeCombo::insertItem(int index, const QString& text, int itemData) {
    if (index < 0 || index > int(rows_.size()))
        index = int(rows_.size());
    const QString before = this->text();
    Row row{text, splitRow(text), itemData};
    ++syncing_;
    if (int(row.parts.size()) > model_->parts) {
        model_->beginReset();
        model_->parts = int(row.parts.size());
        rows_.insert(rows_.begin() + index, std::move(row));
        model_->endReset();
    } else {
        model_->beginInsert(index);
        rows_.insert(rows_.begin() + index, std::move(row));
        model_->endInsert();
    }
    --syncing_;
    if (listIndex_ >= index)
        ++listIndex_;
    newIndex_ = index;
    syncBox(before, true);
}

void CodeCombo::removeItem(int index) {
    if (index < 0 || index >= int(rows_.size()))
        return;
    const QString before = text();
    const int old = listIndex_;
    ++syncing_;
    model_->beginRemove(index);
    rows_.erase(rows_.begin() + index);
    model_->endRemove();
    --syncing_;
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    if (newIndex_ >= int(rows_.size()))
        newIndex_ = int(rows_.size()) - 1;
    syncBox(before, old != index);
    if (old == index || text() != before)
        emit changed();
}

void CodeCombo::clear() {
    const QString before = text();
    const int old = listIndex_;
    ++syncing_;
    model_->beginReset();
    rows_.clear();
    model_->parts = std::max<int>(1, int(widths_.size()));
    model_->endReset();
    --syncing_;
    listIndex_ = -1;
    newIndex_ = -1;
    syncBox();
    applyWidths();
    if (old != -1 || text() != before)
        emit changed();
}

int CodeCombo::itemData(int index) const {
    return index >= 0 && index < int(rows_.size()) ? rows_[size_t(index)].data : 0;
}

void CodeCombo::setItemData(int index, int number) {
    if (index >= 0 && index < int(rows_.size()))
        rows_[size_t(index)].data = number;
}

// ---- value and text ----

QString CodeCombo::value() const {
    if (listIndex_ < 0)
        return {};
    return valueColumn_ < 0 ? rows_[size_t(listIndex_)].text : part(listIndex_, valueColumn_);
}

int CodeCombo::findValue(const QString& value) const {
    for (int i = 0; i < int(rows_.size()); ++i) {
        const QString v = valueColumn_ < 0 ? rows_[size_t(i)].text : part(i, valueColumn_);
        if (v == value)
            return i;
    }
    return -1;
}

void CodeCombo::setValue(const QString& value) { choose(value.isEmpty() ? -1 : findValue(value), true); }

QString CodeCombo::text() const {
    if (QLineEdit* edit = box_->lineEdit())
        return edit->text();
    return shownText(listIndex_);
}

void CodeCombo::setText(const QString& text) {
    if (!box_->lineEdit()) {
        int found = -1;
        for (int i = 0; i < int(rows_.size()) && found < 0; ++i)
            if (shownText(i) == text)
                found = i;
        choose(found, false);
        return;
    }
    const QString before = this->text();
    const int old = listIndex_;
    if (listIndex_ >= 0 && shownText(listIndex_) != text)
        listIndex_ = -1;
    syncBox(text, true);
    if (old != listIndex_ || this->text() != before)
        emit changed();
}

bool CodeCombo::editable() const { return box_->isEditable(); }

void CodeCombo::setEditable(bool on) {
    if (on == box_->isEditable())
        return;
    const QString before = text();
    ++syncing_;
    box_->setEditable(on);
    if (QLineEdit* edit = box_->lineEdit()) {
        // Typing must never complete to another code.
        box_->setCompleter(nullptr);
        edit->setReadOnly(locked_);
        // The box's own matching of a finished edit against the rows would
        // choose a row behind the window's back.
        disconnect(edit, &QLineEdit::editingFinished, box_, nullptr);
        disconnect(edit, &QLineEdit::returnPressed, box_, nullptr);
        connect(edit, &QLineEdit::textEdited, this, &CodeCombo::userTyped);
    }
    --syncing_;
    syncBox(before, on);
    if (text() != before)
        emit changed();
}

void CodeCombo::setCaretToEnd() {
    if (QLineEdit* edit = box_->lineEdit()) {
        edit->deselect();
        edit->setCursorPosition(int(edit->text().size()));
    }
}

bool CodeCombo::locked() const { return locked_; }

void CodeCombo::setLocked(bool on) {
    locked_ = on;
    if (QLineEdit* edit = box_->lineEdit())
        edit->setReadOnly(on);
    if (on)
        closeDropDown();
}

// ---- the drop-down ----

void CodeCombo::keepDropDownInWorkArea() {
    QWidget* dropDown = box_->view()->window();
    if (!dropDown || dropDown == window() || !dropDown->isVisible())
        return;
    // Qt places the list on the whole screen where the platform asks for
    // it, over the task bar, and a long list's frame reaches past the
    // screen's edge: the list is kept inside the work area of the screen
    // that shows the combo.
    const QScreen* screen = workAreaScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = dropDown->frameGeometry();
    const QRect inner = dropDown->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    if (frame.width() > area.width()) {
        // The list's frame around the columns takes the difference.
        narrowList(frame.width() - area.width());
        if (QLayout* layout = dropDown->layout())
            layout->activate();
    }
    QRect fitted = frame;
    fitted.setWidth(std::min(frame.width(), area.width()));
    fitted.setHeight(std::min(frame.height(), area.height()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    if (fitted != frame) {
        dropDown->setGeometry(fitted.marginsRemoved(margins));
        box_->view()->scrollTo(box_->view()->currentIndex());
    }
}

void CodeCombo::openDropDown() { box_->showPopup(); }
void CodeCombo::closeDropDown() { box_->hidePopup(); }
bool CodeCombo::isDroppedDown() const { return box_->view()->isVisible(); }

QWidget* CodeCombo::focusTarget() const { return box_; }

// ---- internals ----

void CodeCombo::choose(int index, bool keepText) {
    if (index < -1 || index >= int(rows_.size()))
        index = -1;
    const QString before = text();
    const int old = listIndex_;
    listIndex_ = index;
    syncBox(before, keepText);
    if (old != listIndex_ || text() != before)
        emit changed();
}

void CodeCombo::syncBox(const QString& keepText, bool keep) {
    ++syncing_;
    if (box_->currentIndex() != listIndex_)
        box_->setCurrentIndex(listIndex_);
    if (QLineEdit* edit = box_->lineEdit()) {
        const QString wanted = listIndex_ >= 0 ? shownText(listIndex_) : keep ? keepText : QString();
        if (edit->text() != wanted)
            edit->setText(wanted);
    }
    --syncing_;
}

void CodeCombo::userChose(int index) {
    if (index != listIndex_) {
        listIndex_ = index;
        emit changed();
    }
    emit picked(index);
}

void CodeCombo::userTyped(const QString& text) {
    if (syncing_)
        return;
    QLineEdit* edit = box_->lineEdit();
    const int caret = edit ? edit->cursorPosition() : 0;
    if (listIndex_ >= 0 && shownText(listIndex_) != text) {
        listIndex_ = -1;
        syncBox(text, true);
        if (edit)
            edit->setCursorPosition(caret);
    }
    emit changed();
}

bool CodeCombo::handleKey(int key) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isDroppedDown()) {
        emit enterPressed();
        return true;
    }
    return false;
}

} // namespace tandrel
