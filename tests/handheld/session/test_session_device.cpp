// The handheld's files over HotSyncs: one program at a time takes an
// application's HotSyncs; a HotSync cut at any step (the handheld gone, or
// the program's end closed) leaves the handheld as it was, and a whole one
// that follows applies its downloads and installations, after which the
// handheld reports the installed version; the user list and the signature
// files in the sync folder.

#include "SessionFixture.h"

#include "handheld/session/SessionErrors.h"
#include "handheld/tables/TableStore.h"

using namespace tandrel;
using namespace tandrel::test;
using End = session::SyncResult::End;

namespace {

const QStringList kUploads = {QStringLiteral("TRUPARTS.MDB"), QStringLiteral("TRCONFIG.MDB"),
                              QStringLiteral("TRVERSIO.MDB"), QStringLiteral("TREVENT.MDB")};

// A work request the desktop sends down.
const QStringList kWorkRequest = {QStringLiteral("901"), QStringLiteral("MAIN")};

// The desktop of Dockhand's HotSync: the four uploads; after the last, the
// work records stored (the upload tables emptied), a work request table
// rebuilt, and the tables, the installation set and the version and
// configuration tables queued back.
void ScriptDockhand(Desk& desk, const SessionFolders& folders) {
    desk.script[1] = [](Desk& d) {
        for (const QString& name : kUploads)
            d.upload(name);
    };
    desk.script[5] = [&folders](Desk& d) {
        // The end of a HotSync cut before the last upload.
        if (d.events.back().phase != 3)
            return;
        for (const char* name : {"TREVENT.MDB", "TRUPARTS.MDB"})
            tables::TableStore::Open(folders.deskFile(QLatin1String(name)))->deleteAll();
        const QString requests = folders.deskFile(QStringLiteral("TRWORKRE.MDB"));
        QFile::remove(requests);
        tables::CreateTableFile(requests, QStringLiteral("TRWORKRE"));
        std::shared_ptr<tables::TableStore> store = tables::TableStore::Open(requests);
        store->insertRow({{0, kWorkRequest.at(0)}, {1, kWorkRequest.at(1)}});
        d.download(QStringLiteral("TREVENT.MDB"));
        d.download(QStringLiteral("TRUPARTS.MDB"));
        d.install(folders.installFile(kInstallSet.front()));
        for (const QString& name : kInstallSet)
            d.install(folders.installFile(name));
        for (const char* name : {"TRVERSIO.MDB", "TRCONFIG.MDB", "TRWORKRE.MDB"})
            d.download(QLatin1String(name));
    };
}

// Its steps: the start, four uploads, two downloads, twelve installations,
// three downloads, the end.
constexpr int kDockhandSteps = 1 + 4 + 2 + 12 + 3 + 1;

TEST(Holding, ASecondProgramIsRefusedNamingBothAndTheFirstGoesOn) {
    SessionFolders folders;
    folders.MakeTechnicianDevice();
    auto first = std::make_unique<Desk>(folders, kTechnicians, QStringLiteral("Dockhand"));
    first->script[1] = [](Desk& d) {
        for (const QString& name : kUploads)
            d.upload(name);
    };

    SatForms second(QStringLiteral("Tandrel32"));
    const Raised refused = RaisedBy([&] { second.Hold(folders.sync(), kTechnicians); });
    EXPECT_EQ(refused.number, session::kErrCreatorHeld);
    for (const char* named : {"Dockhand", "Tandrel32", "QKM2"})
        EXPECT_TRUE(refused.description.contains(QLatin1String(named))) << refused.description.toStdString();
    EXPECT_FALSE(second.IsHolding());
    // Another application of the same folder is another program's to take.
    SatForms requests(QStringLiteral("Reqferry"));
    EXPECT_EQ(RaisedBy([&] { requests.Hold(folders.sync(), kRequesters); }).number, 0);

    const session::SyncResult result = SyncDevice(folders.device(), folders.sync());
    EXPECT_EQ(result.end, End::Whole) << result.message.toStdString();
    EXPECT_EQ(first->events.size(), 6u);

    // Once the first has let go, the second may take them.
    first.reset();
    EXPECT_EQ(RaisedBy([&] { second.Hold(folders.sync(), kTechnicians); }).number, 0);
    EXPECT_TRUE(second.IsHolding());
}

TEST(Cuts, ACutAtAnyStepLeavesTheHandheldAsItWasAndAWholeHotSyncThenTakesEverything) {
    SessionFolders folders;
    folders.MakeTechnicianDevice();
    HandheldDevice(folders.device())
        .Enter(session::RecordKind::Work, {{QStringLiteral("WorkReqNo"), QStringLiteral("803")}},
               folders.MakeSignature(QStringLiteral("sig.bmp")));
    folders.MakeInstallSet(QStringLiteral("1.0.1"));
    const std::map<QString, QStringList> before = DeviceFiles(folders.device());

    for (int step = 1; step <= kDockhandSteps; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        {
            // The handheld goes away after the step.
            Desk desk(folders, kTechnicians);
            ScriptDockhand(desk, folders);
            session::SyncOptions options;
            options.cutAfter = step;
            const session::SyncResult result = SyncDevice(folders.device(), folders.sync(), options);
            desk.WaitForTheEnd();
            EXPECT_EQ(result.end, End::Cut);
            EXPECT_EQ(result.steps, step);
            EXPECT_EQ(DeviceFiles(folders.device()), before);
            EXPECT_FALSE(desk.nested);
            // The program saw the step, then, once its handler had
            // returned, the end of a HotSync that failed; a cut after the
            // end's own step leaves that end as it was.
            ASSERT_EQ(desk.events.size(), static_cast<std::size_t>(step < kDockhandSteps ? step + 1 : step));
            EXPECT_EQ(desk.events.back().phase, 2);
            EXPECT_EQ(desk.events.back().status, step < kDockhandSteps ? 0 : 1);
        }
        {
            // The program closes its end in the handler of the step.
            Desk desk(folders, kTechnicians);
            ScriptDockhand(desk, folders);
            auto scripted = desk.script[step];
            desk.script[step] = [scripted](Desk& d) {
                if (scripted)
                    scripted(d);
                d.close();
            };
            const session::SyncResult result = SyncDevice(folders.device(), folders.sync());
            EXPECT_EQ(result.end, End::ProgramGone);
            EXPECT_EQ(DeviceFiles(folders.device()), before);
            EXPECT_EQ(desk.events.size(), static_cast<std::size_t>(step));
        }
    }

    {
        Desk desk(folders, kTechnicians);
        ScriptDockhand(desk, folders);
        const session::SyncResult whole = SyncDevice(folders.device(), folders.sync());
        ASSERT_EQ(whole.end, End::Whole) << whole.message.toStdString();
        EXPECT_EQ(whole.steps, kDockhandSteps);
        EXPECT_EQ(desk.events.back().phase, 2);
        EXPECT_EQ(desk.events.back().status, 1);
    }
    {
        const HandheldDevice after(folders.device());
        EXPECT_TRUE(after.Rows(QStringLiteral("TREVENT")).isEmpty());
        EXPECT_TRUE(after.Rows(QStringLiteral("TRUPARTS")).isEmpty());
        EXPECT_EQ(after.Rows(QStringLiteral("TRWORKRE")), QStringList{QStringLiteral("WORKREQNO=901\tMAJORLOC=MAIN")});
        // The program file's version, though the configuration table that
        // the desktop sent back after it still held the old one.
        EXPECT_EQ(after.Version(kTechnicians), QStringLiteral("1.0.1"));
        EXPECT_EQ(StoredRows(after.TablePath(kTechnicians, QStringLiteral("TRCONFIG"))),
                  QStringList{QStringLiteral("S-100|1.0.1|MAIN|0")});
        QStringList expected;
        for (const QString& name : kInstallSet)
            if (!name.startsWith(QLatin1String("EQKM20100_")))
                expected << name;
        expected.sort();
        EXPECT_EQ(QDir(after.ProgramsFolder(kTechnicians)).entryList(QDir::Files, QDir::Name), expected);
        EXPECT_FALSE(QFileInfo::exists(QDir(folders.device()).filePath(QStringLiteral("staging"))));
    }
    // The next HotSync brings the installed version up: no upgrade is asked
    // for again.
    Desk next(folders, kTechnicians);
    next.script[1] = [](Desk& d) { d.upload(QStringLiteral("TRCONFIG.MDB")); };
    EXPECT_EQ(SyncDevice(folders.device(), folders.sync()).end, End::Whole);
    EXPECT_EQ(StoredRows(folders.deskFile(QStringLiteral("TRCONFIG.MDB"))),
              QStringList{QStringLiteral("S-100|1.0.1|MAIN|0")});
}

TEST(SyncFolder, TheUserJoinsTheListAndTheSignaturesComeUpBeforeTheStart) {
    SessionFolders folders;
    folders.MakeTechnicianDevice();
    const QString id = HandheldDevice(folders.device())
                           .Enter(session::RecordKind::Work, {}, folders.MakeSignature(QStringLiteral("pen.bmp")));
    // Another user whose folder name would be the same.
    const QString other = folders.dir.filePath(QStringLiteral("other"));
    HandheldDevice::Create(other, QStringLiteral("Pat-Jones"), QStringLiteral("S-200"), kTechnicians,
                           QStringLiteral("1.0.0"));

    Desk desk(folders, kTechnicians);
    QString inkFolder;
    QStringList found;
    // Dockhand's search of the user being synchronised.
    desk.script[1] = [&](Desk& d) {
        qint32 position = 0, count = 0;
        QString name, folder;
        for (int pass = 1; pass < 1000 && inkFolder.isEmpty(); ++pass) {
            if (pass == 1)
                d.endpoint().FirstUser(position, name, folder, count);
            else
                d.endpoint().NextUser(position, name, folder, count);
            if (d.endpoint().UserDetails(position, name, folder, count) != 0 && name == d.endpoint().HotSyncUser())
                inkFolder = session::InkFolder(folders.sync(), folder);
        }
        found = QDir(inkFolder).entryList(QDir::Files);
    };
    ASSERT_EQ(SyncDevice(other, folders.sync()).end, End::Whole);
    inkFolder.clear();
    desk.events.clear();
    ASSERT_EQ(SyncDevice(folders.device(), folders.sync()).end, End::Whole);

    const std::vector<session::SyncUser> users = session::ReadSyncUsers(folders.sync());
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].name, QStringLiteral("Pat-Jones"));
    EXPECT_EQ(users[0].folder, QStringLiteral("PatJones"));
    EXPECT_EQ(users[1].name, QStringLiteral("Pat Jones"));
    EXPECT_EQ(users[1].folder, QStringLiteral("PatJones2"));
    EXPECT_EQ(inkFolder, QDir(folders.sync()).filePath(QStringLiteral("PatJones2/inkView")));
    EXPECT_EQ(found, QStringList{QStringLiteral("SIG%1.bmp").arg(id)});
}

} // namespace
