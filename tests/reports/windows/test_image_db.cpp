// Images against the real database: the record's bytes round trip through
// its private cache, an add then an update of one row, a stale change and an
// unreadable file refused with the stored bytes kept; and offscreen the image
// window: one-page and three-page TIFF files (page buttons, page deletion on
// a copy), the zoom box's range, the rubber band, saving under a new name,
// the printed equipment details page read back from a PDF, and a screenshot.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TiffPages.h"

#include "common/ByteFileHelper.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "reports/clsImage.h"
#include "reports/windows/frmImage.h"
#include "reports/windows/ImageView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <string>

using namespace tandrel;
using tandrel::test::pageImage;
using tandrel::test::TestDatabase;
using tandrel::test::writeTiff;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QList<QImage> pagesOf(const QString& path) {
    QList<QImage> pages;
    QImageReader reader(path);
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            reader.jumpToNextImage();
        pages << reader.read().convertToFormat(QImage::Format_RGB888);
    }
    return pages;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString storedHex(qint32 id) {
    return db().query(QStringLiteral("SELECT encode(imagedata, 'hex') FROM image WHERE imageid = %1").arg(id)).value(0);
}

class Images : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        db().useForOdbc();
        db().exec(
            QStringLiteral("INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), "
                           "('NORTH', 'Northfield') ON CONFLICT DO NOTHING"));
        db().loginWorksAt({QStringLiteral("MAIN")});
        OdbcConnectionInfo.AppGroupID = 1;
        gMajorLocID = QStringLiteral("MAIN");
        gImagesFolder = folder.filePath(QStringLiteral("images")) + QLatin1Char('/');
        QDir().mkpath(gImagesFolder);
        prompts().clear();
    }
    void TearDown() override {
        db().exec(QStringLiteral("DELETE FROM image"));
        SetEquipmentPrintLoader({});
    }
    QString file(const QString& name) const { return folder.filePath(name); }

    // A new row made from a file of these bytes.
    clsImage added(const QByteArray& bytes, const QString& name = QStringLiteral("pump.tif")) {
        writeBytes(file(name), bytes);
        clsImage image;
        image.ImagePath = folder.path() + QLatin1Char('/');
        image.ImageName = name;
        image.ImageTypeID = 2;
        image.LinkTypeID = 1;
        image.Reference = QStringLiteral("INF-100");
        image.Description = QStringLiteral("front panel");
        EXPECT_TRUE(image.Add());
        return image;
    }

    QTemporaryDir folder;
};

// Every byte value, zero among them, at both ends.
QByteArray allBytes() {
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

// ---- the record ----

TEST_F(Images, BytesRoundTripThroughAPrivateCacheThatReplacesNoOtherFile) {
    const clsImage first = added(allBytes());
    ASSERT_GT(first.ImageID, 0);
    EXPECT_EQ(storedHex(first.ImageID), QString::fromLatin1(allBytes().toHex()));
    const clsImage second = added(QByteArray("another image"), QStringLiteral("pump.tif"));

    // The user's own file of that name in the images folder stays as it is.
    const QString usersFile = gImagesFolder + QStringLiteral("pump.tif");
    writeBytes(usersFile, "the user's own file");

    clsImage one, two;
    one.ImageID = first.ImageID;
    two.ImageID = second.ImageID;
    const QStringList sent = test::LoggedTexts([&] { ASSERT_TRUE(one.Load()); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("retImage @imageid=%1").arg(first.ImageID)});
    ASSERT_TRUE(two.Load());
    EXPECT_EQ(one.ImageName, QStringLiteral("pump.tif"));
    EXPECT_EQ(one.Reference, QStringLiteral("INF-100"));
    EXPECT_EQ(one.Description, QStringLiteral("front panel"));
    EXPECT_EQ(one.ImageTypeID, 2);
    EXPECT_EQ(one.LinkTypeID, 1);
    EXPECT_EQ(one.LastUpdateDate, first.LastUpdateDate);
    EXPECT_NE(one.workingFile(), two.workingFile()) << "two images of one name keep two copies";
    EXPECT_EQ(bytesOf(one.workingFile()).toHex(), allBytes().toHex());
    EXPECT_EQ(bytesOf(two.workingFile()), QByteArray("another image"));
    EXPECT_EQ(bytesOf(usersFile), QByteArray("the user's own file"));
    EXPECT_TRUE(one.workingFile().startsWith(clsImage::CacheFolder(first.ImageID)));
}

TEST_F(Images, AStoredNameThatIsNoPlainFileNameStaysInsideTheCache) {
    clsImage image = added(QByteArray("bytes"));
    db().exec(QStringLiteral("UPDATE image SET imagename = '../../escape.tif' WHERE imageid = %1").arg(image.ImageID));
    clsImage loaded;
    loaded.ImageID = image.ImageID;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.ImageName, QStringLiteral("../../escape.tif"));
    EXPECT_EQ(QFileInfo(loaded.workingFile()).absolutePath() + QLatin1Char('/'), clsImage::CacheFolder(image.ImageID));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escape.tif"))));
}

TEST_F(Images, AnAddThenAnUpdateChangeOneRowAndAStaleTokenIsRefused) {
    clsImage image = added(QByteArray("first bytes"));
    const QString firstToken = image.LastUpdateDate;
    writeBytes(image.workingFile(), "second bytes");
    image.Description = QStringLiteral("after repair");
    ASSERT_TRUE(image.Save());
    EXPECT_NE(image.LastUpdateDate, firstToken);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM image")).value(0), QStringLiteral("1"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT description FROM image")).value(0), QStringLiteral("after repair"));
    EXPECT_EQ(storedHex(image.ImageID), QString::fromLatin1(QByteArray("second bytes").toHex()));

    image.LastUpdateDate = firstToken;
    EXPECT_THROW(image.Save(), TandrelError);
    EXPECT_EQ(storedHex(image.ImageID), QString::fromLatin1(QByteArray("second bytes").toHex()));
}

TEST_F(Images, AFileThatCannotBeReadFailsTheSaveAndKeepsTheStoredBytes) {
    clsImage image = added(QByteArray("kept bytes"));
    QFile::remove(image.workingFile());
    const QStringList sent = test::LoggedTexts([&] {
        try {
            image.Save();
            ADD_FAILURE() << "the save went through";
        } catch (const TandrelError& e) {
            EXPECT_EQ(e.source(), QStringLiteral("clsImage.Save"));
            ByteFileHelper files;
            QByteArray none;
            files.ReadFileToBytes(image.workingFile(), none);
            EXPECT_EQ(e.description(), files.ErrorText()) << "the file component's own text";
        }
    });
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(storedHex(image.ImageID), QString::fromLatin1(QByteArray("kept bytes").toHex()));

    clsImage fresh;
    fresh.ImagePath = folder.path() + QLatin1Char('/');
    fresh.ImageName = QStringLiteral("missing.tif");
    EXPECT_THROW(fresh.Add(), TandrelError);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM image")).value(0), QStringLiteral("1"));
}

TEST_F(Images, ImageTypesAndDeleteByIdAlone) {
    QList<QStringList> types;
    ASSERT_TRUE(clsImage().GetImageTypeList(types, true, false)) << test::ShownMessages();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0].size(), 5);
    EXPECT_TRUE(types[1].contains(QStringLiteral("Photograph")));

    const clsImage image = added(QByteArray("bytes"));
    clsImage byId;
    byId.ImageID = image.ImageID;
    EXPECT_TRUE(byId.Delete()) << test::ShownMessages();
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM image")).value(0), QStringLiteral("0"));
}

TEST_F(Images, WritesAtASiteOutsideTheCallersAreRefused) {
    clsImage image = added(QByteArray("bytes"));
    gMajorLocID = QStringLiteral("NORTH");
    EXPECT_THROW(image.Save(), TandrelError);
    EXPECT_THROW(clsImage(image).Add(), TandrelError);
}

// ---- the window ----

class ImageWindow : public Images {
protected:
    void SetUp() override {
        Images::SetUp();
        writeTiff(file(QStringLiteral("one.tif")), {pageImage(1)});
        writeTiff(file(QStringLiteral("three.tif")), {pageImage(1), pageImage(2), pageImage(3)});
        window = std::make_unique<frmImage>();
        qint32 none = 0;
        ASSERT_EQ(window->Prepare(frmImage::AddImage, 1, QStringLiteral("INF-100"), none), QString());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        Images::TearDown();
    }
    bool enabled(const char* name) const { return window->button(QLatin1String(name))->isEnabled(); }
    std::unique_ptr<frmImage> window;
};

TEST_F(ImageWindow, PageButtonsFollowThePages) {
    EXPECT_FALSE(enabled("cmdSave"));
    EXPECT_FALSE(enabled("cmdPrint"));
    EXPECT_EQ(window->txtZoom()->text(), QStringLiteral("100"));
    EXPECT_EQ(window->vscZoom()->value(), 100);
    window->ImportFile(file(QStringLiteral("one.tif")));
    ASSERT_EQ(window->imgEdit()->PageCount(), 1) << test::ShownMessages();
    EXPECT_EQ(window->txtPage()->text(), QStringLiteral("1"));
    EXPECT_EQ(window->txtName()->text(), QStringLiteral("one.tif"));
    EXPECT_TRUE(enabled("cmdSave"));
    EXPECT_TRUE(enabled("cmdPrint"));
    for (const char* name : {"cmdDeletePage", "cmdNextPage", "cmdPreviousPage"})
        EXPECT_FALSE(enabled(name)) << name;

    window->ImportFile(file(QStringLiteral("three.tif")));
    ASSERT_EQ(window->imgEdit()->PageCount(), 3);
    EXPECT_TRUE(enabled("cmdDeletePage"));
    EXPECT_TRUE(enabled("cmdNextPage"));
    EXPECT_FALSE(enabled("cmdPreviousPage"));
    window->cmdNextPage_Click();
    window->cmdNextPage_Click();
    EXPECT_EQ(window->txtPage()->text(), QStringLiteral("3"));
    EXPECT_FALSE(enabled("cmdNextPage"));
    EXPECT_TRUE(enabled("cmdPreviousPage"));
    EXPECT_EQ(window->imgEdit()->Page().convertToFormat(QImage::Format_RGB888), pageImage(3));
}

TEST_F(ImageWindow, DeletingPageTwoKeepsPagesOneAndThreeOnACopy) {
    const QString original = file(QStringLiteral("three.tif"));
    const QByteArray before = bytesOf(original);
    window->ImportFile(original);
    window->cmdNextPage_Click();
    prompts().queueAnswer(MsgResult::Yes);
    window->cmdDeletePage_Click();
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Delete Page 2?")});
    EXPECT_EQ(window->imgEdit()->PageCount(), 2);
    EXPECT_EQ(window->txtPage()->text(), QStringLiteral("1"));
    const QList<QImage> left = pagesOf(window->record().workingFile());
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0], pageImage(1));
    EXPECT_EQ(left[1], pageImage(3));
    EXPECT_EQ(bytesOf(original), before) << "the user's file is never changed";
    EXPECT_TRUE(window->changed());

    window->cmdSave_Click();
    ASSERT_EQ(window->recordState(), frmImage::Existing) << test::ShownMessages();
    const QString stored = folder.filePath(QStringLiteral("stored.tif"));
    writeBytes(stored, QByteArray::fromHex(storedHex(window->record().ImageID).toLatin1()));
    EXPECT_EQ(pagesOf(stored), left);
}

TEST_F(ImageWindow, AGifsFramesAreShownButNotDeleted) {
    // Qt writes no GIF: a single-frame GIF made by hand (1x1).
    const QByteArray gif =
        QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
    writeBytes(file(QStringLiteral("dot.gif")), gif);
    window->ImportFile(file(QStringLiteral("dot.gif")));
    ASSERT_EQ(window->imgEdit()->PageCount(), 1) << test::ShownMessages();
    EXPECT_FALSE(enabled("cmdDeletePage"));
}

TEST_F(ImageWindow, SavingUnderANewNameSendsTheImportedFile) {
    window->ImportFile(file(QStringLiteral("one.tif")));
    window->txtName()->setText(QStringLiteral("infusion pump.tif"));
    window->cmdSave_Click();
    ASSERT_EQ(window->recordState(), frmImage::Existing) << test::ShownMessages();
    const qint32 id = window->record().ImageID;
    EXPECT_EQ(storedHex(id), QString::fromLatin1(bytesOf(file(QStringLiteral("one.tif"))).toHex()));
    EXPECT_EQ(db().query(QStringLiteral("SELECT imagename FROM image WHERE imageid = %1").arg(id)).value(0),
              QStringLiteral("infusion pump.tif"));
    EXPECT_FALSE(enabled("cmdSave"));

    // A second save after a change updates the same row.
    window->txtDescription()->setText(QStringLiteral("left side"));
    window->cmdSave_Click();
    EXPECT_EQ(window->record().ImageID, id);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) || '|' || min(description) FROM image")).value(0),
              QStringLiteral("1|left side"));

    // Opened again, it shows from its cache copy.
    frmImage opened;
    EXPECT_EQ(opened.Prepare(frmImage::OpenImage, 1, QStringLiteral("INF-100"), id), QString());
    EXPECT_EQ(opened.recordState(), frmImage::Existing) << test::ShownMessages();
    EXPECT_EQ(opened.txtName()->text(), QStringLiteral("infusion pump.tif"));
    EXPECT_EQ(opened.imgEdit()->PageCount(), 1);
    EXPECT_FALSE(opened.changed());

    // An image that is gone opens with nothing to save to.
    frmImage gone;
    EXPECT_EQ(gone.Prepare(frmImage::OpenImage, 1, QStringLiteral("INF-100"), id + 1000), QString());
    EXPECT_EQ(gone.recordState(), frmImage::None);
    EXPECT_EQ(gone.imgEdit()->PageCount(), 0);
    EXPECT_TRUE(gone.txtName()->text().isEmpty());
}

void mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(ImageWindow, SaveAndPrintEachCheckTheirOwnButton) {
    window->ImportFile(file(QStringLiteral("one.tif")));
    bool asked = false;
    SetEquipmentPrintLoader([&](const QString&) -> std::optional<EquipmentPrintValues> {
        asked = true;
        return std::nullopt;
    });
    for (const char* object : {"frmImage.cmdSave", "frmImage.cmdPrint"})
        db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                                 "(SELECT appobjectid FROM appobject WHERE objectname = '%1')")
                      .arg(QLatin1String(object)));
    prompts().clear();
    window->cmdSave_Click();
    window->cmdPrint_Click();
    EXPECT_EQ(test::MessageTexts(),
              QStringList(2, QStringLiteral("The current user is not allowed access to this feature.")));
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM image")).value(0), QStringLiteral("0"));
    EXPECT_FALSE(asked);
    EXPECT_EQ(window->recordState(), frmImage::New);
    db().exec(QStringLiteral("UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
}

TEST_F(ImageWindow, TheImportDialogOpensInTheImagesFolderAndACancelChangesNothing) {
    prompts().queueInput(std::nullopt);
    window->cmdFile_Click();
    EXPECT_EQ(window->imgEdit()->PageCount(), 0);
    EXPECT_FALSE(window->changed());
    prompts().queueInput(file(QStringLiteral("three.tif")));
    window->cmdFile_Click();
    EXPECT_EQ(window->imgEdit()->PageCount(), 3) << test::ShownMessages();
    const QList<PromptRecord>& asked = prompts().recorded();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].kind, PromptRecord::Kind::OpenFile);
    EXPECT_EQ(asked[0].title, QStringLiteral("Open"));
    EXPECT_EQ(asked[0].text, QStringLiteral("TIFF Document (*.tif,*.tiff)|*.tif;*.tiff|JPG File (*.jpg,*.jpe,*.jpeg)|"
                                            "*.jpg;*.jpe;*.jpeg|BMP File (*.bmp)|*.bmp|GIF File (*.gif)|*.gif"));

    // A file that is no image is refused with its reason, and the pages
    // shown stay.
    writeBytes(file(QStringLiteral("broken.tif")), "not an image");
    prompts().clear();
    window->ImportFile(file(QStringLiteral("broken.tif")));
    EXPECT_EQ(test::MessageTexts().size(), 1);
    EXPECT_EQ(window->imgEdit()->PageCount(), 3);
    EXPECT_EQ(window->txtName()->text(), QStringLiteral("three.tif"));
}

TEST_F(ImageWindow, AWorkingFileThatCannotBeReadFailsTheSaveAndKeepsItEnabled) {
    window->ImportFile(file(QStringLiteral("one.tif")));
    ASSERT_TRUE(QFile::remove(window->record().workingFile()));
    prompts().clear();
    window->cmdSave_Click();
    EXPECT_EQ(test::MessageTexts().size(), 1);
    EXPECT_EQ(window->recordState(), frmImage::New);
    EXPECT_TRUE(window->changed());
    EXPECT_TRUE(enabled("cmdSave"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM image")).value(0), QStringLiteral("0"));
}

struct ZoomCase {
    const char* text;
    bool refused;
};

TEST_F(ImageWindow, TheZoomBoxTakesTwoToSixtyFiveHundred) {
    for (const ZoomCase c :
         {ZoomCase{"1", true}, ZoomCase{"2", false}, ZoomCase{"6500", false}, ZoomCase{"6501", true}}) {
        prompts().clear();
        window->vscZoom()->setValue(100);
        window->txtZoom()->setText(QLatin1String(c.text));
        window->txtZoom_Validate();
        if (c.refused) {
            EXPECT_EQ(test::MessageTexts(),
                      QStringList{QStringLiteral("Invalid Range.\r\nValue must be between 2 and 6500")})
                << c.text;
            EXPECT_EQ(window->vscZoom()->value(), 100) << c.text;
        } else {
            EXPECT_TRUE(test::MessageTexts().isEmpty()) << c.text;
            EXPECT_EQ(window->vscZoom()->value(), QString::fromLatin1(c.text).toInt());
        }
    }
}

TEST_F(ImageWindow, ARubberBandFromTheLeftEdgeDoesNotZoom) {
    window->ImportFile(file(QStringLiteral("three.tif")));
    ImageView* view = window->imgEdit();
    ASSERT_EQ(view->Mode(), ImageView::Fit);
    window->RubberBandFinished(QRectF(0, 20, 40, 30));
    EXPECT_EQ(view->Mode(), ImageView::Fit);
    window->RubberBandFinished(QRectF(20, 0.4, 40, 30));
    EXPECT_EQ(view->Mode(), ImageView::Fit) << "a top of 0.4 rounds to 0";
    window->RubberBandFinished(QRectF(20, 20, 40, 30));
    EXPECT_EQ(view->Mode(), ImageView::Zoom);
    EXPECT_GT(view->ZoomFactor(), 100);

    // The band the mouse draws is what the window judges.
    window->cmdFitToPage_Click();
    QRectF reported;
    QObject::connect(view, &ImageView::RubberBandFinished, [&](const QRectF& band) { reported = band; });
    mouse(view, QEvent::MouseButtonPress, QPoint(0, 10));
    mouse(view, QEvent::MouseMove, QPoint(50, 60));
    mouse(view, QEvent::MouseButtonRelease, QPoint(50, 60));
    EXPECT_EQ(reported.left(), 0);
    EXPECT_EQ(view->Mode(), ImageView::Fit);
}

QString pdfText(const QString& pdf, bool boxes) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), boxes ? QStringList{QStringLiteral("-bbox"), pdf, QStringLiteral("-")}
                                                 : QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

TEST_F(ImageWindow, ThePrintedDetailsPageReadsBackFromAPdf) {
    window->ImportFile(file(QStringLiteral("three.tif")));
    QStringList asked;
    SetEquipmentPrintLoader([&](const QString& id) -> std::optional<EquipmentPrintValues> {
        asked << id;
        if (id != QLatin1String("INF-100"))
            return std::nullopt;
        EquipmentPrintValues e;
        e.EquipmentID = id;
        e.Status = QStringLiteral("A");
        e.Description = QStringLiteral("Infusion pump");
        e.Model = QStringLiteral("IP-40");
        e.SerialNumber = QStringLiteral("SN123");
        e.MajorLocID = QStringLiteral("MAIN");
        e.CostCenterID = QStringLiteral("4100");
        e.CostCenterDescription = QStringLiteral("Intensive Care");
        e.WarrantyExpires = QDate(2027, 3, 9);
        e.Manufacturer = QStringLiteral("Acme");
        return e;
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = file(QStringLiteral("details.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(window->PrintDetails(printer)) << test::ShownMessages();
    EXPECT_EQ(asked, QStringList{QStringLiteral("INF-100")});

    const QString text = pdfText(pdf, false);
    if (qEnvironmentVariableIsSet("KEEP_PDF"))
        QFile::copy(pdf, QStringLiteral("/tmp/img/details.pdf"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^\\s+EQUIPMENT\\s+DETAILS\\s+REPORT\n"))))
        << text.toStdString();
    for (const char* expected : {"EIN:", "INF-100", "Status:", "Active", "Cost Center:", "4100 - Intensive Care",
                                 "Warr. Exp. Date:", "03/09/2027", "Physicial Location:", "Manufacturer:", "Acme"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QChar('\f')), 1) << "one page, no empty page after it";

    // The values start at half the printable width, whatever the resolution.
    const QString boxes = pdfText(pdf, true);
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>SN123</word>"));
    const QRegularExpressionMatch m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    EXPECT_NEAR(m.captured(1).toDouble(), area.left() + area.width() / 2, 2.0);

    // An item that does not load prints nothing and says nothing.
    QFile::remove(pdf);
    window->Prepare(frmImage::AddImage, 1, QStringLiteral("GONE"), 0);
    prompts().clear();
    EXPECT_FALSE(window->PrintDetails(printer));
    EXPECT_TRUE(test::MessageTexts().isEmpty());
}

TEST_F(ImageWindow, Screenshot) {
    window->ImportFile(file(QStringLiteral("three.tif")));
    window->txtDescription()->setText(QStringLiteral("Infusion pump, front and side"));
    window->cboFields()->setCurrentIndex(0);
    window->cmdNextPage_Click();
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    EXPECT_TRUE(window->grab().save(QDir(shots).filePath(QStringLiteral("frmImage.png"))));
}

} // namespace
