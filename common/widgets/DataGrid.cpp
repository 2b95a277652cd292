/*
 * Implements a table widget that keeps its own cursor, selection, editing and sizes over two Qt
 * table views on one model: the main view and an overlay for the frozen columns. Mouse, key and
 * heading events come to the grid, which moves the cursor through moveCursor, opens editors
 * through startEdit and emits its signals. Grid rows count the fixed rows too; viewRow and gridRow
 * convert between them and the views' rows. Sizes are stored in twips and pushed to both views by
 * applyColumns and applyRowHeights. Handlers may change the grid during a signal, so rows and
 * columns are tested again after it.
 */
#include "DataGrid.h"

#include "common/modFormat.h"
#include "common/TextCollection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Pixels between a cell's edge and its text.
constexpr int kTextMargin = 3;
// Nested cursor moves from inside the grid's own events beyond this depth
// are refused, so two handlers that keep moving each other cannot recurse
// without end.
constexpr int kMaxMoveDepth = 8;

// Writes a total with about 15 significant digits, so that the binary remainders of added decimals
// do not show. For 1234.5 the logarithm is about 3.09, which makes 4 whole digits and leaves 11
// decimals: "1234.50000000000", cut to "1234.5". A total below 1 counts as one whole digit and
// gets 14 decimals.
QString totalText(double sum) {
    if (sum == 0)
        return QStringLiteral("0");
    const double magnitude = std::abs(sum);
    const int wholeDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    QString text = QString::number(sum, 'f', std::clamp(15 - wholeDigits, 0, 15));
    // Zeros are cut only behind a decimal point. A total of 16 whole digits is written without
    // decimals, and 1000000000000000 would otherwise lose its own zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A very small negative sum rounds to "-0.00000000000000", which the trimming turns into "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace

namespace gridinternal {

// The row heading. Its width is always set by the grid (the fixed column's
// width), so its size hint need not measure the heading texts of the first
// and last hundred rows, as the plain heading does after every change of the
// rows.
class RowHeader : public QHeaderView {
public:
    explicit RowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

    QSize sizeHint() const override {
        // A fixed width that grows passes through a minimum above the
        // maximum, and the view asks in between: the minimum is the width.
        if (minimumWidth() >= maximumWidth())
            return QSize(minimumWidth(), defaultSectionSize());
        return QHeaderView::sizeHint();
    }
};

// The main view and the frozen overlay. All input goes to the grid, which
// decides; the views only paint and host editors.
class GridView : public QTableView {
public:
    GridView(DataGrid* grid, QWidget* parent, bool frozen) : QTableView(parent), grid_(grid), frozen_(frozen) {
        setVerticalHeader(new RowHeader(this));
        // Qt's selection, edit triggers, Tab moves and autoscroll are switched off because the
        // grid does this work itself; left on, both would answer the same key or press.
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        setTabKeyNavigation(false);
        setCornerButtonEnabled(false);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerItem);
        setWordWrap(false);
        setAutoScroll(false);
        setFrameShape(QFrame::NoFrame);
        for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
            header->setSectionsClickable(false);
            header->setSectionsMovable(false);
            header->setHighlightSections(false);
            // The heading's own minimum comes from the style; at 0 it puts no floor under the
            // widths that the grid stores.
            header->setMinimumSectionSize(0);
        }
        horizontalHeader()->setStretchLastSection(false);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The overlay takes no focus, so keys go on reaching the main view while the user clicks
        // frozen columns. Its scroll bars are hidden but still work: the constructor links the
        // vertical one to the main view's.
        if (frozen_) {
            setFocusPolicy(Qt::NoFocus);
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
    }

    // AllEditTriggers makes Qt open the editor although the view's own triggers are off. False
    // means that no editor was opened.
    bool openEditor(const QModelIndex& index) { return edit(index, AllEditTriggers, nullptr); }
    // Makes the protected updateGeometries callable. The scroll bars' ranges are brought up to
    // date by it, which setLeftCol and setTopRow need before they set a position.
    void refreshGeometries() { updateGeometries(); }

protected:
    void mousePressEvent(QMouseEvent* event) override { grid_->viewMousePress(this, event); }
    void mouseMoveEvent(QMouseEvent* event) override { grid_->viewMouseMove(this, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { grid_->viewMouseRelease(this, event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { grid_->viewDoubleClick(this, event); }
    // A key the grid does not take is marked ignored, so that Qt offers it to the parent widgets.
    void keyPressEvent(QKeyEvent* event) override {
        if (!grid_->viewKeyPress(event))
            event->ignore();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        grid_->viewKeyRelease(event);
        event->ignore();
    }
    // The grid keeps the cursor; the view's own current index must not
    // commit or close editors behind its back.
    void currentChanged(const QModelIndex&, const QModelIndex&) override {}
    // The viewport also changes size when a scroll bar appears or a heading changes, and the
    // overlay has to follow. The overlay itself skips the call, since updateFrozen sets its
    // geometry and would be asked again from within.
    void updateGeometries() override {
        QTableView::updateGeometries();
        if (!frozen_)
            grid_->updateFrozen();
    }

private:
    DataGrid* grid_;
    bool frozen_;
};

// Paints cells from the row store directly (one lookup per cell, no
// variants) and makes the editors.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid* grid, GridView* view) : QStyledItemDelegate(view), grid_(grid), view_(view) {}

    // Hands the new editor to startEdit, since Qt's edit() reports only success. startEdit clears
    // it before opening and reads it afterwards. It is mutable because createEditor is const in
    // Qt.
    mutable QWidget* lastEditor = nullptr;

    // Paints in a fixed order: background, check box or text, picture, cursor frame. The picture
    // therefore covers the end of a long text, and the frame lies over both.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const DataGridModel& model = grid_->model();
        const int row = model.gridRow(index.row());
        const int col = index.column();
        const GridColumn& column = model.column(col);
        const QPalette& palette = option.palette;
        const bool highlighted = grid_->cellHighlighted(row, col);
        QColor back;
        QColor fore;
        if (highlighted) {
            // The Active colours are used whatever the window's state, so the selection keeps its
            // look when the focus is elsewhere.
            back = palette.color(QPalette::Active, QPalette::Highlight);
            fore = palette.color(QPalette::Active, QPalette::HighlightedText);
        } else {
            back = OleColorToQColor(model.backColor(row, col), palette);
            fore = OleColorToQColor(model.foreColor(row, col), palette);
            if (!fore.isValid())
                fore = palette.color(QPalette::Text);
        }
        // An invalid colour means that the cell has none of its own, and the view's background
        // shows through.
        if (back.isValid())
            painter->fillRect(option.rect, back);

        if (column.type == GridDataType::Boolean) {
            QStyle* style = view_->style();
            const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, view_);
            const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, view_);
            // In a cell 60 pixels wide that starts at 0, a box of 13 pixels begins at 23 when
            // centred and at 3 when left-aligned.
            int x = option.rect.x() + (option.rect.width() - w) / 2;
            if (column.align == GridAlign::Left)
                x = option.rect.x() + kTextMargin;
            else if (column.align == GridAlign::Right)
                x = option.rect.right() - kTextMargin - w;
            QStyleOptionViewItem box(option);
            box.rect = QRect(x, option.rect.y() + (option.rect.height() - h) / 2, w, h);
            box.state = (option.state & QStyle::State_Enabled) |
                        (GridCellTicked(model.textView(row, col)) ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, view_);
        } else {
            QStringView text = model.textView(row, col);
            // Only formatted columns pay for a copy of their text.
            QString formatted;
            // From here on text is a view into formatted, which is why formatted is declared
            // outside this block and must live until the text is drawn.
            if (!column.format.isEmpty() && !text.isEmpty() && model.formatsCell(row, col)) {
                formatted = FormatValue(text.toString(), column.format);
                text = formatted;
            }
            if (!text.isEmpty()) {
                const bool bold = model.bold(row, col);
                QFont font = option.font;
                if (bold) {
                    font.setBold(true);
                    painter->setFont(font);
                }
                // Building font metrics costs time in each painted cell, so they are made for bold
                // cells alone; the others use those that come with the option.
                std::optional<QFontMetrics> boldMetrics;
                if (bold)
                    boldMetrics.emplace(font);
                const QFontMetrics& metrics = bold ? *boldMetrics : option.fontMetrics;
                const QRect area = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
                const Qt::Alignment align = GridCellAlignment(column.align, text);
                painter->setPen(fore);
                // The row store's characters, not copied: they outlive the paint.
                QString shown = QString::fromRawData(text.data(), text.size());
                if (grid_->wordWrap_ || text.contains(u'\n')) {
                    // IntersectClip keeps the clip that the view has already set for this paint;
                    // replacing it could let a cell draw outside the area being repainted.
                    painter->save();
                    painter->setClipRect(option.rect, Qt::IntersectClip);
                    painter->drawText(area, int(align | (grid_->wordWrap_ ? Qt::TextWordWrap : 0)), shown);
                    painter->restore();
                } else {
                    // One line needs no layout, only its glyphs, drawn at its
                    // baseline. A text that may be too wide is clipped at the
                    // cell's edge; only centred and right-aligned texts are
                    // measured.
                    int x = area.left();
                    if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
                        const int width = metrics.horizontalAdvance(shown);
                        x = align & Qt::AlignRight ? area.right() + 1 - width
                                                   : area.left() + (area.width() - width) / 2;
                        // A text wider than its cell starts at the left edge, so its beginning
                        // stays readable. In an area of 50 pixels a right-aligned text of 80 would
                        // start 30 pixels before the area; it is moved back and loses its end
                        // instead.
                        x = std::max(x, area.left());
                    }
                    // Centres the line's height and goes down to the baseline. In a cell 20 pixels
                    // high, metrics of height 16 and ascent 12 give 2 + 12 = 14 pixels below the
                    // top.
                    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
                    // An upper bound, which spares measuring: 5 characters of at most 12 pixels
                    // count as 60. A text that fits after all may be clipped without any visible
                    // change, while a short one avoids the save and restore.
                    const bool mayOverflow = shown.size() * metrics.maxWidth() > area.right() + 1 - x;
                    if (mayOverflow) {
                        painter->save();
                        painter->setClipRect(area, Qt::IntersectClip);
                    }
                    painter->drawText(QPoint(x, baseline), shown);
                    if (mayOverflow)
                        painter->restore();
                }
                // The painter goes on to the next cell, which must not inherit the bold font.
                if (bold)
                    painter->setFont(option.font);
            }
        }
        // The size without the device pixel ratio is used, so that a picture made for a dense
        // screen takes the same room in the cell.
        if (const QPixmap picture = grid_->cellPicture(row, col); !picture.isNull()) {
            const QSize size = picture.deviceIndependentSize().toSize();
            painter->drawPixmap(option.rect.right() + 1 - size.width(),
                                option.rect.top() + (option.rect.height() - size.height()) / 2, picture);
        }
        // The main view's focus is asked for even when the overlay paints, because the overlay
        // never has it. The frame is drawn one pixel smaller, as a one-pixel pen reaches past the
        // rectangle's right and bottom.
        if (row == grid_->row_ && col == grid_->col_ && grid_->view_->hasFocus() && !grid_->isEditing()) {
            painter->setPen(QPen(highlighted ? fore : palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const GridColumn& column = grid_->model().column(index.column());
        QWidget* editor;
        if (!column.comboEntries.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->setFrame(false);
            // An entry "A<tab>Active" is shown as "A   Active" and carries "A" as its data. Only
            // the data is compared with the cell and written back.
            for (const QString& entry : column.comboEntries)
                combo->addItem(QString(entry).replace(u'\t', QStringLiteral("   ")), entry.section(u'\t', 0, 0));
            DataGrid* grid = grid_;
            // A choice in the list ends the edit at once, without Enter or a change of focus.
            QObject::connect(combo, &QComboBox::activated, grid, [grid](int) { grid->finishEditing(false); });
            // The list opens from the event loop, after startEdit has recorded and focused the
            // editor. By then the edit may be over, hence the test for visibility.
            QTimer::singleShot(0, combo, [combo] {
                if (combo->isVisible())
                    combo->showPopup();
            });
            editor = combo;
        } else {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
        }
        lastEditor = editor;
        return editor;
    }

    // Only once: a change of the cell while it is edited must not undo the
    // typing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (editor->property("gridStarted").toBool())
            return;
        editor->setProperty("gridStarted", true);
        const QString text = grid_->model().text(grid_->model().gridRow(index.row()), index.column());
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A cell text that no entry carries gives -1, so nothing is chosen; editorText then
            // returns the cell's text, and closing the editor does not lose it.
            combo->setCurrentIndex(combo->findData(text));
        }
    }

    // Left empty on purpose: finishEditing writes the cell after validateEdit, and a write by Qt
    // would go around that signal.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

protected:
    // Handles the editor that the grid holds at present. closeEditorWidget clears editor_ before
    // it closes the widget, so the last events of a closing editor go to the base class.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != grid_->editor_.data())
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Enter and Tab end the edit and stop here, so they neither press a dialog's
                // default button nor move the focus to the next widget. A refused text keeps the
                // editor open.
                grid_->finishEditing(false);
                return true;
            case Qt::Key_Escape:
                grid_->finishEditing(true);
                return true;
            default:
                return false;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup of the editor (the combo's list) or another window
            // taking the focus does not end the edit.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                grid_->editorFocusLost();
            return false;
        }
        // The base filter is not asked about the current editor, because on these events it would
        // commit and close the editor by itself.
        return false;
    }

private:
    DataGrid* grid_;
    GridView* view_;
};

} // namespace gridinternal

using gridinternal::GridDelegate;
using gridinternal::GridView;

// ---- construction ----

DataGrid::DataGrid(QWidget* parent) : QFrame(parent), model_(new DataGridModel(this)) {
    setFrameShape(QFrame::StyledPanel);
    model_->setPalette(&palette());
    view_ = new GridView(this, this, false);
    // The overlay is a child of the main view and each delegate a child of its view, so deleting
    // the main view removes them all.
    frozen_ = new GridView(this, view_, true);
    view_->setModel(model_);
    frozen_->setModel(model_);
    delegate_ = new GridDelegate(this, view_);
    frozenDelegate_ = new GridDelegate(this, frozen_);
    view_->setItemDelegate(delegate_);
    frozen_->setItemDelegate(frozenDelegate_);
    view_->viewport()->stackUnder(frozen_);
    frozen_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);

    // The two vertical bars drive each other. Setting a bar to the value it already has raises no
    // signal, which ends the exchange after one round.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
    for (GridView* view : {view_, frozen_}) {
        // Mouse events of a heading arrive at its viewport, so the filter has to sit there for
        // headerEvent to see them.
        view->horizontalHeader()->viewport()->installEventFilter(this);
        view->verticalHeader()->viewport()->installEventFilter(this);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this, view](int col, int, int size) { onSectionResized(view, col, size); });
    }
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &DataGrid::onLayoutChanged);
    // Inside means below the grid, popups of its editors included.
    auto inside = [this](QWidget* widget) {
        for (; widget; widget = widget->parentWidget())
            if (widget == this)
                return true;
        return false;
    };
    // Only an entry from outside counts. Moving from the view into a cell editor has both widgets
    // inside, and raises nothing.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this, inside](QWidget* old, QWidget* now) {
        if (inside(now) && !inside(old))
            emit gotFocus();
    });
    applyColumns();
    applyRowHeights();
}

// The views go first, while the grid is still whole: their teardown moves
// the focus and sends events that the grid would otherwise answer half
// destroyed.
DataGrid::~DataGrid() {
    disconnect(focusWatch_);
    for (GridView* view : {view_, frozen_}) {
        view->horizontalHeader()->viewport()->removeEventFilter(this);
        view->verticalHeader()->viewport()->removeEventFilter(this);
    }
    GridView* view = view_;
    // The null pointers mark the grid as going away: eventFilter, onSectionResized and
    // updateFrozen test them and do nothing while the views are being destroyed.
    view_ = nullptr;
    frozen_ = nullptr;
    delegate_ = nullptr;
    frozenDelegate_ = nullptr;
    delete view;
}

// ---- units ----

int DataGrid::twipsToPixels(int twips) const { return int(std::lround(double(twips) * logicalDpiX() / 1440.0)); }

// An inch has 1440 twips, so at 96 dots per inch a pixel is 15 twips and 64 pixels are 960. Both
// conversions round, and a round trip need not return the same number: 100 twips become 7 pixels,
// which are 105 twips.
int DataGrid::pixelsToTwips(int pixels) const { return int(std::lround(double(pixels) * 1440.0 / logicalDpiX())); }

// 7 pixels: the margin of 3 that paint leaves on each side, and the one that Qt's table view takes
// from a cell for the grid line.
int DataGrid::cellPadding() const { return 2 * kTextMargin + 1; }

int DataGrid::headerPadding() const {
    int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 2;
    // With heading sort on, each column keeps room for the sort mark, not just the sorted one, so
    // a sort does not cut off a caption.
    if (headerSort_)
        padding += style()->pixelMetric(QStyle::PM_HeaderMarkSize) + style()->pixelMetric(QStyle::PM_HeaderMargin);
    return padding;
}

// Measures in bold, as autoSize does for fixed rows. An empty or short text still gets the width
// of a check box with its padding.
int DataGrid::measureCaption(const QString& text) const {
    QFont bold = font();
    bold.setBold(true);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth) + cellPadding();
    return std::max(QFontMetrics(bold).horizontalAdvance(text) + headerPadding(), indicator);
}

// ---- shape ----

int DataGrid::rows() const { return model_->rows(); }
int DataGrid::cols() const { return model_->cols(); }
int DataGrid::fixedRows() const { return model_->fixedRows(); }
int DataGrid::fixedCols() const { return model_->fixedCols(); }

// Closes an open editor and drops its text, without validateEdit or afterEdit, because the edited
// cell may not exist after the change that follows. The focus is read first, since closing clears
// editor_, and goes back to the view only if the editor had it.
void DataGrid::finishForStructure() {
    if (editor_) {
        const bool focus = editor_->hasFocus();
        closeEditorWidget();
        if (focus)
            view_->setFocus();
    }
}

void DataGrid::setRows(int count) {
    finishForStructure();
    // The pictures are stored by row and column number, which would point at other rows' cells
    // after the change.
    cellPictures_.clear();
    model_->setRows(count);
    selectedDirty_ = true;
    clampCursor();
}

void DataGrid::setCols(int count) {
    finishForStructure();
    model_->setCols(count);
    applyColumns();
    clampCursor();
}

void DataGrid::setFixedRows(int count) {
    finishForStructure();
    model_->setFixedRows(count);
    selectedDirty_ = true;
    clampCursor();
}

void DataGrid::setFixedCols(int count) {
    finishForStructure();
    model_->setFixedCols(count);
    applyColumns();
}

// The number asked for is kept as it was set and limited only when read, so it may be set before
// the columns exist. With 5 columns, 1 of them fixed, a wish for 8 gives 4.
int DataGrid::frozenCols() const { return std::clamp(frozenCols_, 0, std::max(0, cols() - fixedCols())); }

void DataGrid::setFrozenCols(int count) {
    frozenCols_ = std::max(count, 0);
    applyColumns();
}

// One past the last frozen column: 1 fixed and 2 frozen columns give 3, and columns 1 and 2 are
// frozen.
int DataGrid::lastFrozenCol() const { return std::min(cols(), fixedCols() + frozenCols_); }

QString DataGrid::formatString() const { return formatString_; }

// Rebuilds the columns from the text: it decides how many there are, and gives each its alignment,
// width and caption. An open edit is dropped first.
void DataGrid::setFormatString(const QString& text) {
    finishForStructure();
    const QList<FormatColumn> parsed = ParseFormatString(text);
    formatString_ = text;
    model_->setCols(int(parsed.size()));
    // The captions go into row 0, so there has to be at least one row.
    if (model_->rows() == 0)
        model_->setRows(1);
    for (int c = 0; c < int(parsed.size()); ++c) {
        GridColumn& column = model_->column(c);
        column.align = parsed[c].align;
        column.widthTwips = pixelsToTwips(measureCaption(parsed[c].widthText));
        model_->setText(0, c, parsed[c].caption);
    }
    model_->rowsChanged(0, rows() - 1);
    applyColumns();
    clampCursor();
}

// ---- columns ----

bool DataGrid::colHidden(int col) const { return col >= 0 && col < cols() && model_->column(col).hidden; }

void DataGrid::setColHidden(int col, bool hidden) {
    if (col < 0 || col >= cols())
        return;
    model_->column(col).hidden = hidden;
    applyColumns();
}

DataGrid::Align DataGrid::colAlignment(int col) const {
    return col >= 0 && col < cols() ? model_->column(col).align : Align::General;
}

void DataGrid::setColAlignment(int col, Align align) {
    if (col < 0 || col >= cols())
        return;
    model_->column(col).align = align;
    model_->columnChanged(col);
}

DataGrid::DataType DataGrid::colDataType(int col) const {
    return col >= 0 && col < cols() ? model_->column(col).type : DataType::Text;
}

void DataGrid::setColDataType(int col, DataType type) {
    if (col < 0 || col >= cols())
        return;
    model_->column(col).type = type;
    model_->columnChanged(col);
}

QString DataGrid::colComboList(int col) const {
    return col >= 0 && col < cols() ? model_->column(col).comboList : QString();
}

void DataGrid::setColComboList(int col, const QString& list) {
    if (col < 0 || col >= cols())
        return;
    GridColumn& column = model_->column(col);
    column.comboList = list;
    // "A|B|" splits into "A", "B" and an empty part, which is dropped; an empty part at the start
    // or in the middle stays as an empty choice. A list with entries makes createEditor build a
    // combo instead of a text field.
    column.comboEntries = list.isEmpty() ? QStringList() : list.split(u'|');
    if (list.endsWith(u'|'))
        column.comboEntries.removeLast();
}

QString DataGrid::colFormat(int col) const { return col >= 0 && col < cols() ? model_->column(col).format : QString(); }

void DataGrid::setColFormat(int col, const QString& format) {
    if (col < 0 || col >= cols())
        return;
    model_->column(col).format = format;
    model_->columnChanged(col);
}

QVariant DataGrid::colData(int col) const { return col >= 0 && col < cols() ? model_->column(col).data : QVariant(); }

void DataGrid::setColData(int col, const QVariant& value) {
    if (col >= 0 && col < cols())
        model_->column(col).data = value;
}

int DataGrid::colWidth(int col) const {
    if (col < 0 || col >= cols())
        return 0;
    // A negative width means that none was set. The default is filled in here on reading and not
    // stored.
    const int twips = model_->column(col).widthTwips;
    return twips < 0 ? kDefaultColWidth : twips;
}

void DataGrid::setColWidth(int col, int twips) {
    if (col < 0 || col >= cols())
        return;
    model_->column(col).widthTwips = twips < 0 ? -1 : twips;
    // Resizing a section raises sectionResized. With the flag set, onSectionResized does not take
    // it for a drag by the user.
    applyingLayout_ = true;
    applyColumn(col);
    applyingLayout_ = false;
    updateFrozen();
}

// Adds the widths after rounding each one, as the sections are sized. At 96 dots per inch two
// columns of 100 twips take 7 + 7 = 14 pixels, while 200 twips rounded at once would give 13 and
// leave the overlay short.
int DataGrid::frozenWidthPixels() const {
    int width = 0;
    for (int c = fixedCols(); c < lastFrozenCol(); ++c)
        if (!colHidden(c))
            width += twipsToPixels(colWidth(c));
    return width;
}

// The first scrolling column that is not wholly under the overlay. With 120 frozen pixels, a
// column that ends at 110 is covered, and the next, from 110 to 190, is returned. When none
// reaches past the overlay, the first scrolling column is given.
int DataGrid::leftCol() const {
    const int frozen = frozenWidthPixels();
    for (int c = lastFrozenCol(); c < cols(); ++c) {
        if (colHidden(c))
            continue;
        if (view_->columnViewportPosition(c) + view_->columnWidth(c) > frozen)
            return c;
    }
    return lastFrozenCol();
}

void DataGrid::setLeftCol(int col) {
    if (col < lastFrozenCol() || col >= cols())
        return;
    // The bar refuses values beyond its range, so the range must match the present widths first.
    view_->refreshGeometries();
    // The overlay hides the start of the viewport, so the column has to land behind it: a column
    // at 400 with 120 frozen pixels needs the bar at 280. Near the last columns the bar stops
    // earlier and the column stands further right.
    view_->horizontalScrollBar()->setValue(view_->horizontalHeader()->sectionPosition(col) - frozenWidthPixels());
}

bool DataGrid::colIsVisible(int col) const {
    if (col < 0 || col >= cols() || colHidden(col))
        return false;
    if (col < lastFrozenCol())
        return true;
    // A column counts as visible when any part of it shows between the overlay and the right edge.
    const int x = view_->columnViewportPosition(col);
    return x + view_->columnWidth(col) > frozenWidthPixels() && x < view_->viewport()->width();
}

// ---- cells ----

QString DataGrid::textMatrix(int row, int col) const { return model_->text(row, col); }

void DataGrid::setTextMatrix(int row, int col, const QString& text) { model_->setText(row, col, text); }

QString DataGrid::textDisplay(int row, int col) const { return model_->displayText(row, col); }

QString DataGrid::textArray(int index) const {
    if (index < 0 || cols() == 0)
        return {};
    // Cells are numbered row by row, fixed ones included: with 5 columns, index 7 is row 1, column
    // 2.
    return model_->text(index / cols(), index % cols());
}

void DataGrid::setTextArray(int index, const QString& text) {
    if (index >= 0 && cols() > 0)
        model_->setText(index / cols(), index % cols(), text);
}

OleColor DataGrid::cellBackColor(int row, int col) const { return model_->backColor(row, col); }

int DataGrid::rowState(int row) const { return model_->rowState(row); }
void DataGrid::setRowState(int row, int state) { model_->setRowState(row, state); }
void DataGrid::setRowStates(int firstRow, const std::vector<int>& states) { model_->setRowStates(firstRow, states); }
void DataGrid::setRowStateColors(QList<std::pair<int, OleColor>> colors, int firstCol) {
    model_->setStateColors(std::move(colors), firstCol);
}
OleColor DataGrid::rowStateColor(int state) const { return model_->stateColor(state); }
void DataGrid::numberRows(int col) { model_->numberRows(col); }
OleColor DataGrid::cellForeColor(int row, int col) const { return model_->foreColor(row, col); }
bool DataGrid::cellFontBold(int row, int col) const { return model_->bold(row, col); }

void DataGrid::setCellBackColor(int row1, int col1, int row2, int col2, OleColor color) {
    model_->setBackColor(row1, col1, row2, col2, color);
}

void DataGrid::setCellForeColor(int row1, int col1, int row2, int col2, OleColor color) {
    model_->setForeColor(row1, col1, row2, col2, color);
}

void DataGrid::setCellFontBold(int row1, int col1, int row2, int col2, bool bold) {
    model_->setBold(row1, col1, row2, col2, bold);
}

bool DataGrid::cellChecked(int row, int col) const { return GridCellTicked(model_->textView(row, col)); }

void DataGrid::setCellChecked(int row, int col, bool checked) {
    model_->setText(row, col, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

int DataGrid::findRow(const QString& text, int startRow, int col, bool caseSensitive, bool fullMatch) const {
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A start inside the fixed rows is moved to the first data row, so captions are not found.
    // Without fullMatch the cell has only to begin with the text: "Main" finds "Main Lobby".
    for (int r = std::max(startRow, firstDataRow()); r < rows(); ++r) {
        const QStringView cell = model_->textView(r, col);
        if (fullMatch ? cell.compare(text, cs) == 0 : cell.startsWith(text, cs))
            return r;
    }
    return -1;
}

// ---- rows ----

void DataGrid::addItem(const QString& tabText, int index) {
    // A row inserted at or above the edited one pushes it down, and the edit must follow: with row
    // 5 being edited, an insert at 3 makes it row 6. An index below 0 does not move the edited
    // row.
    if (editor_ && index >= 0 && index <= editRow_)
        ++editRow_;
    model_->addRow(tabText, index);
    selectedDirty_ = true;
}

void DataGrid::setColumnTypes(const QList<FieldType>& types, int firstCol) {
    for (qsizetype i = 0; i < types.size(); ++i) {
        const int col = firstCol + int(i);
        // A text type leaves the column as it is, so a data type or format set before stays. Types
        // beyond the last column are passed over.
        if (col < 0 || col >= cols() || types[i] == FieldType::Text)
            continue;
        GridColumn& column = model_->column(col);
        column.type = DataType::Date;
        column.format = types[i] == FieldType::Date ? kSystemDateFormat : kSystemDateTimeFormat;
        model_->columnChanged(col);
    }
}

void DataGrid::addItems(const TextCollection& rows) {
    setColumnTypes(rows.fieldTypes());
    model_->addRows(rows);
    selectedDirty_ = true;
}

void DataGrid::removeItem(int row) {
    if (row < 0 || row >= rows())
        return;
    cellPictures_.clear();
    // Removing the edited row drops the edit. A row removed above it moves the edited row up by
    // one, and the editor stays open.
    if (editor_) {
        if (row == editRow_)
            finishForStructure();
        else if (row < editRow_)
            --editRow_;
    }
    model_->removeRow(row);
    selectedDirty_ = true;
    clampCursor();
}

void DataGrid::moveRow(int from, int to) {
    finishForStructure();
    model_->moveRow(from, to);
    selectedDirty_ = true;
    // The headings keep their section sizes by position, so heights that belong to single rows
    // must be laid out again in the new order.
    if (model_->anyRowHeight())
        applyRowHeights();
}

// Replaces the grid's total row. Old subtotal rows go first, so that they are not added into the
// new sum, then one row is appended with the sum, the caption and the colours. A totalCol outside
// the grid only removes the old totals.
void DataGrid::subtotal(int totalCol, OleColor backColor, OleColor foreColor, bool bold, const QString& caption) {
    // Runs from the bottom up, because removing a row shifts those below it and a downward loop
    // would skip one.
    for (int r = rows() - 1; r >= firstDataRow(); --r)
        if (model_->subtotal(r))
            model_->removeRow(r);
    if (totalCol < 0 || totalCol >= cols()) {
        clampCursor();
        return;
    }
    double sum = 0;
    for (int r = firstDataRow(); r < rows(); ++r) {
        double value = 0;
        // Cells that do not read as a number add nothing to the sum.
        if (ParseGridNumber(model_->textView(r, totalCol), &value))
            sum += value;
    }
    model_->addRow(QStringView());
    const int r = rows() - 1;
    model_->setSubtotal(r, true);
    // The caption goes into the first shown column that is neither fixed nor the total's. When
    // there is none, the row carries only the sum.
    for (int c = fixedCols(); c < cols(); ++c) {
        if (c != totalCol && !colHidden(c)) {
            model_->setText(r, c, caption);
            break;
        }
    }
    model_->setText(r, totalCol, totalText(sum));
    model_->setBackColor(r, fixedCols(), r, cols() - 1, backColor);
    model_->setForeColor(r, fixedCols(), r, cols() - 1, foreColor);
    model_->setBold(r, fixedCols(), r, cols() - 1, bold);
    selectedDirty_ = true;
    clampCursor();
}

bool DataGrid::isSubtotal(int row) const { return row >= 0 && row < rows() && model_->subtotal(row); }

QPixmap DataGrid::colPicture(int col) const { return colPictures_.value(col); }

void DataGrid::setColPicture(int col, const QPixmap& picture) {
    if (picture.isNull())
        colPictures_.remove(col);
    else
        colPictures_.insert(col, picture);
    repaintCells();
}

QPixmap DataGrid::cellPicture(int row, int col) const {
    if (row < firstDataRow() || row >= rows() || col < 0 || col >= cols())
        return {};
    // A cell's own picture goes before its column's. Removing it by setting a null picture brings
    // the column's picture back.
    const auto own = cellPictures_.constFind({row, col});
    return own != cellPictures_.constEnd() ? *own : colPictures_.value(col);
}

void DataGrid::setCellPicture(int row, int col, const QPixmap& picture) {
    if (picture.isNull())
        cellPictures_.remove({row, col});
    else
        cellPictures_.insert({row, col}, picture);
    repaintCells();
}

// Tells whether a point, in the grid's coordinates, lies on the picture at a cell's right edge.
// The overlay is asked first because it lies on top of the main view. row and col may be null;
// they are filled once a cell with a picture is found, even when the point misses the picture, so
// the return value decides.
bool DataGrid::hitsCellPicture(int x, int y, int width, int* row, int* col) const {
    for (gridinternal::GridView* view : {frozen_, view_}) {
        if (!view || !view->isVisible())
            continue;
        const QPoint at = view->viewport()->mapFrom(this, QPoint(x, y));
        if (!view->viewport()->rect().contains(at))
            continue;
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid())
            continue;
        const int r = model_->gridRow(index.row());
        const int c = index.column();
        const QPixmap picture = cellPicture(r, c);
        if (picture.isNull())
            return false;
        // A positive width replaces the picture's own as the reach from the right edge. With the
        // cell's last pixel at 199 and a reach of 16, the points 184 to 199 hit.
        const int reach = width > 0 ? width : picture.deviceIndependentSize().toSize().width();
        const QRect cell = view->visualRect(index);
        if (row)
            *row = r;
        if (col)
            *col = c;
        return at.x() > cell.right() - reach && at.x() <= cell.right();
    }
    return false;
}

QVariant DataGrid::rowData(int row) const { return model_->rowData(row); }

void DataGrid::setRowData(int row, const QVariant& value) { model_->setRowData(row, value); }

void DataGrid::bindArray(const QList<QStringList>& columns) {
    finishForStructure();
    // The outer list holds columns, so its size sets the number of columns. An empty list leaves
    // the columns as they are.
    if (!columns.isEmpty() && int(columns.size()) != cols()) {
        model_->setCols(int(columns.size()));
        applyColumns();
    }
    if (model_->rows() < model_->fixedRows())
        model_->setRows(model_->fixedRows());
    model_->replaceDataRows(columns);
    selectedDirty_ = true;
    clampCursor();
}

// The height in twips: the row's own if it has one, else the uniform height that autoSize found,
// else the font's height with 4 pixels added; none comes out below rowHeightMin_.
int DataGrid::rowHeight(int row) const {
    if (row < 0 || row >= rows())
        return 0;
    int twips = model_->rowHeightTwips(row);
    if (twips < 0)
        twips = uniformRowHeight_ >= 0 ? uniformRowHeight_ : pixelsToTwips(fontMetrics().height() + 4);
    return std::max(twips, rowHeightMin_);
}

void DataGrid::setRowHeight(int row, int twips) {
    if (row < 0 || row >= rows())
        return;
    model_->setRowHeightTwips(row, twips);
    // Fixed rows are shown by the horizontal heading and have no section in the views, so their
    // height is stored and nothing is resized.
    if (row < firstDataRow())
        return;
    const int px = twips < 0 ? defaultRowHeightPixels() : std::max(twipsToPixels(twips), twipsToPixels(rowHeightMin_));
    for (GridView* view : {view_, frozen_})
        view->verticalHeader()->resizeSection(model_->viewRow(row), px);
}

int DataGrid::rowHeightMin() const { return rowHeightMin_; }

void DataGrid::setRowHeightMin(int twips) {
    rowHeightMin_ = std::max(twips, 0);
    applyRowHeights();
}

int DataGrid::defaultRowHeightPixels() const {
    const int base = uniformRowHeight_ >= 0 ? twipsToPixels(uniformRowHeight_) : fontMetrics().height() + 4;
    // The 1 keeps a row from shrinking to nothing when a height of 0 was set.
    return std::max({base, twipsToPixels(rowHeightMin_), 1});
}

int DataGrid::topRow() const {
    const int viewRow = view_->rowAt(0);
    return viewRow < 0 ? firstDataRow() : model_->gridRow(viewRow);
}

void DataGrid::setTopRow(int row) {
    if (row < firstDataRow() || row >= rows())
        return;
    view_->refreshGeometries();
    // The views scroll by whole rows, so the bar's value is a row number of the view and not a
    // pixel position.
    view_->verticalScrollBar()->setValue(model_->viewRow(row));
}

bool DataGrid::rowIsVisible(int row) const {
    if (row < 0 || row >= rows())
        return false;
    if (row < firstDataRow())
        return true;
    // A row that shows in part counts as visible.
    const int viewRow = model_->viewRow(row);
    const int y = view_->rowViewportPosition(viewRow);
    return y + view_->rowHeight(viewRow) > 0 && y < view_->viewport()->height();
}

// ---- cursor and selection ----

int DataGrid::row() const { return row_; }
int DataGrid::col() const { return col_; }
int DataGrid::rowSel() const { return rowSel_; }
int DataGrid::colSel() const { return colSel_; }
int DataGrid::mouseRow() const { return mouseRow_; }
int DataGrid::mouseCol() const { return mouseCol_; }

void DataGrid::setRow(int row) {
    if (row < noRow() || row >= rows())
        return;
    moveCursor(row, col_, Pick::Collapse, false);
}

void DataGrid::setCol(int col) {
    if (col < 0 || col >= cols())
        return;
    moveCursor(row_, col, Pick::Collapse, false);
}

void DataGrid::setRowSel(int row) {
    if (row < noRow() || row >= rows())
        return;
    // Outside ListBox mode the selection is a range between the cursor and rowSel_, so moving that
    // end is enough. In ListBox mode each row has its own mark, and the rows from the cursor to
    // the given one replace the earlier marks: with the cursor on 4, row 2 selects 2, 3 and 4.
    if (mode_ != SelectionMode::ListBox) {
        extendSelection(row, colSel_);
        return;
    }
    const std::vector<int> before = selectionSignature();
    model_->clearSelected();
    for (int r = std::max(std::min(row_, row), firstDataRow()); r <= std::max(row_, row); ++r)
        model_->setSelected(r, true);
    rowSel_ = row;
    selectedDirty_ = true;
    repaintCells();
    if (selectionSignature() != before)
        emit selChange();
}

void DataGrid::setColSel(int col) {
    if (col < 0 || col >= cols())
        return;
    extendSelection(rowSel_, col);
}

void DataGrid::select(int row, int col, int rowSel, int colSel) {
    if (row < noRow() || row >= rows() || col < 0 || col >= cols())
        return;
    // When the move is refused the selection is not extended either.
    if (!moveCursor(row, col, Pick::Collapse, false))
        return;
    // A negative end stands for the cursor's own row or column. row_ and col_ are read after the
    // move, since a handler of its signals may have moved the cursor on.
    if (rowSel >= 0 || colSel >= 0)
        extendSelection(rowSel >= 0 ? rowSel : row_, colSel >= 0 ? colSel : col_);
}

DataGrid::SelectionMode DataGrid::selectionMode() const { return mode_; }

void DataGrid::setSelectionMode(SelectionMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    // The old selection is not carried over: the range shrinks to the cursor, and in ListBox mode
    // no row is marked until one is chosen. No selChange is raised.
    model_->clearSelected();
    rowSel_ = row_;
    colSel_ = col_;
    anchorRow_ = row_;
    selectedDirty_ = true;
    repaintCells();
}

// What counts as the selection in each mode, taken before and after a change to decide on
// selChange. Outside Free mode the columns are left out, so moving sideways in ByRow raises
// nothing. In ListBox mode it reads the cached list, so selectedDirty_ has to be set before the
// second call.
std::vector<int> DataGrid::selectionSignature() const {
    if (mode_ == SelectionMode::ListBox)
        return selectedList();
    return {row_, rowSel_, mode_ == SelectionMode::Free ? col_ : 0, mode_ == SelectionMode::Free ? colSel_ : 0};
}

// Builds the list of selected data rows when selectedDirty_ is set, and otherwise returns the
// cached one. Code that changes rows, cursor or marks must set the flag. The rows are in ascending
// order, which the binary search in isSelected relies on. The reference shows new contents after
// the next rebuild, so copy the list before changing the selection.
const std::vector<int>& DataGrid::selectedList() const {
    if (selectedDirty_) {
        selectedCache_.clear();
        if (mode_ == SelectionMode::ListBox) {
            for (int r = firstDataRow(); r < rows(); ++r)
                if (model_->selected(r))
                    selectedCache_.push_back(r);
        } else if (row_ >= firstDataRow()) {
            const int hi = std::min(std::max(row_, rowSel_), rows() - 1);
            for (int r = std::max(std::min(row_, rowSel_), firstDataRow()); r <= hi; ++r)
                selectedCache_.push_back(r);
        }
        selectedDirty_ = false;
    }
    return selectedCache_;
}

int DataGrid::selectedRows() const { return int(selectedList().size()); }

int DataGrid::selectedRow(int index) const {
    const std::vector<int>& list = selectedList();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : -1;
}

bool DataGrid::isSelected(int row) const {
    if (row < firstDataRow() || row >= rows())
        return false;
    if (mode_ == SelectionMode::ListBox)
        return model_->selected(row);
    const std::vector<int>& list = selectedList();
    return std::binary_search(list.begin(), list.end(), row);
}

void DataGrid::setIsSelected(int row, bool selected) {
    if (mode_ != SelectionMode::ListBox || row < firstDataRow() || row >= rows() || model_->selected(row) == selected)
        return;
    model_->setSelected(row, selected);
    selectedDirty_ = true;
    repaintCells();
    emit selChange();
}

bool DataGrid::cellHighlighted(int row, int col) const {
    if (row < firstDataRow() || col < fixedCols())
        return false;
    switch (mode_) {
    case SelectionMode::ListBox:
        return model_->selected(row);
    case SelectionMode::ByRow:
        return row_ >= firstDataRow() && row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_);
    case SelectionMode::Free:
        // In Free mode a single cell is not highlighted; it has only the dotted frame that paint
        // draws.
        if (row_ < firstDataRow() || (row_ == rowSel_ && col_ == colSel_))
            return false;
        return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) && col >= std::min(col_, colSel_) &&
               col <= std::max(col_, colSel_);
    }
    return false;
}

void DataGrid::repaintCells() {
    view_->viewport()->update();
    if (frozen_->isVisible())
        frozen_->viewport()->update();
}

// Every move of the cursor by user or setter passes here; clampCursor alone sets it otherwise. It
// closes the edit, asks beforeRowColChange, sets cursor and selection, then raises rowColChange
// and selChange. False means that this move was not made. A move to the same cell still goes
// through, as it may change the selection.
bool DataGrid::moveCursor(int newRow, int newCol, Pick pick, bool byUser) {
    // moveDepth_ counts the signals being handled at this moment: a move at depth 8 still passes,
    // one at depth 9 is refused.
    if (moveDepth_ > kMaxMoveDepth)
        return false;
    // The edit ends before anything changes; when its text is refused, the cursor stays with the
    // editor.
    if (isEditing() && !finishEditing())
        return false;
    const bool cellChanges = newRow != row_ || newCol != col_;
    if (cellChanges) {
        const quint64 before = cursorMoves_;
        bool cancel = false;
        ++moveDepth_;
        emit beforeRowColChange(row_, col_, newRow, newCol, cancel);
        --moveDepth_;
        // A handler that moved the cursor itself has had its way.
        if (cancel || cursorMoves_ != before || newRow >= rows() || newCol >= cols())
            return false;
    }
    const std::vector<int> before = selectionSignature();
    row_ = newRow;
    col_ = newCol;
    ++cursorMoves_;
    // Toggle and Extend mark rows in the model and are meant for ListBox mode; Collapse serves
    // each mode and leaves just the new cell or row.
    switch (pick) {
    case Pick::Collapse:
        rowSel_ = newRow;
        colSel_ = newCol;
        if (mode_ == SelectionMode::ListBox) {
            model_->clearSelected();
            if (newRow >= firstDataRow())
                model_->setSelected(newRow, true);
        }
        anchorRow_ = newRow;
        break;
    case Pick::Toggle:
        if (newRow >= firstDataRow())
            model_->setSelected(newRow, !model_->selected(newRow));
        rowSel_ = newRow;
        colSel_ = newCol;
        anchorRow_ = newRow;
        break;
    // The anchor stays where the last Collapse or Toggle put it, so the range can grow and shrink:
    // from anchor 3, a move to 6 marks 3 to 6 and then a move to 5 leaves 3 to 5. An anchor that
    // is no longer a data row gives way to the new row.
    case Pick::Extend: {
        const int anchor = anchorRow_ >= firstDataRow() && anchorRow_ < rows() ? anchorRow_ : newRow;
        model_->clearSelected();
        for (int r = std::max(std::min(anchor, newRow), firstDataRow()); r <= std::max(anchor, newRow); ++r)
            model_->setSelected(r, true);
        rowSel_ = newRow;
        colSel_ = newCol;
        break;
    }
    }
    selectedDirty_ = true;
    const bool selectionChanged = selectionSignature() != before;
    repaintCells();
    // Only the user's moves scroll; a cursor set by code leaves the view where it is.
    if (byUser)
        ensureVisible(row_, col_);
    const quint64 mine = cursorMoves_;
    ++moveDepth_;
    if (cellChanges)
        emit rowColChange();
    // When a rowColChange handler moved the cursor again, that inner move has reported its own
    // selection, and this one's is out of date.
    if (selectionChanged && cursorMoves_ == mine)
        emit selChange();
    --moveDepth_;
    return true;
}

// Moves the far end of the selection and leaves the cursor in place, so no rowColChange is raised
// and no handler can refuse it. In ListBox mode the marks do not change here, and neither does the
// signature.
void DataGrid::extendSelection(int toRow, int toCol) {
    if (toRow < noRow() || toRow >= rows() || toCol < 0 || toCol >= cols())
        return;
    const std::vector<int> before = selectionSignature();
    rowSel_ = toRow;
    colSel_ = toCol;
    selectedDirty_ = true;
    if (selectionSignature() == before)
        return;
    repaintCells();
    emit selChange();
}

// Brings cursor, selection and anchor back inside the grid after rows or columns went: with the
// cursor on row 9 and 6 rows left, it goes to row 5. No handler is asked beforehand, since the old
// cell may be gone already.
void DataGrid::clampCursor() {
    const int lastRow = rows() - 1;
    // std::clamp needs its upper limit not below the lower one, which the inner max ensures when
    // the grid has no rows.
    const int newRow = std::clamp(row_, noRow(), std::max(lastRow, noRow()));
    const int newCol = cols() == 0 ? -1 : std::clamp(col_, 0, cols() - 1);
    rowSel_ = std::clamp(rowSel_, noRow(), std::max(lastRow, noRow()));
    colSel_ = cols() == 0 ? -1 : std::clamp(colSel_, 0, cols() - 1);
    if (anchorRow_ > lastRow)
        anchorRow_ = -1;
    selectedDirty_ = true;
    if (newRow == row_ && newCol == col_)
        return;
    // Raised only when the row changed and there was a cell before. A change of the column alone
    // stays silent.
    const bool raise = row_ >= 0 && col_ >= 0 && newRow != row_;
    row_ = newRow;
    col_ = newCol;
    ++cursorMoves_;
    repaintCells();
    if (raise) {
        ++moveDepth_;
        emit rowColChange();
        --moveDepth_;
    }
}

void DataGrid::ensureVisible(int row, int col) {
    if (row >= firstDataRow() && row < rows()) {
        // Qt needs the index of a column that is shown, so a hidden or fixed one is replaced by
        // the first shown column.
        int shown =
            col >= 0 && col < cols() && !colHidden(col) && col >= fixedCols() ? col : visibleColumn(fixedCols(), 1);
        if (shown >= 0) {
            QScrollBar* bar = view_->horizontalScrollBar();
            // scrollTo would also scroll sideways without regard to the overlay, so the horizontal
            // position is put back and worked out below.
            const int keep = bar->value();
            view_->scrollTo(model_->index(model_->viewRow(row), shown), QAbstractItemView::EnsureVisible);
            bar->setValue(keep);
        }
    }
    if (col >= lastFrozenCol() && col < cols() && !colHidden(col)) {
        const QHeaderView* header = view_->horizontalHeader();
        const int x = header->sectionPosition(col);
        const int w = header->sectionSize(col);
        const int frozen = frozenWidthPixels();
        QScrollBar* bar = view_->horizontalScrollBar();
        int value = bar->value();
        // A column that starts under the overlay is brought to the overlay's edge: at 280, with
        // the bar at 200 and 120 frozen pixels, the bar goes to 160. One past the right edge is
        // moved in by its end, but no further than its start allows, so a column wider than the
        // free room shows its beginning.
        if (x < value + frozen)
            value = x - frozen;
        else if (x + w > value + view_->viewport()->width())
            value = std::min(x + w - view_->viewport()->width(), x - frozen);
        bar->setValue(std::max(value, 0));
    }
}

// Walks from a column in steps of 1 or -1 to the first that is shown. It returns -1 when it runs
// into the fixed columns or past the last one, which is also the answer for a start outside that
// range.
int DataGrid::visibleColumn(int from, int step) const {
    for (int c = from; c >= fixedCols() && c < cols(); c += step)
        if (!colHidden(c))
            return c;
    return -1;
}

// ---- editing ----

bool DataGrid::editable() const { return editable_; }

void DataGrid::setEditable(bool on) {
    if (!on)
        finishForStructure();
    editable_ = on;
    model_->setEditable(on);
}

bool DataGrid::isEditing() const { return editor_ != nullptr; }

QString DataGrid::editorText() const {
    if (auto* line = qobject_cast<QLineEdit*>(editor_.data()))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data()))
        return combo->currentIndex() >= 0 ? combo->currentData().toString() : model_->text(editRow_, editCol_);
    return {};
}

// While an editor is open this is its present text. A ticked cell has no editor, so its
// validateEdit handlers get the new "0" or "1" from editText_.
QString DataGrid::editText() const { return editor_ ? editorText() : editText_; }

bool DataGrid::editCell() { return startEdit(row_, col_, nullptr); }

GridView* DataGrid::viewForColumn(int col) const {
    // isVisibleTo asks whether the overlay would show within the main view, so the answer holds
    // even while the window itself is hidden.
    const bool overlay = frozen_->isVisibleTo(view_);
    return overlay && col >= fixedCols() && col < lastFrozenCol() ? frozen_ : view_;
}

// Opens an editor on a data cell and returns whether it is open. Boolean columns are refused, as
// toggleCheck changes them. typed is the character that started the edit, or null to begin with
// the cell's text.
bool DataGrid::startEdit(int row, int col, const QString* typed) {
    if (!editable_ || isEditing() || row < firstDataRow() || row >= rows() || col < fixedCols() || col >= cols() ||
        colDataType(col) == DataType::Boolean)
        return false;
    bool cancel = false;
    emit beforeEdit(row, col, cancel);
    // The handler may have opened another editor or removed rows or columns, so the conditions are
    // tested again.
    if (cancel || isEditing() || row >= rows() || col >= cols())
        return false;
    GridView* view = viewForColumn(col);
    GridDelegate* delegate = view == frozen_ ? frozenDelegate_ : delegate_;
    ensureVisible(row, col);
    delegate->lastEditor = nullptr;
    editRow_ = row;
    editCol_ = col;
    // Qt's answer and the recorded widget must both be there; otherwise the edit's row and column
    // are taken back, and the grid is not left half in an edit.
    if (!view->openEditor(model_->index(model_->viewRow(row), col)) || !delegate->lastEditor) {
        editRow_ = editCol_ = -1;
        return false;
    }
    editor_ = delegate->lastEditor;
    editorDelegate_ = delegate;
    if (typed) {
        // The typed character replaces the cell's text, and setText leaves the caret behind it for
        // further typing. A combo ignores it.
        if (auto* line = qobject_cast<QLineEdit*>(editor_.data()))
            line->setText(*typed);
    }
    editor_->setFocus(Qt::OtherFocusReason);
    repaintCells();
    return true;
}

// Flips a tick without an editor but with the signals of an edit in their usual order: beforeEdit,
// validateEdit, then afterEdit once the text is written. A cancel in either of the first two
// leaves the cell unchanged.
bool DataGrid::toggleCheck(int row, int col) {
    if (!editable_ || colDataType(col) != DataType::Boolean || row < firstDataRow() || row >= rows() ||
        col < fixedCols() || col >= cols())
        return false;
    if (isEditing() && !finishEditing())
        return false;
    bool cancel = false;
    emit beforeEdit(row, col, cancel);
    if (cancel || row >= rows())
        return false;
    editText_ = cellChecked(row, col) ? QStringLiteral("0") : QStringLiteral("1");
    cancel = false;
    emit validateEdit(row, col, cancel);
    if (cancel || row >= rows())
        return false;
    model_->setText(row, col, editText_);
    emit afterEdit(row, col);
    return true;
}

// The members are cleared before the widget closes, because closing moves the focus and the events
// from that must find no edit in progress. The closeEditor signal lets the view that made the
// editor release it.
void DataGrid::closeEditorWidget() {
    QWidget* editor = editor_;
    GridDelegate* delegate = editorDelegate_;
    editor_ = nullptr;
    editorDelegate_ = nullptr;
    editRow_ = editCol_ = -1;
    if (editor && delegate)
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    repaintCells();
}

// Ends the edit, writing the text unless discard is set. True means that no editor is left open by
// this edit, which callers need before they move the cursor or sort; false means that the text was
// refused or that a commit is already running.
bool DataGrid::finishEditing(bool discard) {
    if (!editor_)
        return true;
    // A validateEdit handler that shows a message takes the focus from the editor, which would ask
    // for a second commit inside the first.
    if (committing_)
        return false;
    const bool focus = editor_->hasFocus();
    if (discard) {
        closeEditorWidget();
        if (focus)
            view_->setFocus();
        return true;
    }
    committing_ = true;
    editText_ = editorText();
    const int r = editRow_;
    const int c = editCol_;
    bool cancel = false;
    emit validateEdit(r, c, cancel);
    // The handler closed the editor itself, for instance by removing the row. There is no cell
    // left to write, and afterEdit is not raised.
    if (!editor_) {
        committing_ = false;
        return true;
    }
    if (cancel) {
        committing_ = false;
        QPointer<QWidget> editor = editor_;
        // The focus may be on its way to another widget right now, so the editor takes it back
        // from the event loop. The guarded pointer covers an editor destroyed before then.
        QTimer::singleShot(0, editor, [editor] {
            if (editor)
                editor->setFocus();
        });
        return false;
    }
    // The members are read again instead of r, since a handler that inserted a row above has moved
    // editRow_ along.
    model_->setText(editRow_, editCol_, editText_);
    const int editedRow = editRow_;
    closeEditorWidget();
    if (focus)
        view_->setFocus();
    committing_ = false;
    // Raised after the editor is closed and committing_ is off, so a handler can start the next
    // edit.
    emit afterEdit(editedRow, c);
    return true;
}

void DataGrid::editorFocusLost() {
    if (!committing_)
        finishEditing(false);
}

// ---- input ----

void DataGrid::viewMousePress(GridView* view, QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = view->indexAt(pos);
    const int r = index.isValid() ? model_->gridRow(index.row()) : -1;
    const int c = index.isValid() ? index.column() : -1;
    // Set before the signal, so that handlers can ask which cell was pressed; -1 means that no
    // cell lies there.
    mouseRow_ = r;
    mouseCol_ = c;
    const QPoint at = view->viewport()->mapTo(this, pos);
    bool cancel = false;
    emit mouseDown(event->button(), event->modifiers(), at.x(), at.y(), cancel);
    pressedInCells_ = false;
    // A cancelled press moves no cursor and gives no click on release. A left press outside the
    // cells still counts as the start of a click.
    clickPending_ = !cancel && event->button() == Qt::LeftButton;
    if (!clickPending_ || r < firstDataRow() || c < fixedCols())
        return;
    // The overlay takes no focus of its own, so the main view has to be given it here.
    if (view == frozen_)
        view_->setFocus(Qt::MouseFocusReason);
    // Read before the cursor moves, because a combo list opens only on a press in the cell that
    // was already current.
    const bool wasCurrent = r == row_ && c == col_;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // In the range modes Shift moves the far end of the selection and the cursor stays. ListBox
    // mode handles Shift below, through the anchor.
    if (mode_ != SelectionMode::ListBox && (modifiers & Qt::ShiftModifier)) {
        if (!isEditing() || finishEditing()) {
            extendSelection(r, c);
            pressedInCells_ = true;
        }
        return;
    }
    Pick pick = Pick::Collapse;
    if (mode_ == SelectionMode::ListBox && (modifiers & Qt::ControlModifier))
        pick = Pick::Toggle;
    else if (mode_ == SelectionMode::ListBox && (modifiers & Qt::ShiftModifier))
        pick = Pick::Extend;
    // The move may be refused, or a handler may have sent the cursor elsewhere. In both cases the
    // press must not start a drag, tick or edit in this cell.
    if (!moveCursor(r, c, pick, true) || row_ != r || col_ != c)
        return;
    pressedInCells_ = true;
    if (colDataType(c) == DataType::Boolean)
        toggleCheck(r, c);
    else if (wasCurrent && !model_->column(c).comboEntries.isEmpty())
        startEdit(r, c, nullptr);
}

void DataGrid::viewMouseMove(GridView* view, QMouseEvent* event) {
    if (!pressedInCells_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QModelIndex index = view->indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int r = model_->gridRow(index.row());
    const int c = std::max(index.column(), fixedCols());
    // In ListBox mode a drag acts only when it reaches another row; otherwise each small movement
    // would run a complete cursor move. In the other modes extendSelection ignores an unchanged
    // selection itself.
    if (mode_ == SelectionMode::ListBox) {
        if (r != row_)
            moveCursor(r, c, Pick::Extend, true);
    } else {
        extendSelection(r, c);
    }
}

void DataGrid::viewMouseRelease(GridView* view, QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = view->indexAt(pos);
    mouseRow_ = index.isValid() ? model_->gridRow(index.row()) : -1;
    mouseCol_ = index.isValid() ? index.column() : -1;
    const QPoint at = view->viewport()->mapTo(this, pos);
    emit mouseUp(event->button(), event->modifiers(), at.x(), at.y());
    pressedInCells_ = false;
    // The click follows mouseUp and needs only an accepted press, not a release over the same
    // cell.
    if (clickPending_ && event->button() == Qt::LeftButton) {
        clickPending_ = false;
        emit click();
    }
}

void DataGrid::viewDoubleClick(GridView* view, QMouseEvent* event) {
    const QModelIndex index = view->indexAt(event->position().toPoint());
    mouseRow_ = index.isValid() ? model_->gridRow(index.row()) : -1;
    mouseCol_ = index.isValid() ? index.column() : -1;
    pressedInCells_ = false;
    // Qt sends another release after a double click; with the flag cleared it raises no second
    // click.
    clickPending_ = false;
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

// Raises keyDown, then works out the target cell of a navigation key, and at the end handles
// ticking and typing. True means that the key is used up. Rows and cursor are read after the
// signal, since its handlers may change them.
bool DataGrid::viewKeyPress(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    emit keyDown(key, modifiers);
    const int first = firstDataRow();
    const int last = rows() - 1;
    // A page is the number of rows that fit, less one, so that one row stays in view: 400 pixels
    // with rows of 20 give 19. It is at least 1, so the key always moves in a low grid.
    const int page = std::max(1, view_->viewport()->height() / std::max(1, defaultRowHeightPixels()) - 1);
    const int from = std::max(row_, first);
    int r = row_;
    int c = col_;
    bool navigation = true;
    switch (key) {
    case Qt::Key_Up:
        // With no current row, both Up and Down go to the first data row.
        r = row_ <= first ? first : row_ - 1;
        break;
    case Qt::Key_Down:
        r = row_ < first ? first : std::min(row_ + 1, last);
        break;
    case Qt::Key_PageUp:
        r = std::max(first, from - page);
        break;
    case Qt::Key_PageDown:
        r = std::min(last, from + page);
        break;
    case Qt::Key_Home:
        if (modifiers & Qt::ControlModifier)
            r = first;
        else
            c = visibleColumn(fixedCols(), 1);
        break;
    case Qt::Key_End:
        if (modifiers & Qt::ControlModifier)
            r = last;
        else
            c = visibleColumn(cols() - 1, -1);
        break;
    case Qt::Key_Left: {
        const int left = visibleColumn(col_ - 1, -1);
        c = left >= 0 ? left : col_;
        break;
    }
    case Qt::Key_Right: {
        const int right = visibleColumn(col_ + 1, 1);
        c = right >= 0 ? right : col_;
        break;
    }
    default:
        navigation = false;
    }
    if (navigation) {
        // A grid without data rows uses the key up but has nowhere to go.
        if (last < first)
            return true;
        // A cursor on a fixed or hidden column is moved to the first shown one. When none is shown
        // the column stays at 0 or above, so moveCursor gets no negative column.
        if (c < fixedCols() || c < 0 || colHidden(c)) {
            const int shown = visibleColumn(fixedCols(), 1);
            c = shown >= 0 ? shown : std::max(c, 0);
        }
        if (modifiers & Qt::ShiftModifier) {
            if (mode_ == SelectionMode::ListBox) {
                moveCursor(r, c, Pick::Extend, true);
            } else {
                extendSelection(r, c);
                ensureVisible(r, c);
            }
        } else {
            moveCursor(r, c, Pick::Collapse, true);
        }
        return true;
    }
    // Taken here, so that Enter does not reach a dialog's default button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    const bool onCell = row_ >= first && row_ <= last && col_ >= fixedCols() && col_ < cols();
    if (key == Qt::Key_Space && onCell && colDataType(col_) == DataType::Boolean) {
        toggleCheck(row_, col_);
        return true;
    }
    const QString typed = event->text();
    // A printable character begins the edit with itself as the text. In a column with a list it
    // opens the list instead, and in a Boolean column it does nothing. The key is used up even
    // when beforeEdit refuses the edit.
    if (editable_ && onCell && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !typed.isEmpty() && typed.front().isPrint()) {
        if (colDataType(col_) != DataType::Boolean)
            startEdit(row_, col_, model_->column(col_).comboEntries.isEmpty() ? &typed : nullptr);
        return true;
    }
    return false;
}

void DataGrid::viewKeyRelease(QKeyEvent* event) {
    // A held key can send a release for each repeat; those are left out.
    if (!event->isAutoRepeat())
        emit keyUp(event->key(), event->modifiers());
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (!view_)
        return QFrame::eventFilter(watched, event);
    for (GridView* view : {view_, frozen_}) {
        for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()})
            if (watched == header->viewport())
                return headerEvent(header, event);
    }
    return QFrame::eventFilter(watched, event);
}

// Handles the presses on the headings of both views. True keeps the event from Qt's heading; the
// horizontal one gets false for its accepted presses and its releases, because Qt does the
// dragging of column borders.
bool DataGrid::headerEvent(QHeaderView* header, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const QPoint at = header->viewport()->mapTo(this, pos);
    if (header->orientation() == Qt::Vertical) {
        // The fixed column: reported, but the cursor never moves into it.
        const int section = header->logicalIndexAt(pos);
        mouseRow_ = section >= 0 ? model_->gridRow(section) : -1;
        mouseCol_ = 0;
        if (type == QEvent::MouseButtonPress) {
            bool cancel = false;
            emit mouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y(), cancel);
            pressedHeader_ = !cancel && mouse->button() == Qt::LeftButton ? header : nullptr;
        } else if (type == QEvent::MouseButtonRelease) {
            emit mouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
            // A click needs the press and the release on the same heading, though not on the same
            // row.
            if (pressedHeader_ == header && mouse->button() == Qt::LeftButton)
                emit click();
            pressedHeader_ = nullptr;
        } else if (mouse->button() == Qt::LeftButton) {
            pressedHeader_ = nullptr;
            emit dblClick();
        }
        return true;
    }
    mouseRow_ = fixedRows() > 0 ? 0 : -1;
    mouseCol_ = header->logicalIndexAt(pos);
    switch (type) {
    case QEvent::MouseButtonPress: {
        // An editor whose text is refused keeps the grid where it is: the press is used up, so
        // neither a sort nor a resize begins.
        if (isEditing() && !finishEditing())
            return true;
        bool cancel = false;
        emit mouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y(), cancel);
        if (cancel)
            return true;
        pressedHeader_ = mouse->button() == Qt::LeftButton ? header : nullptr;
        pressedSection_ = mouseCol_;
        // Cleared for each press; onSectionResized sets it when a border is dragged, and the
        // release then tells a resize from a click.
        resizedCol_ = -1;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        emit mouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
        const bool mine = pressedHeader_ == header && mouse->button() == Qt::LeftButton;
        // Copied and reset before the signals below, so that their handlers find no press pending.
        const int resized = resizedCol_;
        const int pressed = pressedSection_;
        pressedHeader_ = nullptr;
        resizedCol_ = -1;
        if (!mine)
            return false;
        // After a drag the column takes over the width that the heading shows. No sort and no
        // click follow, even if the pointer is still over the pressed column.
        if (resized >= 0) {
            model_->column(resized).widthTwips = pixelsToTwips(header->sectionSize(resized));
            emit afterUserResize(-1, resized);
        } else if (pressed >= 0 && pressed == mouseCol_) {
            if (headerSort_) {
                // The first click on a column sorts ascending, the next descending, and the one
                // after that ascending again. Another column always starts ascending.
                const bool reverse = pressed == sortCol_ && sortOrder_ == SortOrder::Ascending;
                sort(pressed, reverse ? SortOrder::Descending : SortOrder::Ascending);
            }
            emit click();
        }
        return false;
    }
    default:
        // A double click on a border would fit the column by itself.
        pressedHeader_ = nullptr;
        if (mouse->button() == Qt::LeftButton)
            emit dblClick();
        return true;
    }
}

void DataGrid::onSectionResized(GridView* source, int col, int size) {
    if (applyingLayout_ || !view_)
        return;
    // Marks the coming release in headerEvent as the end of a resize. The other view then gets the
    // same width with the guard set, so that its signal does not come back here.
    resizedCol_ = col;
    GridView* other = source == view_ ? frozen_ : view_;
    applyingLayout_ = true;
    other->horizontalHeader()->resizeSection(col, size);
    applyingLayout_ = false;
    updateFrozen();
}

// ---- sizing ----

DataGrid::AutoSizeMode DataGrid::autoSizeMode() const { return autoSizeMode_; }
void DataGrid::setAutoSizeMode(AutoSizeMode mode) { autoSizeMode_ = mode; }
bool DataGrid::allowUserResizing() const { return allowUserResizing_; }

void DataGrid::setAllowUserResizing(bool on) {
    allowUserResizing_ = on;
    applyColumns();
}

bool DataGrid::wordWrap() const { return wordWrap_; }

void DataGrid::setWordWrap(bool on) {
    wordWrap_ = on;
    repaintCells();
}

// Sizes the columns to their contents but lets none become narrower than it was. A column of 1500
// twips whose texts need 900 stays at 1500; one whose texts need 2100 goes to 2100. The mode is
// switched for the call alone, as autoSize would otherwise set row heights.
void DataGrid::widenToFit(int col1, int col2, int extraTwips) {
    col1 = std::max(col1, 0);
    col2 = std::min(col2, cols() - 1);
    if (col1 > col2)
        return;
    std::vector<int> designed;
    for (int c = col1; c <= col2; ++c)
        designed.push_back(colWidth(c));
    const AutoSizeMode mode = autoSizeMode_;
    autoSizeMode_ = AutoSizeMode::ColWidth;
    autoSize(col1, col2, extraTwips);
    autoSizeMode_ = mode;
    for (int c = col1; c <= col2; ++c)
        if (designed[size_t(c - col1)] > colWidth(c))
            model_->column(c).widthTwips = designed[size_t(c - col1)];
    applyColumns();
}

namespace {

// Each character's advance in a font, in 64ths of a pixel and rounded up:
// the lists fit thousands of cells a fill, and sum these instead of shaping
// each text. Summed unrounded, since rounded one by one they pass a text's
// width by up to half a pixel a character. Made once for each font.
struct AdvanceTable {
    explicit AdvanceTable(const QFont& font) : metrics(font) {
        for (int i = 0; i < 256; ++i)
            latin[i] = exact(QChar(char16_t(i)));
        // Stays true when 1 to 9 are each as wide as 0, the condition for measuring texts with
        // their digits replaced.
        for (int d = '1'; d <= '9'; ++d)
            evenDigits = evenDigits && latin[d] == latin['0'];
    }
    // An advance of 7.3 pixels is 467.2 sixty-fourths and is stored as 468. Rounding up keeps the
    // sums an upper bound.
    int exact(QChar ch) const { return int(std::ceil(metrics.horizontalAdvance(ch) * 64)); }
    // The first 256 characters come from the array; others are measured when first met and kept in
    // the hash.
    int advance(QChar ch) {
        const char16_t u = ch.unicode();
        if (u < 256)
            return latin[u];
        auto it = other.constFind(u);
        if (it == other.constEnd())
            it = other.insert(u, exact(ch));
        return *it;
    }

    QFontMetricsF metrics;
    int latin[256];
    QHash<char16_t, int> other;
    bool evenDigits = true;
};

AdvanceTable& advanceTable(const QFont& font) {
    static QHash<QString, std::shared_ptr<AdvanceTable>> tables;
    // The tables are held by pointer, so a reference handed out stays valid when another font
    // makes the hash grow.
    std::shared_ptr<AdvanceTable>& table = tables[font.key()];
    if (!table)
        table = std::make_shared<AdvanceTable>(font);
    return *table;
}

} // namespace

// Fits column widths to the texts of all rows, or row heights to the texts of the given columns,
// as autoSizeMode_ says. For widths it first collects a cheap bound for each cell and then shapes
// only the texts that could still widen the column.
void DataGrid::autoSize(int col1, int col2, int extraTwips) {
    col1 = std::max(col1, 0);
    col2 = std::min(col2, cols() - 1);
    if (col1 > col2)
        return;
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics plain(font());
    const QFontMetrics bold(boldFont);
    const int padding = cellPadding();

    if (autoSizeMode_ == AutoSizeMode::ColWidth) {
        const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth) + padding;
        // Shaping a text is what costs. The sum of its characters' advances
        // bounds its width (kerning only narrows Latin text), so the cells
        // are measured widest bound first, and once the widest measured
        // width reaches the next bound no later cell can be wider. Texts
        // that differ only in their digits are as wide as one another when
        // the font's digits are, and are measured once.
        struct Advances {
            const QFontMetrics& metrics;
            AdvanceTable& table;
            QHash<QString, int> widths; // by the text with its digits as "0"
            Advances(const QFontMetrics& m, const QFont& font) : metrics(m), table(advanceTable(font)) {}
            // Rounds the sum up to whole pixels: three characters of 468 make 1404, and 1467 / 64
            // gives 22. A text of several lines is summed whole, which is still not below its
            // widest line.
            int bound(QStringView text) {
                qint64 sum = 0;
                for (QChar ch : text)
                    sum += table.advance(ch);
                // A width is the shaped advances' sum rounded: never above
                // this.
                return int((sum + 63) / 64);
            }
            QString key;
            // Digits are replaced in the key only: "10/05/2024" is looked up as "00/00/0000", and
            // other dates of that pattern find the same width. The key buffer is kept between
            // calls to save an allocation for each cell.
            int width(QStringView text) {
                const bool evenDigits = table.evenDigits;
                if (evenDigits) {
                    key.resize(text.size());
                    QChar* out = key.data();
                    for (QChar ch : text)
                        *out++ = ch.unicode() >= '1' && ch.unicode() <= '9' ? QChar(u'0') : ch;
                    if (const auto it = widths.constFind(key); it != widths.constEnd())
                        return *it;
                }
                int w = 0;
                for (const QStringView line : text.tokenize(u'\n'))
                    w = std::max(w, metrics.horizontalAdvance(line.toString()));
                if (evenDigits)
                    widths.insert(key, w);
                return w;
            }
        };
        // A date the system's way is drawn in one of three shapes; with even
        // digits a shape is as wide as any date drawn in it, so a date
        // column is measured by the shapes its cells take, not cell by cell.
        enum DateShape { kDateShape, kMorningShape, kEveningShape, kShapes };
        static const QString kShapeTexts[kShapes] = {
            QStringLiteral("12/31/2000"), QStringLiteral("12/31/2000 12:00 AM"), QStringLiteral("12/31/2000 12:00 PM")};
        // Returns -1 for a cell that has to be measured by its own text: another format, no
        // readable date, or a year without the four digits that the sample texts have.
        auto shapeOf = [](const GridColumn& column, QStringView cell) {
            const bool withTime = column.format == kSystemDateTimeFormat;
            if (!withTime && column.format != kSystemDateFormat)
                return -1;
            static const QDate kFirst(1000, 1, 1);
            static const QDate kLast(9999, 12, 31);
            QDate date;
            QTime time;
            if (!ReadGridDate(cell, &date, &time) || date < kFirst || date > kLast)
                return -1;
            return withTime ? (time.hour() < 12 ? int(kMorningShape) : int(kEveningShape)) : int(kDateShape);
        };
        Advances plainAdvances(plain, font());
        Advances boldAdvances(bold, boldFont);
        struct Candidate {
            int bound;
            int row;
        };
        // The bounds of every cell, read a row at a time.
        std::vector<std::vector<Candidate>> byColumn(size_t(col2 - col1 + 1));
        std::vector<int> ticksWidth(size_t(col2 - col1 + 1), 0);
        // The shapes each column's dates take, plain and bold.
        std::vector<std::array<bool, 2 * kShapes>> shapes(size_t(col2 - col1 + 1));
        std::vector<QStringView> cells;
        for (int r = 0; r < rows(); ++r) {
            const bool header = r < fixedRows();
            const int pad = header ? headerPadding() : padding;
            model_->rowCells(r, cells);
            const bool styled = model_->hasStyle(r);
            for (int c = col1; c <= col2; ++c) {
                const GridColumn& column = model_->column(c);
                // Below the heading a Boolean column draws a box and no text, so its contents do
                // not matter. Its caption is still measured.
                if (!header && column.type == DataType::Boolean && c >= fixedCols()) {
                    ticksWidth[size_t(c - col1)] = indicator;
                    continue;
                }
                // An empty cell is as narrow in any font and format.
                if (cells[size_t(c)].isEmpty())
                    continue;
                const bool inBold = header || (styled && model_->bold(r, c));
                Advances& advances = inBold ? boldAdvances : plainAdvances;
                // Formatted cells are measured as drawn.
                const bool formatted = !column.format.isEmpty() && model_->formatsCell(r, c);
                if (formatted && advances.table.evenDigits) {
                    if (const int shape = shapeOf(column, cells[size_t(c)]); shape >= 0) {
                        // The bold shapes follow the three plain ones: a bold evening time is 2 +
                        // 3 = 5.
                        shapes[size_t(c - col1)][size_t(shape + (inBold ? kShapes : 0))] = true;
                        continue;
                    }
                }
                const int bound =
                    formatted ? advances.bound(model_->displayText(r, c)) : advances.bound(cells[size_t(c)]);
                if (bound > 0)
                    byColumn[size_t(c - col1)].push_back({bound + pad, r});
            }
        }
        for (int c = col1; c <= col2; ++c) {
            int best = ticksWidth[size_t(c - col1)];
            for (int shape = 0; shape < 2 * kShapes; ++shape)
                if (shapes[size_t(c - col1)][size_t(shape)]) {
                    Advances& advances = shape >= kShapes ? boldAdvances : plainAdvances;
                    best = std::max(best, advances.width(kShapeTexts[shape % kShapes]) + padding);
                }
            std::vector<Candidate>& candidates = byColumn[size_t(c - col1)];
            auto measure = [&](const Candidate& candidate) {
                const int r = candidate.row;
                const bool header = r < fixedRows();
                const int pad = header ? headerPadding() : padding;
                Advances& advances = header || model_->bold(r, c) ? boldAdvances : plainAdvances;
                const int measured = model_->formatsCell(r, c) ? advances.width(model_->displayText(r, c)) + pad
                                                               : advances.width(model_->textView(r, c)) + pad;
                best = std::max(best, measured);
            };
            // The widest bound first: after it, only a cell whose bound
            // passes the widest width so far can be wider.
            const auto widest =
                std::max_element(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.bound < b.bound; });
            if (widest != candidates.end())
                measure(*widest);
            // With a width of 90 reached, a cell bounded by 85 is passed over and one bounded by
            // 96 is measured. The result is the same as if each text had been shaped.
            for (const Candidate& candidate : candidates)
                if (candidate.bound > best)
                    measure(candidate);
            // A column without any contents keeps the width of the padding. The extra twips are
            // added after the conversion to twips.
            model_->column(c).widthTwips = pixelsToTwips(std::max(best, padding)) + extraTwips;
        }
        applyColumns();
        return;
    }

    // Row heights: one height for every row unless some text wraps or
    // breaks lines.
    bool uniform = !wordWrap_;
    std::vector<QStringView> cells;
    for (int r = firstDataRow(); uniform && r < rows(); ++r) {
        // The model's quick answer spares reading the cells of rows that cannot hold a line break.
        if (!model_->rowMayBreakLines(r))
            continue;
        model_->rowCells(r, cells);
        for (int c = col1; uniform && c <= col2; ++c)
            if (cells[size_t(c)].contains(u'\n'))
                uniform = false;
    }
    if (uniform) {
        // The bold height is used because any row may hold a bold cell. Setting each row to -1
        // gives up its own height, so that the uniform one applies.
        uniformRowHeight_ = pixelsToTwips(bold.height() + 4) + extraTwips;
        for (int r = 0; r < rows(); ++r)
            model_->setRowHeightTwips(r, -1);
        applyRowHeights();
        return;
    }
    for (int r = firstDataRow(); r < rows(); ++r) {
        int best = plain.height() + 4;
        for (int c = col1; c <= col2; ++c) {
            if (colHidden(c))
                continue;
            const QStringView text = model_->textView(r, c);
            if (text.isEmpty())
                continue;
            const QFontMetrics& metrics = model_->bold(r, c) ? bold : plain;
            // The text may use what the column leaves after the padding, at least 1 pixel. The
            // rectangle's height of 1 << 20 is there only so as not to limit the measured text.
            const int width = std::max(1, twipsToPixels(colWidth(c)) - padding);
            const int flags = wordWrap_ ? int(Qt::TextWordWrap) : 0;
            best =
                std::max(best, metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text.toString()).height() + 4);
        }
        model_->setRowHeightTwips(r, pixelsToTwips(best) + extraTwips);
    }
    applyRowHeights();
}

// ---- sorting ----

bool DataGrid::headerSort() const { return headerSort_; }

void DataGrid::setHeaderSort(bool on) {
    headerSort_ = on;
    applyColumns();
}

void DataGrid::sort(int col, SortOrder order) {
    if (col < 0 || col >= cols())
        return;
    // The edit has to end first, because sorting changes which row the editor's row number stands
    // for.
    if (isEditing() && !finishEditing())
        return;
    model_->sortRows(col, order == SortOrder::Descending);
    // Kept for applyColumns, which shows the sort mark, and for the next click on the heading. The
    // cursor keeps its row number, so it may stand on another record after the sort.
    sortCol_ = col;
    sortOrder_ = order;
    selectedDirty_ = true;
    applyColumns();
    repaintCells();
    emit afterSort(col, order);
}

// ---- look and the rest ----

bool DataGrid::gridLines() const { return view_->showGrid(); }

void DataGrid::setGridLines(bool on) {
    view_->setShowGrid(on);
    frozen_->setShowGrid(on);
}

QString DataGrid::tag() const { return tag_; }
void DataGrid::setTag(const QString& tag) { tag_ = tag; }

void DataGrid::setRedraw(bool on) {
    setUpdatesEnabled(on);
    // Nothing is painted while updates are off, so the overlay is laid out again and the whole
    // grid repainted when they return.
    if (on) {
        updateFrozen();
        update();
    }
}

// ---- layout of the views ----

void DataGrid::applyColumn(int col) {
    // Fixed columns are hidden among the cells, because the row heading shows them. The overlay
    // hides the scrolling columns as well, while the main view keeps the frozen ones underneath
    // it.
    const bool hidden = colHidden(col) || col < fixedCols();
    const int px = twipsToPixels(colWidth(col));
    view_->setColumnHidden(col, hidden);
    frozen_->setColumnHidden(col, hidden || col >= lastFrozenCol());
    view_->horizontalHeader()->resizeSection(col, px);
    frozen_->horizontalHeader()->resizeSection(col, px);
}

// Pushes the stored column settings to both views: resize mode, headings, sort mark, widths and
// hidden columns. To be called after a change of any of these. The guard covers the whole pass, as
// each resize raises a signal.
void DataGrid::applyColumns() {
    applyingLayout_ = true;
    const QHeaderView::ResizeMode mode = allowUserResizing_ ? QHeaderView::Interactive : QHeaderView::Fixed;
    for (GridView* view : {view_, frozen_}) {
        view->horizontalHeader()->setSectionResizeMode(mode);
        view->horizontalHeader()->setVisible(fixedRows() > 0);
        const bool fixedColumn = fixedCols() > 0 && !colHidden(0);
        view->verticalHeader()->setVisible(fixedColumn);
        // The row heading stands in for column 0 and takes its width; it goes away when that
        // column is hidden.
        if (fixedColumn)
            view->verticalHeader()->setFixedWidth(twipsToPixels(colWidth(0)));
        view->horizontalHeader()->setSortIndicatorShown(headerSort_ && sortCol_ >= 0);
        if (headerSort_ && sortCol_ >= 0)
            view->horizontalHeader()->setSortIndicator(
                sortCol_, sortOrder_ == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    for (int c = 0; c < cols(); ++c)
        applyColumn(c);
    applyingLayout_ = false;
    updateFrozen();
}

void DataGrid::applyRowHeights() {
    const int px = defaultRowHeightPixels();
    const int minimum = twipsToPixels(rowHeightMin_);
    for (GridView* view : {view_, frozen_}) {
        QHeaderView* header = view->verticalHeader();
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(px);
    }
    // The default set above already fits rows without a height of their own, so the loop over the
    // rows runs only when some row has one.
    if (!model_->anyRowHeight())
        return;
    for (int r = firstDataRow(); r < rows(); ++r) {
        const int twips = model_->rowHeightTwips(r);
        if (twips < 0)
            continue;
        const int height = std::max(twipsToPixels(twips), minimum);
        for (GridView* view : {view_, frozen_})
            view->verticalHeader()->resizeSection(model_->viewRow(r), height);
    }
}

// Places the overlay over the left part of the main view, or hides it when no frozen column has a
// width. Called whenever widths, headings or the viewport may have changed.
void DataGrid::updateFrozen() {
    // The views ask while they are being made.
    if (!view_ || !frozen_ || !frozenDelegate_)
        return;
    const int width = frozenWidthPixels();
    if (frozenCols_ == 0 || width == 0) {
        frozen_->hide();
        return;
    }
    const QHeaderView* vertical = view_->verticalHeader();
    const QHeaderView* horizontal = view_->horizontalHeader();
    const int left = vertical->isVisible() ? vertical->width() : 0;
    const int top = horizontal->isVisible() ? horizontal->height() : 0;
    // The overlay's heading gets the main one's height, so that the first row starts at the same
    // level in both.
    frozen_->horizontalHeader()->setFixedHeight(top);
    // The overlay covers the row heading too: 40 pixels of heading and 120 of frozen columns make
    // it 160 wide. Its height ends with the viewport, so the main view's horizontal scroll bar
    // stays free.
    frozen_->setGeometry(view_->frameWidth(), view_->frameWidth(), left + width, top + view_->viewport()->height());
    frozen_->show();
}

// After a reset the headings build their sections anew, so the stored widths and heights have to
// be pushed again.
void DataGrid::onModelReset() {
    applyColumns();
    applyRowHeights();
    selectedDirty_ = true;
}

void DataGrid::onLayoutChanged() {
    if (model_->anyRowHeight())
        applyRowHeights();
}

void DataGrid::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    updateFrozen();
}

void DataGrid::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Unless autoSize has set a uniform height, the default row height comes from the font.
    if (event->type() == QEvent::FontChange)
        applyRowHeights();
}

} // namespace tandrel
