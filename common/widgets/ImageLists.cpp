#include "ImageLists.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QPixmap>

namespace tandrel {

ImageList::ImageList(QStringList keys, int size) : keys_(std::move(keys)), size_(size) {}

QIcon ImageList::icon(const QString& key) const {
    if (!keys_.contains(key))
        return {};
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    const QColor tile = QColor::fromHsv(int((unsigned char)digest.at(0)) * 360 / 256, 150, 170);
    QPixmap picture(size_, size_);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tile);
    painter.setPen(tile.darker(140));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size_ - 1, size_ - 1), size_ / 6.0, size_ / 6.0);
    QFont font = painter.font();
    font.setPixelSize(size_ / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, key.left(2).toUpper());
    return QIcon(picture);
}

const ImageList& ImageList32() {
    static const ImageList list(
        {"pdasync", "openworkorders", "completedworkorders", "processworkorders", "equipmentinformation", "classcode",
         "pminstructions", "pmschedules", "manufacturer", "partsinventory", "vendor", "employees", "costcenter",
         "partorders", "myreports", "users", "groups", "permissions"},
        32);
    return list;
}

const ImageList& imgMain() {
    static const ImageList list(
        {"validate_all", "refresh", "recall", "take_ownership", "sort", "edit", "columns", "new", "printpreview",
         "cancel", "apply_filter", "clear_filter", "delete", "validate", "lookup", "hide_lookup", "commit", "save",
         "previous", "next", "signature", "hide_signature", "preview", "quantity", "image", "equal", "find", "print",
         "report", "hours", "ship", "excel", "windowlist", "reset", "copy", "resize"},
        16);
    return list;
}

const ImageList& ImageList1() {
    static const ImageList list(
        {"crystal", "Interval", "palmsync", "casio", "report", "leaf", "save", "closedfolder", "note", "history",
         "workevent", "equipmentinfo", "openfolder", "world", "tandrel", "edit", "costcenter", "completedworkorderlist",
         "department", "equipmentinformation", "employee", "tandrelhistory", "folderclosed", "folderopened",
         "partsinventory", "manufacturers", "vendors", "openworkorderlist", "pminstructions", "processworkorderdata",
         "pmschedule", "workgroup", "classcode", "actioncode", "costcentergroup", "customreports",
         "facilityinformation", "prioritycode", "problems", "referencetables", "reports", "solutions", "utilitycode",
         "workclass", "worktype"},
        16);
    return list;
}

QIcon DefaultChildIcon() {
    static const ImageList image({"tandrel"}, 32);
    return image.icon(QStringLiteral("tandrel"));
}

} // namespace tandrel
