#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace tandrel {

// The main window's image lists: the toolbar's pictures (ImageList32), the
// shared button pictures of the list screens (imgMain) and the child
// windows' icons (ImageList1), each reached by key. The pictures are drawn
// here: a coloured tile with the key's initials.
class ImageList {
public:
    ImageList(QStringList keys, int size);
    const QStringList& keys() const { return keys_; }
    bool contains(const QString& key) const { return keys_.contains(key); }
    // An empty icon for a key the list does not hold.
    QIcon icon(const QString& key) const;

private:
    QStringList keys_;
    int size_;
};

const ImageList& ImageList32();
const ImageList& imgMain();
const ImageList& ImageList1();
// The default child-window icon (the main window's Image1).
QIcon DefaultChildIcon();

} // namespace tandrel
