#include "ImageLists.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <utility>

// The widget library is linked statically, so its compiled-in resources are
// only there once registered. Q_INIT_RESOURCE must be used outside any
// namespace.
static void RegisterImageListResources() { Q_INIT_RESOURCE(ImageLists); }

namespace tandrel {

namespace {

// Every key of the three lists and the oxygen icon it shows. The lists share
// a key where they mean the same thing ("edit", "save", "costcenter", ...),
// so one row serves them all. A key left out gets a tile. Within one list no
// two keys share an icon unless they name one command twice; those rows say
// so.
constexpr std::pair<const char*, const char*> kThemeIcons[] = {
    // The toolbar (32 pixels).
    {"pdasync", "pda"},
    {"openworkorders", "view-pim-tasks"},
    {"completedworkorders", "task-complete"},
    {"processworkorders", "view-calendar-time-spent"},  // the time booked on the orders
    {"equipmentinformation", "hwinfo"},
    {"classcode", "code-class"},
    {"pminstructions", "documentation"},
    {"pmschedules", "view-calendar-month"},
    {"manufacturer", "applications-engineering"},
    {"partsinventory", "package-x-generic"},
    {"vendor", "x-office-address-book"},
    {"employees", "x-office-contact"},
    {"costcenter", "view-bank"},
    {"partorders", "mail-send"},  // an order sent out to a vendor
    {"myreports", "office-chart-bar"},
    {"users", "system-users"},
    {"groups", "user-group-properties"},
    {"permissions", "preferences-desktop-user-password"},

    // The list screens' buttons (16 pixels). "equal" gets a tile.
    {"validate_all", "task-complete"},
    {"refresh", "view-refresh"},
    {"recall", "edit-undo"},
    {"take_ownership", "list-add-user"},
    {"sort", "view-sort-ascending"},
    {"edit", "document-edit"},
    {"columns", "view-file-columns"},
    {"new", "document-new"},
    {"printpreview", "document-print-preview"},
    {"preview", "document-print-preview"},  // the same command as "printpreview"
    {"cancel", "dialog-cancel"},
    {"apply_filter", "view-filter"},
    {"clear_filter", "edit-clear"},
    {"delete", "edit-delete"},
    {"validate", "dialog-ok-apply"},
    {"lookup", "view-right-new"},  // with "hide_lookup": a pane shown and hidden
    {"hide_lookup", "view-right-close"},
    {"commit", "svn-commit"},
    {"save", "document-save"},
    {"previous", "go-previous"},
    {"next", "go-next"},
    {"signature", "document-edit-sign"},
    {"hide_signature", "view-left-close"},  // a pane hidden, like "hide_lookup"
    {"quantity", "accessories-calculator"},
    {"image", "image-x-generic"},
    {"find", "edit-find"},
    {"print", "document-print"},
    {"report", "office-chart-bar"},
    {"hours", "chronometer"},
    {"ship", "package-x-generic"},
    {"excel", "x-office-spreadsheet"},
    {"windowlist", "preferences-system-windows"},
    {"reset", "document-revert"},
    {"copy", "edit-copy"},
    {"resize", "transform-scale"},

    // The child windows and the navigator (16 pixels). "leaf" gets a tile.
    {"tandrel", "preferences-system"},  // a maintenance system: the tools
    {"crystal", "office-chart-pie"},    // a designed report
    {"Interval", "chronometer"},
    {"palmsync", "pda"},
    {"casio", "phone"},  // the handheld terminal
    {"closedfolder", "folder"},
    {"folderclosed", "folder"},  // the same picture as "closedfolder"
    {"openfolder", "folder-open"},
    {"folderopened", "folder-open"},  // the same picture as "openfolder"
    {"note", "note"},
    {"history", "document-open-recent"},
    {"tandrelhistory", "view-history"},
    {"workevent", "view-calendar-day"},
    {"equipmentinfo", "hwinfo"},  // the same window as "equipmentinformation"
    {"world", "network-workgroup"},
    {"completedworkorderlist", "task-complete"},
    {"openworkorderlist", "view-pim-tasks"},
    {"processworkorderdata", "view-calendar-time-spent"},
    {"pmschedule", "view-calendar-month"},
    {"costcentergroup", "kwalletmanager"},  // a bundle of accounts
    {"department", "resource-group"},
    {"employee", "x-office-contact"},
    {"workgroup", "system-users"},
    {"manufacturers", "applications-engineering"},
    {"vendors", "x-office-address-book"},
    {"actioncode", "system-run"},
    {"customreports", "kchart"},
    {"facilityinformation", "go-home"},
    {"prioritycode", "flag-red"},
    {"problems", "dialog-warning"},
    {"solutions", "help-hint"},
    {"utilitycode", "network-wired"},  // a supply connection
    {"referencetables", "view-form-table"},
    {"reports", "document-multiple"},
    {"workclass", "view-group"},
    {"worktype", "tag"},
};

// The program's theme is set up the first time a picture is handed out, so
// no caller has to remember it; the theme lookups then find the compiled-in
// "Tandrel" theme and, through it, the system's themes.
void UseProgramIconTheme() {
    static const bool done = [] {
        RegisterImageListResources();
        QStringList paths{QStringLiteral(":/icons")};
        paths += QIcon::themeSearchPaths();
        paths << QStringLiteral("/usr/share/icons");
        paths.removeDuplicates();
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Tandrel"));
        return true;
    }();
    (void)done;
}

// Each key's tile letters, unique within its list: the initials of its words
// or its first two letters, else its first letter with a later one, else its
// first letter with a digit, else a number.
QStringList TileLabels(const QStringList& keys) {
    QStringList labels;
    for (const QString& key : keys) {
        QString letters;
        for (const QChar c : key)
            if (c.isLetterOrNumber())
                letters += c.toUpper();
        if (letters.isEmpty())
            letters = QStringLiteral("?");
        QStringList candidates;
        const QStringList words = key.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (words.size() > 1)
            candidates << (words.at(0).left(1) + words.at(1).left(1)).toUpper();
        candidates << letters.left(2);
        for (qsizetype i = 2; i < letters.size(); ++i)
            candidates << letters.left(1) + letters.at(i);
        for (int digit = 1; digit <= 9; ++digit)
            candidates << letters.left(1) + QString::number(digit);
        QString chosen;
        for (const QString& candidate : std::as_const(candidates)) {
            if (!labels.contains(candidate)) {
                chosen = candidate;
                break;
            }
        }
        for (int n = 1; chosen.isEmpty(); ++n)
            if (!labels.contains(QString::number(n)))
                chosen = QString::number(n);
        labels << chosen;
    }
    return labels;
}

QPixmap DrawTile(const QString& key, const QString& label, int size) {
    // The colour comes from the whole key, so keys that share their first
    // letters still differ in colour as well as in letters.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    const auto byte = [&](int i) { return int(static_cast<unsigned char>(digest.at(i))); };
    const QColor tile = QColor::fromHsv((byte(0) << 8 | byte(1)) % 360, 110 + byte(2) % 100, 140 + byte(3) % 60);
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tile);
    painter.setPen(tile.darker(140));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setPixelSize(size / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, label);
    return picture;
}

} // namespace

QString ThemeIconName(const QString& key) {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const auto& [k, icon] : kThemeIcons)
            table.insert(QLatin1String(k), QLatin1String(icon));
        return table;
    }();
    return names.value(key);
}

ImageList::ImageList(QStringList keys, int size)
    : keys_(std::move(keys)), tileLabels_(TileLabels(keys_)), size_(size) {}

QIcon ImageList::icon(const QString& key) const {
    const qsizetype index = keys_.indexOf(key);
    if (index < 0)
        return {};
    UseProgramIconTheme();
    const QString name = ThemeIconName(key);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QIcon(DrawTile(key, tileLabels_.at(index), size_));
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
