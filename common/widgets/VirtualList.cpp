#include "VirtualList.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>

namespace tandrel {

class VirtualList::Model : public QAbstractTableModel {
public:
    explicit Model(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || !provider)
            return {};
        return provider(index.row()).split(separator).value(index.column());
    }
    void reset(int newCount, int newColumns) {
        beginResetModel();
        count = newCount;
        columns = newColumns;
        endResetModel();
    }

    TextProvider provider;
    QString separator = QStringLiteral("\t");
    int count = 0;
    int columns = 1;
};

VirtualList::VirtualList(QWidget* parent) : QTableView(parent), model_(new Model(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!settingSelection_ && current.isValid())
            emit itemSelected(current.row());
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit itemActivated(index.row());
    });
}

void VirtualList::setTextProvider(TextProvider provider) {
    model_->provider = std::move(provider);
    refresh();
}

void VirtualList::setSeparator(const QString& separator) {
    model_->separator = separator;
    refresh();
}

void VirtualList::setColumnWidths(const QString& widths) {
    widths_.clear();
    for (const QString& w : widths.split(QLatin1Char(';')))
        widths_ << w.trimmed().toInt();
    model_->reset(model_->count, qMax<int>(1, int(widths_.size())));
    applyWidths();
}

void VirtualList::applyWidths() {
    const int character = fontMetrics().averageCharWidth();
    for (int c = 0; c < widths_.size(); ++c) {
        setColumnHidden(c, widths_.at(c) == 0);
        setColumnWidth(c, widths_.at(c) * character);
    }
}

int VirtualList::itemCount() const { return model_->count; }

void VirtualList::setItemCount(int count) {
    model_->reset(qMax(0, count), model_->columns);
    applyWidths();
}

int VirtualList::selectedIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void VirtualList::setSelectedIndex(int index) {
    settingSelection_ = true;
    if (index < 0 || index >= model_->count) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    } else {
        selectRow(index);
    }
    settingSelection_ = false;
}

void VirtualList::refresh() {
    const int selected = selectedIndex();
    model_->reset(model_->count, model_->columns);
    applyWidths();
    setSelectedIndex(selected);
}

void VirtualList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedIndex() >= 0) {
        emit itemActivated(selectedIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tandrel
