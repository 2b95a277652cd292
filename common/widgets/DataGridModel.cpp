#include "DataGridModel.h"

#include "common/modFormat.h"
#include "common/TextCollection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace tandrel {

// ---- colours ----

namespace {

struct SystemColour {
    std::uint8_t index;
    QPalette::ColorRole role; // NoRole: the fixed colour
    QRgb fixed;
};

// System colours by their index; the ones the desktop has no role for are
// fixed (an inactive caption is a grey blue).
constexpr SystemColour kSystemColours[] = {
    {0x00, QPalette::Button, 0},
    {0x01, QPalette::Dark, 0},
    {0x02, QPalette::Highlight, 0},
    {0x03, QPalette::NoRole, 0xFFBFCDDB},
    {0x04, QPalette::Window, 0},
    {0x05, QPalette::Base, 0},
    {0x06, QPalette::Shadow, 0},
    {0x07, QPalette::WindowText, 0},
    {0x08, QPalette::Text, 0},
    {0x09, QPalette::HighlightedText, 0},
    {0x0A, QPalette::Window, 0},
    {0x0B, QPalette::Window, 0},
    {0x0C, QPalette::Dark, 0},
    {0x0D, QPalette::Highlight, 0},
    {0x0E, QPalette::HighlightedText, 0},
    {0x0F, QPalette::Button, 0},
    {0x10, QPalette::Dark, 0},
    {0x11, QPalette::PlaceholderText, 0},
    {0x12, QPalette::ButtonText, 0},
    {0x13, QPalette::NoRole, 0xFF434E54},
    {0x14, QPalette::Light, 0},
    {0x15, QPalette::Shadow, 0},
    {0x16, QPalette::Midlight, 0},
    {0x17, QPalette::ToolTipText, 0},
    {0x18, QPalette::ToolTipBase, 0},
};

} // namespace

QColor OleColorToQColor(OleColor color, const QPalette& palette) {
    if (color == kDefaultColor)
        return {};
    if ((color & 0xFF000000u) == 0x80000000u) {
        const std::uint32_t index = color & 0xFFu;
        for (const SystemColour& entry : kSystemColours) {
            if (entry.index != index)
                continue;
            return entry.role == QPalette::NoRole ? QColor::fromRgb(entry.fixed) : palette.color(entry.role);
        }
        return {};
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// ---- numbers and ticks ----

bool GridCellTicked(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    double number = 0;
    return ParseGridNumber(t, &number) && number != 0;
}

// ---- format strings ----

namespace {

struct AlignMark {
    char16_t mark;
    GridAlign align;
};
constexpr AlignMark kAlignMarks[] = {
    {u'<', GridAlign::Left},
    {u'^', GridAlign::Center},
    {u'>', GridAlign::Right},
};

} // namespace

QList<FormatColumn> ParseFormatString(const QString& text) {
    QList<FormatColumn> columns;
    if (text.isEmpty())
        return columns;
    const QList<QStringView> pieces = QStringView(text).split(u'|');
    columns.reserve(pieces.size());
    for (QStringView piece : pieces) {
        FormatColumn column;
        if (!piece.isEmpty()) {
            for (const AlignMark& mark : kAlignMarks) {
                if (piece.front() == mark.mark) {
                    column.align = mark.align;
                    piece = piece.sliced(1);
                    break;
                }
            }
        }
        column.widthText = piece.toString();
        column.caption = piece.trimmed().toString();
        columns.append(std::move(column));
    }
    return columns;
}

// ---- packed row texts ----

namespace {

// Each cell is its length (one character below 0x8000, else two) followed by
// its characters; cells after the last stored one are empty.
void appendCell(QString& buffer, QStringView cell) {
    const qsizetype n = cell.size();
    if (n < 0x8000) {
        buffer.append(QChar(char16_t(n)));
    } else {
        buffer.append(QChar(char16_t(0x8000 | ((n >> 15) & 0x7FFF))));
        buffer.append(QChar(char16_t(n & 0x7FFF)));
    }
    buffer.append(cell);
}

qsizetype readLength(const QChar* data, qsizetype& pos) {
    const char16_t first = data[pos++].unicode();
    if (first < 0x8000)
        return first;
    return (qsizetype(first & 0x7FFF) << 15) | data[pos++].unicode();
}

QStringView cellIn(const QString& buffer, int col) {
    const QChar* data = buffer.constData();
    const qsizetype end = buffer.size();
    qsizetype pos = 0;
    for (int c = 0; pos < end; ++c) {
        const qsizetype n = readLength(data, pos);
        if (c == col)
            return QStringView(data + pos, n);
        pos += n;
    }
    return {};
}

int cellCount(const QString& buffer) {
    const QChar* data = buffer.constData();
    qsizetype pos = 0;
    int count = 0;
    while (pos < buffer.size()) {
        pos += readLength(data, pos);
        ++count;
    }
    return count;
}

// The first `count` cells of a buffer.
QString keepCells(const QString& buffer, int count) {
    const QChar* data = buffer.constData();
    qsizetype pos = 0;
    for (int c = 0; c < count && pos < buffer.size(); ++c)
        pos += readLength(data, pos);
    return pos >= buffer.size() ? buffer : buffer.left(pos);
}

} // namespace

// ---- the model ----

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {
    rows_.resize(1); // the header row
}

DataGridModel::~DataGridModel() = default;

void DataGridModel::setRows(int count) {
    count = std::max(count, 0);
    if (count == rows())
        return;
    if (count > rows()) {
        insertBlankRows(rows(), count - rows());
        return;
    }
    if (count < fixedRows_) {
        beginResetModel();
        fixedRows_ = count;
        rows_.resize(size_t(count));
        endResetModel();
    } else {
        beginRemoveRows({}, viewRow(count), viewRow(rows() - 1));
        rows_.resize(size_t(count));
        endRemoveRows();
    }
    customHeights_ =
        int(std::count_if(rows_.begin(), rows_.end(), [](const GridRow& r) { return r.heightTwips >= 0; }));
}

void DataGridModel::insertBlankRows(int at, int count) {
    if (count <= 0)
        return;
    const bool header = at < fixedRows_;
    if (header)
        beginResetModel();
    else
        beginInsertRows({}, viewRow(at), viewRow(at + count - 1));
    std::vector<GridRow> blank(static_cast<size_t>(count));
    rows_.insert(rows_.begin() + at, std::make_move_iterator(blank.begin()), std::make_move_iterator(blank.end()));
    if (header)
        endResetModel();
    else
        endInsertRows();
}

void DataGridModel::truncateCells(int count) {
    for (GridRow& row : rows_) {
        row.cells = keepCells(row.cells, count);
        if (row.styles) {
            auto& styles = *row.styles;
            styles.erase(
                std::remove_if(styles.begin(), styles.end(), [count](const CellStyle& s) { return s.col >= count; }),
                styles.end());
            if (styles.empty())
                row.styles.reset();
        }
    }
}

void DataGridModel::setCols(int count) {
    count = std::max(count, 0);
    if (count == cols())
        return;
    beginResetModel();
    if (count < cols())
        truncateCells(count);
    columns_.resize(size_t(count));
    endResetModel();
}

void DataGridModel::setFixedRows(int count) {
    count = std::clamp(count, 0, 1);
    if (count == fixedRows_)
        return;
    beginResetModel();
    if (rows() < count)
        rows_.resize(size_t(count));
    fixedRows_ = count;
    endResetModel();
}

void DataGridModel::setFixedCols(int count) {
    count = std::clamp(count, 0, 1);
    if (count == fixedCols_)
        return;
    beginResetModel();
    fixedCols_ = count;
    endResetModel();
}

void DataGridModel::columnChanged(int col) {
    if (col < 0 || col >= cols())
        return;
    rowsChanged(0, rows() - 1, col, col);
}

void DataGridModel::rowsChanged(int row1, int row2, int col1, int col2) {
    if (col2 < 0)
        col2 = cols() - 1;
    row1 = std::max(row1, 0);
    row2 = std::min(row2, rows() - 1);
    if (row1 > row2 || col1 > col2 || cols() == 0)
        return;
    if (row1 < fixedRows_)
        emit headerDataChanged(Qt::Horizontal, col1, col2);
    if (col1 < fixedCols() && row2 >= fixedRows_)
        emit headerDataChanged(Qt::Vertical, viewRow(std::max(row1, fixedRows_)), viewRow(row2));
    const int first = std::max(row1, fixedRows_);
    if (first <= row2)
        emit dataChanged(index(viewRow(first), col1), index(viewRow(row2), col2));
}

QString DataGridModel::text(int row, int col) const { return textView(row, col).toString(); }

QString DataGridModel::displayText(int row, int col) const {
    if (!formatsCell(row, col))
        return text(row, col);
    return FormatValue(text(row, col), columns_[size_t(col)].format);
}

QStringView DataGridModel::textView(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    return cellIn(rows_[size_t(row)].cells, col);
}

void DataGridModel::setText(int row, int col, const QString& text) {
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return;
    GridRow& r = rows_[size_t(row)];
    const int count = std::max(cellCount(r.cells), col + 1);
    QString packed;
    packed.reserve(r.cells.size() + text.size() + 2);
    for (int c = 0; c < count; ++c)
        appendCell(packed, c == col ? QStringView(text) : cellIn(r.cells, c));
    r.cells = std::move(packed);
    if (text.contains(u'\n'))
        r.flags |= kMayBreak;
    rowsChanged(row, row, col, col);
}

DataGridModel::GridRow DataGridModel::makeRow(QStringView tabText) const {
    GridRow row;
    const int limit = cols();
    if (limit == 0)
        return row;
    // The cells' ends first, then one buffer of the packed size: a fill packs
    // thousands of rows, and growing each one cell at a time is what cost.
    constexpr int kInline = 64;
    qsizetype inlineEnds[kInline];
    std::vector<qsizetype> moreEnds;
    qsizetype* ends = inlineEnds;
    if (limit > kInline) {
        moreEnds.resize(size_t(limit));
        ends = moreEnds.data();
    }
    // One pass over the characters finds the TABs and any line break (a
    // search call per cell costs more than the cell); both are below every
    // printable character.
    int count = 0;
    qsizetype packed = 0;
    qsizetype start = 0;
    bool breaks = false;
    const QChar* in = tabText.data();
    const qsizetype size = tabText.size();
    auto endCell = [&](qsizetype end) {
        const qsizetype n = end - start;
        packed += (n < 0x8000 ? 1 : 2) + n;
        ends[count++] = end;
        start = end + 1;
    };
    qsizetype i = 0;
    while (i < size && count < limit) {
        // Four characters at a time while none is below 11: a lane's
        // subtraction borrows only when it is (a lane above one that
        // borrowed may show too, and is then read one by one as well).
        if (i + 4 <= size) {
            std::uint64_t four;
            std::memcpy(&four, in + i, sizeof four);
            if (((four - 0x000B000B000B000BULL) & ~four & 0x8000800080008000ULL) == 0) {
                i += 4;
                continue;
            }
        }
        const qsizetype block = std::min<qsizetype>(i + 4, size);
        for (; i < block && count < limit; ++i) {
            const char16_t ch = in[i].unicode();
            if (ch == u'\t')
                endCell(i);
            else if (ch == u'\n')
                breaks = true;
        }
    }
    // The text after the last TAB is a cell too.
    if (count < limit)
        endCell(size);
    row.cells = QString(packed, Qt::Uninitialized);
    if (breaks)
        row.flags |= kMayBreak;
    QChar* out = row.cells.data();
    start = 0;
    for (int c = 0; c < count; ++c) {
        const qsizetype n = ends[c] - start;
        if (n < 0x8000) {
            *out++ = QChar(char16_t(n));
        } else {
            *out++ = QChar(char16_t(0x8000 | ((n >> 15) & 0x7FFF)));
            *out++ = QChar(char16_t(n & 0x7FFF));
        }
        if (n > 0)
            std::memcpy(static_cast<void*>(out), in + start, size_t(n) * sizeof(QChar));
        out += n;
        start = ends[c] + 1;
    }
    return row;
}

void DataGridModel::addRow(QStringView tabText, int index) {
    if (index < 0 || index > rows())
        index = rows();
    GridRow row = makeRow(tabText);
    const bool header = index < fixedRows_;
    if (header)
        beginResetModel();
    else
        beginInsertRows({}, viewRow(index), viewRow(index));
    rows_.insert(rows_.begin() + index, std::move(row));
    if (header)
        endResetModel();
    else
        endInsertRows();
}

void DataGridModel::addRows(const TextCollection& texts) {
    if (texts.Count() == 0)
        return;
    const int first = rows();
    rows_.reserve(rows_.size() + size_t(texts.Count()));
    std::vector<GridRow> added;
    added.reserve(size_t(texts.Count()));
    for (const QString& text : texts)
        added.push_back(makeRow(text));
    const bool header = first < fixedRows_;
    if (header)
        beginResetModel();
    else
        beginInsertRows({}, viewRow(first), viewRow(first + texts.Count() - 1));
    rows_.insert(rows_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    if (header)
        endResetModel();
    else
        endInsertRows();
}

void DataGridModel::removeRow(int row) {
    if (row < 0 || row >= rows())
        return;
    const bool header = row < fixedRows_;
    if (header)
        beginResetModel();
    else
        beginRemoveRows({}, viewRow(row), viewRow(row));
    if (rows_[size_t(row)].heightTwips >= 0)
        --customHeights_;
    rows_.erase(rows_.begin() + row);
    if (header) {
        fixedRows_ = std::min(fixedRows_, rows());
        endResetModel();
    } else {
        endRemoveRows();
    }
}

void DataGridModel::moveRow(int from, int to) {
    if (from < fixedRows_ || to < fixedRows_ || from >= rows() || to >= rows() || from == to)
        return;
    // Qt names the destination as the row before which the moved row lands.
    const int destination = to > from ? to + 1 : to;
    beginMoveRows({}, viewRow(from), viewRow(from), {}, viewRow(destination));
    GridRow moved = std::move(rows_[size_t(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moved));
    endMoveRows();
}

void DataGridModel::replaceDataRows(const QList<QStringList>& table) {
    const int width = std::min(int(table.size()), cols());
    qsizetype count = 0;
    for (int c = 0; c < width; ++c)
        count = std::max(count, table[c].size());
    beginResetModel();
    rows_.resize(size_t(fixedRows_));
    rows_.reserve(size_t(fixedRows_) + size_t(count));
    for (qsizetype r = 0; r < count; ++r) {
        GridRow row;
        for (int c = 0; c < width; ++c)
            appendCell(row.cells, r < table[c].size() ? QStringView(table[c][r]) : QStringView());
        if (row.cells.contains(u'\n'))
            row.flags |= kMayBreak;
        rows_.push_back(std::move(row));
    }
    customHeights_ =
        int(std::count_if(rows_.begin(), rows_.end(), [](const GridRow& r) { return r.heightTwips >= 0; }));
    endResetModel();
}

// ---- row data ----

QVariant DataGridModel::rowData(int row) const {
    if (row < 0 || row >= rows() || !rows_[size_t(row)].data)
        return {};
    return *rows_[size_t(row)].data;
}

void DataGridModel::setRowData(int row, const QVariant& value) {
    if (row < 0 || row >= rows())
        return;
    auto& data = rows_[size_t(row)].data;
    if (!value.isValid())
        data.reset();
    else if (data)
        *data = value;
    else
        data = std::make_unique<QVariant>(value);
}

// ---- formatting ----

const DataGridModel::CellStyle* DataGridModel::style(int row, int col) const {
    if (row < 0 || row >= rows())
        return nullptr;
    const auto& styles = rows_[size_t(row)].styles;
    if (!styles)
        return nullptr;
    for (const CellStyle& s : *styles)
        if (s.col == col)
            return &s;
    return nullptr;
}

DataGridModel::CellStyle& DataGridModel::styleFor(GridRow& row, int col) {
    if (!row.styles)
        row.styles = std::make_unique<std::vector<CellStyle>>();
    auto& styles = *row.styles;
    auto at = std::lower_bound(styles.begin(), styles.end(), col, [](const CellStyle& s, int c) { return s.col < c; });
    if (at == styles.end() || at->col != col)
        at = styles.insert(at, CellStyle{col});
    return *at;
}

void DataGridModel::pruneStyles(GridRow& row) {
    if (!row.styles)
        return;
    auto& styles = *row.styles;
    styles.erase(std::remove_if(styles.begin(), styles.end(),
                                [](const CellStyle& s) { return s.back == 0 && s.fore == 0 && !s.bold; }),
                 styles.end());
    if (styles.empty())
        row.styles.reset();
}

template <class F> void DataGridModel::editStyles(int row1, int col1, int row2, int col2, F edit) {
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, rows() - 1);
    col2 = std::min(col2, cols() - 1);
    if (row1 > row2 || col1 > col2)
        return;
    for (int r = row1; r <= row2; ++r) {
        GridRow& row = rows_[size_t(r)];
        for (int c = col1; c <= col2; ++c)
            edit(styleFor(row, c));
        pruneStyles(row);
    }
    rowsChanged(row1, row2, col1, col2);
}

OleColor DataGridModel::backColor(int row, int col) const {
    const CellStyle* s = style(row, col);
    if (s && s->back != kDefaultColor)
        return s->back;
    if (stateColors_.isEmpty() || row < fixedRows_ || row >= rows() || col < stateFirstCol_)
        return kDefaultColor;
    return stateColor(rows_[size_t(row)].state);
}

OleColor DataGridModel::stateColor(int state) const {
    for (const auto& [known, colour] : stateColors_)
        if (known == state)
            return colour;
    return kDefaultColor;
}

void DataGridModel::setRowState(int row, int state) {
    if (row < fixedRows_ || row >= rows() || rows_[size_t(row)].state == state)
        return;
    rows_[size_t(row)].state = std::int16_t(state);
    rowsChanged(row, row);
}

void DataGridModel::setRowStates(int firstRow, const std::vector<int>& states) {
    firstRow = std::max(firstRow, fixedRows_);
    const int last = std::min(rows() - 1, firstRow + int(states.size()) - 1);
    for (int r = firstRow; r <= last; ++r)
        rows_[size_t(r)].state = std::int16_t(states[size_t(r - firstRow)]);
    if (firstRow <= last)
        rowsChanged(firstRow, last);
}

void DataGridModel::setStateColors(QList<std::pair<int, OleColor>> colors, int firstCol) {
    stateColors_ = std::move(colors);
    stateFirstCol_ = std::max(firstCol, 0);
    rowsChanged(fixedRows_, rows() - 1);
}

void DataGridModel::numberRows(int col) {
    if (col < 0 || col >= cols())
        return;
    char16_t digits[12];
    for (int r = fixedRows_; r < rows(); ++r) {
        GridRow& row = rows_[size_t(r)];
        int length = 0;
        for (int n = r - fixedRows_ + 1; n > 0; n /= 10)
            digits[length++] = char16_t(u'0' + n % 10);
        // The cell's place in the packed text.
        const QChar* data = row.cells.constData();
        const qsizetype size = row.cells.size();
        qsizetype pos = 0;
        qsizetype start = -1;
        for (int c = 0; pos < size; ++c) {
            const qsizetype at = pos;
            const qsizetype n = readLength(data, pos);
            pos += n;
            if (c == col) {
                start = at;
                break;
            }
        }
        if (start < 0) {
            QString number;
            for (int i = length; i-- > 0;)
                number += QChar(digits[i]);
            for (int c = cellCount(row.cells); c <= col; ++c)
                appendCell(row.cells, c == col ? QStringView(number) : QStringView());
            continue;
        }
        // Only the one cell changes: written in place when the number takes
        // the room of the cell's text, else into a text of the new size.
        QChar* out = nullptr;
        if (pos - start == length + 1) {
            out = row.cells.data() + start;
        } else {
            QString packed(size - (pos - start) + length + 1, Qt::Uninitialized);
            QChar* to = packed.data();
            std::memcpy(static_cast<void*>(to), data, size_t(start) * sizeof(QChar));
            std::memcpy(static_cast<void*>(to + start + length + 1), data + pos, size_t(size - pos) * sizeof(QChar));
            row.cells = std::move(packed);
            out = row.cells.data() + start;
        }
        *out++ = QChar(char16_t(length));
        for (int i = length; i-- > 0;)
            *out++ = QChar(digits[i]);
    }
    rowsChanged(fixedRows_, rows() - 1, col, col);
}

void DataGridModel::rowCells(int row, std::vector<QStringView>& cells) const {
    cells.assign(size_t(cols()), QStringView());
    if (row < 0 || row >= rows())
        return;
    const QString& buffer = rows_[size_t(row)].cells;
    const QChar* data = buffer.constData();
    qsizetype pos = 0;
    for (int c = 0; pos < buffer.size() && c < cols(); ++c) {
        const qsizetype n = readLength(data, pos);
        cells[size_t(c)] = QStringView(data + pos, n);
        pos += n;
    }
}

bool DataGridModel::rowMayBreakLines(int row) const {
    return row >= 0 && row < rows() && (rows_[size_t(row)].flags & kMayBreak);
}

OleColor DataGridModel::foreColor(int row, int col) const {
    const CellStyle* s = style(row, col);
    return s ? s->fore : kDefaultColor;
}

bool DataGridModel::bold(int row, int col) const {
    const CellStyle* s = style(row, col);
    return s && s->bold;
}

void DataGridModel::setBackColor(int row1, int col1, int row2, int col2, OleColor color) {
    editStyles(row1, col1, row2, col2, [color](CellStyle& s) { s.back = color; });
}

void DataGridModel::setForeColor(int row1, int col1, int row2, int col2, OleColor color) {
    editStyles(row1, col1, row2, col2, [color](CellStyle& s) { s.fore = color; });
}

void DataGridModel::setBold(int row1, int col1, int row2, int col2, bool on) {
    editStyles(row1, col1, row2, col2, [on](CellStyle& s) { s.bold = on; });
}

// ---- flags and heights ----

void DataGridModel::setSelected(int row, bool on) {
    auto& flags = rows_[size_t(row)].flags;
    flags = on ? (flags | kSelected) : (flags & ~kSelected);
}

void DataGridModel::clearSelected() {
    for (GridRow& row : rows_)
        row.flags &= ~kSelected;
}

void DataGridModel::setSubtotal(int row, bool on) {
    auto& flags = rows_[size_t(row)].flags;
    flags = on ? (flags | kSubtotal) : (flags & ~kSubtotal);
}

void DataGridModel::setRowHeightTwips(int row, int twips) {
    auto& height = rows_[size_t(row)].heightTwips;
    const int value = twips < 0 ? -1 : twips;
    customHeights_ += (value >= 0) - (height >= 0);
    height = value;
}

// ---- sorting ----

void DataGridModel::sortRows(int col, bool descending) {
    if (col < 0 || col >= cols() || rows() - fixedRows_ < 2)
        return;
    struct Key {
        int kind; // 0 empty, 1 number or date, 2 text
        double number;
        QStringView text;
    };
    const bool dates = columns_[size_t(col)].type == GridDataType::Date;
    std::vector<int> order;
    std::vector<int> totals;
    std::vector<Key> keys(rows_.size());
    for (int r = fixedRows_; r < rows(); ++r) {
        if (subtotal(r)) {
            totals.push_back(r);
            continue;
        }
        order.push_back(r);
        Key& key = keys[size_t(r)];
        key.text = textView(r, col);
        if (key.text.trimmed().isEmpty()) {
            key.kind = 0;
        } else if (dates) {
            // By the calendar, whatever the clock of the desktop: no local
            // time is looked up for thousands of rows.
            QDate date;
            QTime time;
            const bool valid = ReadGridDate(key.text, &date, &time);
            key.kind = valid ? 1 : 2;
            key.number = valid ? double(date.toJulianDay()) * 86400000.0 + time.msecsSinceStartOfDay() : 0;
        } else {
            key.kind = ParseGridNumber(key.text, &key.number) ? 1 : 2;
        }
    }
    auto less = [&keys](int a, int b) {
        const Key& x = keys[size_t(a)];
        const Key& y = keys[size_t(b)];
        if (x.kind != y.kind)
            return x.kind < y.kind;
        if (x.kind == 1)
            return x.number < y.number;
        if (x.kind == 2)
            return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
        return false;
    };
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), order.end(), less);
    order.insert(order.end(), totals.begin(), totals.end());

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPlace(rows_.size());
    std::iota(newPlace.begin(), newPlace.end(), 0);
    std::vector<GridRow> sorted;
    sorted.reserve(rows_.size());
    for (int r = 0; r < fixedRows_; ++r)
        sorted.push_back(std::move(rows_[size_t(r)]));
    for (int r : order) {
        newPlace[size_t(r)] = int(sorted.size());
        sorted.push_back(std::move(rows_[size_t(r)]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        moved.append(this->index(viewRow(newPlace[size_t(gridRow(index.row()))]), index.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- Qt model interface ----

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows() - fixedRows_; }

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols(); }

Qt::Alignment GridCellAlignment(GridAlign align, QStringView text) {
    switch (align) {
    case GridAlign::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case GridAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlign::General:
        break;
    }
    return (ParseGridNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = gridRow(index.row());
    const int col = index.column();
    const GridColumn& column = columns_[size_t(col)];
    const QPalette& palette = palette_ ? *palette_ : QGuiApplication::palette();
    switch (role) {
    case Qt::DisplayRole:
        if (column.type == GridDataType::Boolean && col >= fixedCols())
            return {};
        return displayText(row, col);
    case Qt::EditRole:
        return text(row, col);
    case Qt::TextAlignmentRole:
        return int(GridCellAlignment(column.align, textView(row, col)));
    case Qt::CheckStateRole:
        if (column.type != GridDataType::Boolean || col < fixedCols())
            return {};
        return GridCellTicked(textView(row, col)) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
        const QColor colour = OleColorToQColor(backColor(row, col), palette);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = OleColorToQColor(foreColor(row, col), palette);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::FontRole:
        if (bold(row, col)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= cols() || fixedRows_ == 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(0, section);
        case Qt::TextAlignmentRole:
            return int(GridCellAlignment(columns_[size_t(section)].align == GridAlign::General
                                             ? GridAlign::Left
                                             : columns_[size_t(section)].align,
                                         {}));
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            return {};
        }
    }
    if (fixedCols() == 0 || section < 0 || section >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(gridRow(section), 0);
    case Qt::TextAlignmentRole:
        return int(GridCellAlignment(columns_[0].align, textView(gridRow(section), 0)));
    default:
        return {};
    }
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    const int col = index.column();
    if (editable_ && col >= fixedCols() && columns_[size_t(col)].type != GridDataType::Boolean)
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace tandrel
