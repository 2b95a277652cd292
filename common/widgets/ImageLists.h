#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace tandrel {

// The main window's image lists: the toolbar's pictures (ImageList32), the
// shared button pictures of the list screens (imgMain) and the child
// windows' icons (ImageList1), each reached by key. A key's picture comes
// from the program's icon theme ("Tandrel", compiled in, which takes its
// pictures from the desktop's "oxygen" theme); a key no themed icon fits,
// and every key when that theme is not installed, gets a drawn tile: a
// coloured square with letters that no other key of its list shows.
class ImageList {
public:
    ImageList(QStringList keys, int size);
    const QStringList& keys() const { return keys_; }
    bool contains(const QString& key) const { return keys_.contains(key); }
    // An empty icon for a key the list does not hold.
    QIcon icon(const QString& key) const;

private:
    QStringList keys_;
    QStringList tileLabels_;  // one per key, in the order of keys_
    int size_;
};

const ImageList& ImageList32();
const ImageList& imgMain();
const ImageList& ImageList1();
// The default child-window icon (the main window's Image1).
QIcon DefaultChildIcon();

// The themed icon's name that a key's picture is looked up under; empty for
// a key that always gets a tile.
QString ThemeIconName(const QString& key);

} // namespace tandrel
