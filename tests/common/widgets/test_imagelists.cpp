#include "common/widgets/ImageLists.h"

#include "TestSupport.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tandrel;

namespace {

struct ListCase {
    std::string name;
    const ImageList& (*list)();
    int size;
    // A key the icon table maps that this list does not hold.
    const char* foreignKey;
    // The keys no themed icon fits, drawn as tiles.
    QStringList tileKeys;
};

const ListCase kLists[] = {
    {"ImageList32", &ImageList32, 32, "refresh", {}},
    {"imgMain", &imgMain, 16, "pdasync", {"equal"}},
    {"ImageList1", &ImageList1, 16, "refresh", {"leaf"}},
};

// The keys of one list that name one command twice, and so may look alike.
const QList<QSet<QString>> kSynonyms = {
    {"printpreview", "preview"},
    {"closedfolder", "folderclosed"},
    {"openfolder", "folderopened"},
    {"equipmentinfo", "equipmentinformation"},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

bool AreSynonyms(const QString& a, const QString& b) {
    for (const QSet<QString>& names : kSynonyms)
        if (names.contains(a) && names.contains(b))
            return true;
    return false;
}

QImage Picture(const QIcon& icon, int size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A tile's white letters alone, without its colour: tiles whose letters are
// the same look alike however their colours differ.
QImage Letters(const QIcon& tile, int size) {
    const QImage picture = Picture(tile, size);
    QImage letters(picture.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const bool white = c.alpha() > 200 && c.red() > 230 && c.green() > 230 && c.blue() > 230;
            letters.setPixelColor(x, y, white ? Qt::white : Qt::black);
        }
    return letters;
}

// The colour inside the border, above the letters.
QColor TileColour(const QIcon& tile, int size) { return Picture(tile, size).pixelColor(size / 2, 2); }

enum class Compare { PicturesButSynonyms, Letters };

// The pairs of keys that look alike, as "a = b".
QStringList LookAlikes(const ImageList& list, const QStringList& keys, int size, Compare compare) {
    QList<QImage> pictures;
    for (const QString& key : keys)
        pictures << (compare == Compare::Letters ? Letters(list.icon(key), size) : Picture(list.icon(key), size));
    const bool allowSynonyms = compare == Compare::PicturesButSynonyms;
    QStringList pairs;
    for (qsizetype i = 0; i < keys.size(); ++i)
        for (qsizetype j = i + 1; j < keys.size(); ++j)
            if (pictures.at(i) == pictures.at(j) && !(allowSynonyms && AreSynonyms(keys.at(i), keys.at(j))))
                pairs << keys.at(i) + QStringLiteral(" = ") + keys.at(j);
    return pairs;
}

// Hands out one picture, which sets the program's theme up.
void TouchTheImageLists() { (void)ImageList32().icon(QStringLiteral("pdasync")); }

bool OxygenInstalled() {
    TouchTheImageLists();
    const QStringList paths = QIcon::themeSearchPaths();
    for (const QString& path : paths)
        if (QFile::exists(path + QStringLiteral("/oxygen/index.theme")))
            return true;
    return false;
}

// ---- The program's theme ----

TEST(IconTheme, HandingOutAPictureSetsUpTheCompiledInTheme) {
    TouchTheImageLists();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Tandrel"));
    const QStringList paths = QIcon::themeSearchPaths();
    EXPECT_TRUE(paths.contains(QStringLiteral(":/icons"))) << paths.join(' ').toStdString();
    EXPECT_TRUE(paths.contains(QStringLiteral("/usr/share/icons"))) << paths.join(' ').toStdString();
    // The widget library is linked statically: its resource must still be there.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/Tandrel/index.theme")));
}

// ---- Each list, with the theme as installed ----

class ImageListPictures : public ::testing::TestWithParam<ListCase> {};

TEST_P(ImageListPictures, EveryKeyHasAPictureOfTheListsSize) {
    const ListCase& c = GetParam();
    const ImageList& list = c.list();
    ASSERT_FALSE(list.keys().isEmpty());
    for (const QString& key : list.keys()) {
        ASSERT_TRUE(list.contains(key)) << key.toStdString();
        const QIcon icon = list.icon(key);
        ASSERT_FALSE(icon.isNull()) << key.toStdString();
        EXPECT_EQ(icon.pixmap(c.size).size(), QSize(c.size, c.size)) << key.toStdString();
    }
}

TEST_P(ImageListPictures, KeysTheListDoesNotHoldGetNoPicture) {
    const ListCase& c = GetParam();
    const ImageList& list = c.list();
    const QString unknown[] = {QString(), QStringLiteral("nosuchkey"), list.keys().first().toUpper(),
                               QLatin1String(c.foreignKey)};
    for (const QString& key : unknown) {
        EXPECT_FALSE(list.contains(key)) << key.toStdString();
        EXPECT_TRUE(list.icon(key).isNull()) << key.toStdString();
    }
}

TEST_P(ImageListPictures, TheTableNamesOnlyIconsTheThemeHasAtTheListsSize) {
    if (!OxygenInstalled())
        GTEST_SKIP() << "the oxygen icon theme is not installed";
    const ListCase& c = GetParam();
    const ImageList& list = c.list();
    QStringList tiles;
    for (const QString& key : list.keys()) {
        const QString name = ThemeIconName(key);
        if (name.isEmpty()) {
            tiles << key;
            continue;
        }
        EXPECT_TRUE(QIcon::hasThemeIcon(name)) << key.toStdString() << " -> " << name.toStdString();
        const QIcon icon = list.icon(key);
        EXPECT_EQ(icon.name(), name) << key.toStdString();
        EXPECT_TRUE(icon.availableSizes().contains(QSize(c.size, c.size)))
            << key.toStdString() << " -> " << name.toStdString() << " has no " << c.size << " pixel picture";
    }
    // A key misspelt in the table would quietly become a tile.
    EXPECT_EQ(tiles, c.tileKeys);
}

TEST_P(ImageListPictures, NoTwoKeysLookAlikeButSynonyms) {
    const ListCase& c = GetParam();
    const QStringList pairs = LookAlikes(c.list(), c.list().keys(), c.size, Compare::PicturesButSynonyms);
    EXPECT_TRUE(pairs.isEmpty()) << pairs.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, ImageListPictures, ::testing::ValuesIn(kLists), test::CaseName());

TEST(DefaultChildIcon, IsTheProgramsThemedPictureAtItsSize) {
    const QIcon icon = DefaultChildIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32).size(), QSize(32, 32));
    if (OxygenInstalled()) {
        EXPECT_EQ(icon.name(), ThemeIconName(QStringLiteral("tandrel")));
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    }
}

// ---- Without the theme ----

struct MissingThemeCase {
    std::string name;
    const char* themeName;
    bool onlyCompiledIn;  // the search paths hold the compiled-in theme only
};

void PrintTo(const MissingThemeCase& c, std::ostream* os) { *os << c.name; }

const MissingThemeCase kMissingThemes[] = {
    {"ThemeNameUnknown", "NoSuchTheme", false},
    {"OxygenNotInstalled", "Tandrel", true},
};

class WithoutTheTheme : public ::testing::TestWithParam<MissingThemeCase> {
protected:
    void SetUp() override {
        TouchTheImageLists();  // so the lazy set-up does not undo what follows
        savedName_ = QIcon::themeName();
        savedPaths_ = QIcon::themeSearchPaths();
        if (GetParam().onlyCompiledIn)
            QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
        QIcon::setThemeName(QLatin1String(GetParam().themeName));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setThemeName(savedName_);
    }

private:
    QString savedName_;
    QStringList savedPaths_;
};

TEST_P(WithoutTheTheme, EveryKeyFallsBackToATileOfItsOwn) {
    for (const ListCase& c : kLists) {
        const ImageList& list = c.list();
        for (const QString& key : list.keys()) {
            const QIcon icon = list.icon(key);
            ASSERT_FALSE(icon.isNull()) << c.name << ' ' << key.toStdString();
            EXPECT_TRUE(icon.name().isEmpty()) << c.name << ' ' << key.toStdString() << " is themed";
            EXPECT_EQ(icon.pixmap(c.size).size(), QSize(c.size, c.size)) << c.name << ' ' << key.toStdString();
        }
        // Tiles never share their letters, synonyms or not.
        const QStringList pairs = LookAlikes(list, list.keys(), c.size, Compare::Letters);
        EXPECT_TRUE(pairs.isEmpty()) << c.name << ": " << pairs.join(", ").toStdString();
    }
    EXPECT_FALSE(DefaultChildIcon().isNull());
}

INSTANTIATE_TEST_SUITE_P(Themes, WithoutTheTheme, ::testing::ValuesIn(kMissingThemes), test::CaseName());

// ---- Tiles ----

TEST(Tiles, KeysSharingTheirLettersStillGetDifferentLettersAndColours) {
    // Keys no icon is named for, so they are always drawn.
    const QStringList keySets[] = {
        {"parts", "partners"},  // the same first letters and the same first digest byte
        {"ab", "a_b", "ab_"},   // the same letters, word initials included
        {"x", "X"},             // one letter, told apart by case only
    };
    for (const QStringList& keys : keySets) {
        const ImageList list(keys, 16);
        for (const QString& key : keys)
            ASSERT_FALSE(list.icon(key).isNull()) << key.toStdString();
        const QStringList pairs = LookAlikes(list, keys, 16, Compare::Letters);
        EXPECT_TRUE(pairs.isEmpty()) << pairs.join(", ").toStdString();
        QSet<QRgb> colours;
        for (const QString& key : keys)
            colours.insert(TileColour(list.icon(key), 16).rgb());
        EXPECT_EQ(colours.size(), keys.size()) << keys.join(", ").toStdString();
    }
}

} // namespace
