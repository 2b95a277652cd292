// The signatures of work activity records against the real database: the
// record's call and what it reads, the picture of none for every way a record
// can lack a usable signature, records shown one after another, a call that
// gives no result and the failures the callers see; and offscreen the
// signature window, alone and behind the main window's Show Signature
// command. One test saves screenshots of the window.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"
#include "reports/clsSignature.h"
#include "reports/windows/frmEventSignature.h"
#include "shell/frmMainMDI.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>

#include <memory>
#include <optional>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

const QString kNoSignatureFile = QStringLiteral(TANDREL_SOURCE_DIR "/reports/NOSIG.BMP");

// A signature as a handheld stores it: a bitmap file of a black stroke on
// white. Two strokes give two signatures that differ everywhere.
QByteArray bitmapFile(QSize size, QLine stroke) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(stroke);
    }
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    image.save(&file, "BMP");
    return bytes;
}
const QByteArray& firstSignature() {
    static const QByteArray bytes = bitmapFile({160, 60}, {10, 50, 150, 10});
    return bytes;
}
const QByteArray& secondSignature() {
    static const QByteArray bytes = bitmapFile({120, 50}, {10, 10, 110, 40});
    return bytes;
}

QImage pictureOf(const QByteArray& bytes) {
    return QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_ARGB32);
}
QImage noSignaturePicture() { return QImage(kNoSignatureFile).convertToFormat(QImage::Format_ARGB32); }
QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }
QImage shownPicture() { return comparable(frmEventSignature::instance()->imgSig()->pixmap().toImage()); }

QString byteLiteral(const QByteArray& bytes) {
    return QStringLiteral("'\\x") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
}

// Stores the signature column of a record as an SQL value ('\x...', NULL).
void storeSignature(int eventId, const QString& value) {
    db().exec(QStringLiteral("INSERT INTO eventsignature (eventid, signature) VALUES (%1, %2) "
                             "ON CONFLICT (eventid) DO UPDATE SET signature = EXCLUDED.signature")
                  .arg(eventId)
                  .arg(value));
}
void storeSignature(int eventId, const QByteArray& bytes) { storeSignature(eventId, byteLiteral(bytes)); }

// The picture of none as the set-up puts it in the program folder.
void installNoSignaturePicture() {
    const QString installed = ProgramFile(QStringLiteral("NOSIG.BMP"));
    QFile::remove(installed);
    ASSERT_TRUE(QFile::copy(kNoSignatureFile, installed));
}
void removeNoSignaturePicture() { ASSERT_TRUE(QFile::remove(ProgramFile(QStringLiteral("NOSIG.BMP")))); }

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class Signatures : public ::testing::Test {
protected:
    void SetUp() override {
        db().useForOdbc();
        installNoSignaturePicture();
        prompts().clear();
    }
    void TearDown() override {
        db().exec(QStringLiteral("DELETE FROM eventsignature"));
        db().useForOdbc();
    }
};

// ---- the record ----

TEST_F(Signatures, AStoredSignatureIsReadWholeByTheCallAsSent) {
    storeSignature(701, firstSignature());
    clsSignature signature;
    signature.EventID = 701;
    const QStringList sent = test::LoggedTexts([&] { EXPECT_TRUE(signature.Load()); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec retSignature @EventID =701")});
    EXPECT_EQ(signature.EventID, 701);
    EXPECT_EQ(signature.Signature.toHex(), firstSignature().toHex()) << "every byte, zero bytes among them";
    EXPECT_EQ(comparable(signature.GenerateSignaturePicture()), pictureOf(firstSignature()));
}

struct NoSignatureCase {
    std::string name;
    // The stored column as an SQL value; none: the record has no row.
    std::optional<QString> stored;
    // What Load leaves in Signature, in hex.
    QByteArray bytes;
};

class NoUsableSignature : public Signatures, public ::testing::WithParamInterface<NoSignatureCase> {};

TEST_P(NoUsableSignature, ShowsThePictureOfNone) {
    const NoSignatureCase& c = GetParam();
    if (c.stored)
        storeSignature(702, *c.stored);
    clsSignature signature;
    signature.EventID = 702;
    ASSERT_TRUE(signature.Load()) << "the call gave its result, with or without a signature";
    EXPECT_EQ(signature.Signature.toHex(), c.bytes);
    EXPECT_EQ(comparable(signature.GenerateSignaturePicture()), noSignaturePicture());
}

INSTANTIATE_TEST_SUITE_P(Records, NoUsableSignature,
                         ::testing::Values(NoSignatureCase{"NoRow", std::nullopt, "00"},
                                           NoSignatureCase{"NullColumn", QStringLiteral("NULL"), "00"},
                                           NoSignatureCase{"NoBytes", QStringLiteral("'\\x'"), ""},
                                           NoSignatureCase{"OneByte", QStringLiteral("'\\x42'"), "42"},
                                           NoSignatureCase{"NoBitmap", QStringLiteral("'\\x89504e470d0a1a0a0000'"),
                                                           "89504e470d0a1a0a0000"},
                                           NoSignatureCase{"CutShort", byteLiteral(firstSignature().left(80)),
                                                           firstSignature().left(80).toHex()}),
                         CaseName());

TEST_F(Signatures, RecordsShownInTurnNeverShowEachOthersSignature) {
    storeSignature(711, firstSignature());
    storeSignature(713, secondSignature());
    // 712 has none; each record is shown with what it has, whatever was
    // shown before it.
    const std::pair<int, QImage> shown[] = {{711, pictureOf(firstSignature())},
                                            {712, noSignaturePicture()},
                                            {713, pictureOf(secondSignature())},
                                            {712, noSignaturePicture()},
                                            {711, pictureOf(firstSignature())}};
    for (const auto& [eventId, expected] : shown) {
        clsSignature signature;
        signature.EventID = eventId;
        ASSERT_TRUE(signature.Load());
        EXPECT_EQ(comparable(signature.GenerateSignaturePicture()), expected) << "record " << eventId;
    }
    // Two records at once: the second's picture does not replace the first's.
    clsSignature first, second;
    first.EventID = 711;
    second.EventID = 713;
    ASSERT_TRUE(first.Load() && second.Load());
    const QImage firstPicture = first.GenerateSignaturePicture();
    EXPECT_EQ(comparable(second.GenerateSignaturePicture()), pictureOf(secondSignature()));
    EXPECT_EQ(comparable(first.GenerateSignaturePicture()), comparable(firstPicture));
    EXPECT_EQ(comparable(firstPicture), pictureOf(firstSignature()));
}

// A database whose signature routine gives no result at all, for the length
// of a test.
class NoResultRoutine {
public:
    NoResultRoutine() {
        db().exec(QStringLiteral("ALTER FUNCTION retsignature(integer) RENAME TO retsignature_kept;"
                                 "CREATE PROCEDURE retsignature(eventid integer DEFAULT NULL) LANGUAGE sql AS $$ $$;"
                                 "GRANT EXECUTE ON PROCEDURE retsignature(integer) TO tandrel_user"));
        OdbcForgetRoutines();
    }
    ~NoResultRoutine() {
        db().exec(QStringLiteral("DROP PROCEDURE retsignature(integer);"
                                 "ALTER FUNCTION retsignature_kept(integer) RENAME TO retsignature"));
        OdbcForgetRoutines();
    }
};

TEST_F(Signatures, ACallThatGivesNoResultIsFalse) {
    storeSignature(721, firstSignature());
    NoResultRoutine noResult;
    clsSignature signature;
    signature.EventID = 721;
    EXPECT_FALSE(signature.Load());
    EXPECT_EQ(signature.Signature.toHex(), "00");
    EXPECT_EQ(signature.EventID, 721);

    // The window then shows no picture at all, not even the picture of none.
    frmEventSignature::instance()->Display(721);
    EXPECT_TRUE(frmEventSignature::instance()->isVisible());
    EXPECT_TRUE(frmEventSignature::instance()->imgSig()->pixmap().isNull());
    frmEventSignature::Unload();
    flushDeletes();
}

TEST_F(Signatures, FailuresReachTheCaller) {
    storeSignature(731, firstSignature());
    // The record keeps the logon it first used, so a record already read
    // still reads when the program's connection record changes; a new one
    // logs on with the changed values and is refused.
    clsSignature kept;
    kept.EventID = 731;
    ASSERT_TRUE(kept.Load());
    OdbcConnectionInfo.Password = QStringLiteral("not-the-password");
    EXPECT_TRUE(kept.Load());
    clsSignature refused;
    refused.EventID = 731;
    EXPECT_THROW(refused.Load(), TandrelError);
    db().useForOdbc();

    // Without the picture of none, a record without a signature has nothing
    // to show: the caller learns why.
    removeNoSignaturePicture();
    clsSignature none;
    none.EventID = 732;
    ASSERT_TRUE(none.Load());
    try {
        none.GenerateSignaturePicture();
        ADD_FAILURE() << "no picture, and no error";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.number(), -2147220504);
        EXPECT_EQ(e.source(), QStringLiteral("clsSignature.GenerateSignaturePicture"));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Signature: ")) &&
                    e.description().contains(QStringLiteral("NOSIG.BMP")))
            << e.description().toStdString();
    }
    EXPECT_EQ(comparable(kept.GenerateSignaturePicture()), pictureOf(firstSignature()))
        << "a record with its own signature needs no picture of none";
}

// ---- the window ----

class SignatureWindow : public Signatures {
protected:
    void TearDown() override {
        frmEventSignature::Unload();
        flushDeletes();
        Signatures::TearDown();
    }
};

TEST_F(SignatureWindow, DisplayShowsTheRecordsSignatureAboveEveryWindowAndClearEmptiesIt) {
    storeSignature(741, firstSignature());
    frmEventSignature::instance()->Display(741);
    frmEventSignature* window = frmEventSignature::instance();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Signature"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(shownPicture(), pictureOf(firstSignature()));

    window->Display(742);
    EXPECT_EQ(frmEventSignature::instance(), window) << "one window, its picture replaced";
    EXPECT_EQ(shownPicture(), noSignaturePicture());

    window->Clear();
    EXPECT_TRUE(window->imgSig()->pixmap().isNull());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SignatureWindow, ALargeSignatureGetsTheRoomItNeeds) {
    storeSignature(743, bitmapFile({520, 200}, {10, 190, 510, 10}));
    frmEventSignature::instance()->Display(743);
    const QLabel* picture = frmEventSignature::instance()->imgSig();
    EXPECT_GE(picture->contentsRect().width(), 520);
    EXPECT_GE(picture->contentsRect().height(), 200);
}

TEST_F(SignatureWindow, AFailedDisplayShowsNoOldSignatureAndLeavesNoHiddenWindow) {
    storeSignature(751, firstSignature());
    removeNoSignaturePicture();
    EXPECT_THROW(frmEventSignature::instance()->Display(752), TandrelError);
    flushDeletes();
    EXPECT_FALSE(frmEventSignature::exists()) << "a window that never showed anything is not left behind";
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmEventSignature")));

    frmEventSignature::instance()->Display(751);
    EXPECT_THROW(frmEventSignature::instance()->Display(752), TandrelError);
    ASSERT_TRUE(frmEventSignature::exists());
    EXPECT_TRUE(frmEventSignature::instance()->isVisible());
    EXPECT_TRUE(frmEventSignature::instance()->imgSig()->pixmap().isNull()) << "not the previous record's signature";
}

// The work history screen as the main window's command sees it: its current
// record's id.
class HistoryScreen : public ChildForm {
    Q_OBJECT
public:
    HistoryScreen() : ChildForm(QStringLiteral("frmHistory")) { tag = QStringLiteral("frmHistory"); }
    void Form_Load() override { resize(400, 300); }
    Q_INVOKABLE long CurrentEventID() const { return current; }
    static inline long current = 0;
};

class MainWindowCommand : public SignatureWindow {
protected:
    void SetUp() override {
        SignatureWindow::SetUp();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        main = frmMainMDI::instance();
        main->show();
        // As the program puts the window behind the command.
        frmMainMDI::showSignature = [](long eventId) { frmEventSignature::instance()->Display(qint32(eventId)); };
        frmMainMDI::closeSignature = [] { frmEventSignature::Unload(); };
        static bool registered = false;
        if (!std::exchange(registered, true))
            RegisterChildForm(QStringLiteral("frmHistory"), [] { return new HistoryScreen(); });
        ASSERT_TRUE(ShowChildForm(ChildFormInstance(QStringLiteral("frmHistory"))));
    }
    void TearDown() override {
        for (ChildForm* w : LoadedChildForms())
            CloseChildForm(w);
        frmMainMDI::showSignature = {};
        frmMainMDI::closeSignature = {};
        SignatureWindow::TearDown();
    }
    QAction* mark() const { return main->tool(QStringLiteral("mnuSignature")); }
    frmMainMDI* main = nullptr;
};

TEST_F(MainWindowCommand, ShowsTheHistoryRecordsSignatureAndLosesItsMarkHoweverTheWindowCloses) {
    storeSignature(761, firstSignature());
    HistoryScreen::current = 761;
    ASSERT_TRUE(main->runTool(QStringLiteral("mnuSignature")));
    EXPECT_TRUE(mark()->isChecked());
    ASSERT_TRUE(frmEventSignature::exists());
    EXPECT_TRUE(frmEventSignature::instance()->isVisible());
    EXPECT_EQ(shownPicture(), pictureOf(firstSignature()));

    // The user closes the window.
    frmEventSignature::instance()->close();
    flushDeletes();
    EXPECT_FALSE(mark()->isChecked());
    EXPECT_FALSE(frmEventSignature::exists());

    // The command's second click closes it.
    ASSERT_TRUE(main->runTool(QStringLiteral("mnuSignature")));
    ASSERT_TRUE(frmEventSignature::exists());
    ASSERT_TRUE(main->runTool(QStringLiteral("mnuSignature")));
    flushDeletes();
    EXPECT_FALSE(mark()->isChecked());
    EXPECT_FALSE(frmEventSignature::exists());

    // Another screen closes it (the history screen, when it closes).
    ASSERT_TRUE(main->runTool(QStringLiteral("mnuSignature")));
    frmEventSignature::Unload();
    flushDeletes();
    EXPECT_FALSE(mark()->isChecked());
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

TEST_F(MainWindowCommand, AFailureIsShownAndLeavesNeitherMarkNorWindow) {
    HistoryScreen::current = 762;
    removeNoSignaturePicture();
    ASSERT_TRUE(main->runTool(QStringLiteral("mnuSignature")));
    ASSERT_EQ(test::MessageTexts().size(), 1);
    EXPECT_TRUE(test::MessageTexts().first().startsWith(QStringLiteral("Signature: "))) << test::ShownMessages();
    flushDeletes();
    EXPECT_FALSE(mark()->isChecked());
    EXPECT_FALSE(frmEventSignature::exists());
}

// ---- screenshots ----

TEST_F(SignatureWindow, Screenshots) {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    storeSignature(771, firstSignature());
    frmEventSignature* window = frmEventSignature::instance();
    window->Display(771);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("frmEventSignature.png"))));
    window->Display(772);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("frmEventSignature-none.png"))));
}

} // namespace

#include "test_signature_db.moc"
