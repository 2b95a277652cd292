#pragma once

#include <QIcon>
#include <functional>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace tandrel {

class ImageList;

// A toolbar whose buttons are addressed by a key ("new", "save", ...). Each
// button has a caption (usually its function key, "F2"), a tool tip and the
// image of the same key from an image list. The button's own isEnabled() is
// the truth about its state: state tables and key handlers use button(key)
// directly. A click on an enabled button raises buttonClick with its key.
//
// The buttons take no focus (a click leaves the focus in the grid or field
// that had it) and are all as wide as the widest, as on the old toolbars.
// A toolbar narrower than its buttons cuts the row off at its right edge and
// shows a "»" button there whose menu holds the buttons out of sight, each
// as enabled (and as pressed) as its button; choosing one clicks it.
class KeyedToolBar : public QWidget {
    Q_OBJECT
public:
    explicit KeyedToolBar(QWidget* parent = nullptr);

    struct Button {
        QString key;
        QString caption;   // may be empty
        QString toolTip;   // may be empty
        bool twoState = false;
    };
    // Adds a button; its objectName is the key. Returns the button. Keys are
    // unique: a key the toolbar already has adds nothing and returns null.
    // Buttons without a key may be many; only their position reaches them.
    QToolButton* addButton(const Button& button);
    void addSeparator();

    QToolButton* button(const QString& key) const;   // null when none
    // The buttons in the order they were added (separators not counted),
    // from 0; null outside. The main window addresses its toolbar by position.
    QToolButton* buttonAt(int position) const;
    // The toolbar's items as the old toolbar counted them: from 1, a
    // separator taking a position too (null there and outside).
    QToolButton* buttonAtSlot(int slot) const;
    QStringList keys() const;

    bool isButtonEnabled(const QString& key) const;  // false for an unknown key
    void setButtonEnabled(const QString& key, bool enabled);
    void setButtonCaption(const QString& key, const QString& caption);
    void setButtonToolTip(const QString& key, const QString& toolTip);
    void setButtonImage(const QString& key, const QIcon& image);

    // Two-state buttons: 0 released, 1 pressed. Setting it by code raises
    // no click.
    int value(const QString& key) const;
    void setValue(const QString& key, int value);

    // Gives every button the image of its key from the lookup; a key
    // without an image leaves its button without one.
    void attachImages(const std::function<QIcon(const QString& key)>& imageOf);
    // The same from one of the program's image lists (imgMain() for the
    // list screens).
    void attachImages(const ImageList& images);

    // Where the caption stands: under the image (the default) or beside it.
    Qt::ToolButtonStyle toolButtonStyle() const { return style_; }
    void setToolButtonStyle(Qt::ToolButtonStyle style);
    // 16 by 16 unless set.
    QSize iconSize() const { return iconSize_; }
    void setIconSize(const QSize& size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The "»" button (objectName "toolbarOverflow"), shown while buttons
    // are out of sight; and the buttons it offers now.
    QToolButton* overflowButton() const { return more_; }
    QList<QToolButton*> hiddenButtons() const;

signals:
    void buttonClick(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void evenWidths();
    void placeOverflow();
    void showOverflowMenu();

    QWidget* strip_;
    QHBoxLayout* layout_;
    // Buttons and separators (null) in the order they were added.
    QList<QToolButton*> items_;
    QToolButton* more_ = nullptr;
    Qt::ToolButtonStyle style_ = Qt::ToolButtonTextUnderIcon;
    QSize iconSize_{16, 16};
};

} // namespace tandrel
