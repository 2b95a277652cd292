#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QScreen;

namespace tandrel {

namespace combointernal {
class ComboBox;
class RowModel;
} // namespace combointernal

// The drop-down list of the filter and maintenance windows: rows are texts
// made of parts separated by the column separator ("1200;Main Lobby",
// "Main Lobby;1200", a bare code), the drop-down shows the parts as columns,
// and one part of the chosen row is the combo's value.
//
// Rows count from 0; listIndex() is -1 when no row is chosen. Each row also
// keeps a number of its own (itemData), 0 unless set.
//
// The closed box shows the chosen row's parts whose columns are shown (width
// not 0) and marked for the box (columnInText, every column by default),
// joined by " - ". An editable combo lets the user type into the box; typing
// never completes to a row, and a typed text that differs from the chosen
// row's leaves no row chosen until the window chooses one (setValue(text())).
//
// Every change of the chosen row or of the box's text raises changed(), from
// the user or from code alike; picked() comes only from a choice the user
// made in the list. A locked combo keeps its row against the user (no
// drop-down, keys and wheel do nothing) while it stays enabled; code still
// changes it.
//
// Enter in the closed combo is taken by the combo and reported through
// enterPressed(); it does not reach a dialog's default button.
class CodeCombo : public QWidget {
    Q_OBJECT
    // A state table locks and unlocks the combo through this property.
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
public:
    explicit CodeCombo(QWidget* parent = nullptr);
    ~CodeCombo() override;

    // ---- how rows are split and shown ----
    // ";" unless the window sets another (TAB, or empty for one-part rows).
    QString columnSeparator() const;
    void setColumnSeparator(const QString& separator);
    // The part that is the combo's value: 0, 1, ..., or -1 for the whole row
    // (the default).
    int valueColumn() const;
    void setValueColumn(int column);
    // "10;50": the columns' widths in characters; 0 hides a column in the
    // drop-down and in the box. Columns without a width are sized to their
    // texts; an empty text sizes every column so.
    QString columnWidths() const;
    void setColumnWidths(const QString& widths);
    // Whether a column's part is part of the text in the closed box.
    bool columnInText(int column) const;
    void setColumnInText(int column, bool shown);

    // ---- the list ----
    int listIndex() const;
    // An index outside the list chooses no row.
    void setListIndex(int index);
    int listCount() const;
    // The text of row i; the empty text outside the list.
    QString list(int index) const;
    void setList(int index, const QString& text);
    // One part of a row (columns from 0); empty when the row has no such part.
    QString part(int index, int column) const;
    // The row that the last addItem or insertItem added; -1 after clear().
    int newIndex() const;
    void addItem(const QString& text, int itemData = 0);
    // Inserts before row index (at the end when index is outside the list);
    // the chosen row stays chosen.
    void insertItem(int index, const QString& text, int itemData = 0);
    // Removing the chosen row leaves no row chosen.
    void removeItem(int index);
    // Empties the list and the box.
    void clear();
    int itemData(int index) const;
    void setItemData(int index, int number);

    // ---- value and text ----
    // The value part of the chosen row; the empty text when none is chosen.
    QString value() const;
    // Chooses the first row whose value part equals the text exactly (letter
    // case included), or no row when none does or the text is empty. In an
    // editable combo the typed text stays when no row is chosen.
    void setValue(const QString& value);
    // The box's text: what is typed in an editable combo, else the shown
    // text of the chosen row.
    QString text() const;
    // Editable: puts the text in the box (no row chosen unless the chosen
    // row shows the same text). Otherwise chooses the first row that shows
    // exactly this text, or none.
    void setText(const QString& text);
    bool editable() const;
    void setEditable(bool on);
    // Puts the typing caret after the box's text (editable combos).
    void setCaretToEnd();
    bool locked() const;
    void setLocked(bool on);

    // ---- the drop-down ----
    // Opens the list as the user's click does (dropDownOpening first); a
    // locked combo stays closed. The open list lies wholly inside the work
    // area of the combo's screen (the screen less its task bars): moved
    // in, shortened when it is taller than the work area, and its last
    // columns narrowed when they are wider.
    void openDropDown();
    void closeDropDown();
    bool isDroppedDown() const;

    // Index of the first row whose value part equals the text, or -1.
    int findValue(const QString& value) const;

    // The inner box, for tests and focus handling.
    QWidget* focusTarget() const;

signals:
    // The chosen row or the box's text changed, by the user or by code.
    void changed();
    // The user chose a row in the list (mouse or keys).
    void picked(int index);
    // The list is about to open: the place to refill it.
    void dropDownOpening();
    void enterPressed();
    // The focus left the combo (not for its own drop-down).
    void focusLost();

private:
    friend class combointernal::ComboBox;
    friend class combointernal::RowModel;
    struct Row {
        QString text;
        QStringList parts;
        int data = 0;
    };

    QString shownText(int index) const;
    QStringList splitRow(const QString& text) const;
    bool columnShown(int column) const;
    // Sets the chosen row, moves the inner box to it and raises changed()
    // when anything changed. keepText keeps an editable box's typed text when
    // no row ends up chosen.
    void choose(int index, bool keepText);
    // Puts the inner box on listIndex_ without raising anything.
    void syncBox(const QString& keepText = {}, bool keep = false);
    void applyWidths();
    // Takes `by` pixels off the last shown columns and the list's width.
    void narrowList(int by);
    // Moves and, where it must, shortens the open list so that it lies
    // wholly inside the work area of the combo's screen.
    void keepDropDownInWorkArea();
    // The screen that shows the combo.
    QScreen* workAreaScreen() const;
    void userChose(int index);
    void userTyped(const QString& text);
    bool handleKey(int key);

    std::vector<Row> rows_;
    QString separator_ = QStringLiteral(";");
    int valueColumn_ = -1;
    QList<int> widths_;  // -1: sized to the texts
    QList<bool> inText_; // missing: shown
    int listIndex_ = -1;
    int newIndex_ = -1;
    bool locked_ = false;
    int syncing_ = 0;
    combointernal::RowModel* model_;
    combointernal::ComboBox* box_;
};

} // namespace tandrel
