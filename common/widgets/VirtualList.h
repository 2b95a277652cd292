#pragma once

#include <QStringList>
#include <QTableView>
#include <functional>

class QAbstractTableModel;

namespace tandrel {

// A list whose rows the window supplies on demand: the list knows only how
// many rows it has and asks for each row's text when it needs it. A row's
// text is split into columns at the separator; each column has a width in
// characters, and a width of 0 hides the column.
class VirtualList : public QTableView {
    Q_OBJECT
public:
    explicit VirtualList(QWidget* parent = nullptr);

    using TextProvider = std::function<QString(int row)>;
    void setTextProvider(TextProvider provider);
    void setSeparator(const QString& separator);
    // "10;50": the widths of the columns, in characters.
    void setColumnWidths(const QString& widths);

    int itemCount() const;
    void setItemCount(int count);  // 0 empties the list
    // -1 when no row is selected. Setting it raises no selection event.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    void refresh();

signals:
    // A row selected by the user.
    void itemSelected(int index);
    void itemActivated(int index);  // double click or Enter

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;
    Model* model_;
    QList<int> widths_;
    bool settingSelection_ = false;
    void applyWidths();
};

} // namespace tandrel
