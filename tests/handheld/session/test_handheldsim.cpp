// handheldsim in a process of its own: a HotSync with a test endpoint over
// its socket; the ids over a thousand records and reopened handhelds; what
// show prints of what enter put; the refusals, which change nothing; the
// desktop's program killed at any step, handheldsim killed in the middle of
// a HotSync and stopped while taking what a whole one sent.

#include "SessionFixture.h"

#include "handheld/session/SessionErrors.h"
#include "handheld/tables/TableStore.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using namespace tandrel;
using namespace tandrel::test;
using End = session::SyncResult::End;

namespace {

struct Ran {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Starts handheldsim; the test's events run while it works, so that an
// endpoint of the test answers it.
std::unique_ptr<QProcess> StartSim(const QStringList& arguments, const QString& fault = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TANDREL_HANDHELD_FAULT"));
    if (!fault.isEmpty())
        env.insert(QStringLiteral("TANDREL_HANDHELD_FAULT"), fault);
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(HANDHELDSIM_BINARY), arguments);
    return p;
}

Ran Finish(QProcess& p) {
    if (p.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning)
            loop.exec();
    }
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Ran Sim(const QStringList& arguments, const QString& fault = {}) { return Finish(*StartSim(arguments, fault)); }

// The desktop of a whole technicians' HotSync, as the desk program scripts
// it: the four uploads, then the two upload tables back and twelve
// installations.
void ScriptUpgrade(Desk& desk, const SessionFolders& folders) {
    desk.script[1] = [](Desk& d) {
        for (const char* name : {"TRUPARTS.MDB", "TRCONFIG.MDB", "TRVERSIO.MDB", "TREVENT.MDB"})
            d.upload(QLatin1String(name));
    };
    desk.script[5] = [&folders](Desk& d) {
        if (d.events.back().phase != 3)
            return;
        tables::TableStore::Open(folders.deskFile(QStringLiteral("TREVENT.MDB")))->deleteAll();
        d.download(QStringLiteral("TREVENT.MDB"));
        d.download(QStringLiteral("TRUPARTS.MDB"));
        d.install(folders.installFile(kInstallSet.front()));
        for (const QString& name : kInstallSet)
            d.install(folders.installFile(name));
    };
}
constexpr int kUpgradeSteps = 1 + 4 + 2 + 12 + 1;

// A technicians' handheld and the install set of version 1.0.1.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override {
        folders.MakeTechnicianDevice();
        folders.MakeInstallSet(QStringLiteral("1.0.1"));
    }
    QStringList syncArguments() const {
        return {QStringLiteral("sync"), folders.device(), QStringLiteral("--folder"), folders.sync()};
    }

    SessionFolders folders;
};

TEST_F(Upgrade, SyncsWithATestEndpointOverItsSocket) {
    Desk desk(folders, kTechnicians);
    ScriptUpgrade(desk, folders);

    const Ran ran = Sim(syncArguments());
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    QStringList steps;
    for (const QString& line : ran.out.split(QLatin1Char('\n')))
        if (QRegularExpression(QStringLiteral("^[0-9]+ ")).match(line).hasMatch())
            steps << line;
    ASSERT_EQ(steps.size(), kUpgradeSteps) << ran.out.toStdString();
    EXPECT_TRUE(steps.front().startsWith(QLatin1String("1 start: QKM2 of Pat Jones, serial number S-100")))
        << steps.front().toStdString();
    EXPECT_TRUE(steps.at(1).startsWith(
        QStringLiteral("2 upload %1: done").arg(folders.deskFile(QStringLiteral("TRUPARTS.MDB")))))
        << steps.at(1).toStdString();
    EXPECT_EQ(steps.back(), QStringLiteral("%1 end: every transfer done").arg(kUpgradeSteps));
    EXPECT_TRUE(ran.out.contains(QLatin1String("The HotSync ended whole."))) << ran.out.toStdString();

    ASSERT_EQ(desk.events.size(), static_cast<std::size_t>(kUpgradeSteps));
    EXPECT_EQ(desk.events.front().phase, 1);
    EXPECT_EQ(desk.events.back(), (SeenEvent{2, 1, {}, {}, {}}));
    EXPECT_FALSE(desk.nested);
    const Ran shown = Sim({QStringLiteral("show"), folders.device()});
    EXPECT_TRUE(shown.out.contains(QLatin1String("Application QKM2, version 1.0.1"))) << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains(QLatin1String("  TREVENT: 0 rows"))) << shown.out.toStdString();
}

TEST(Handheldsim, IdsStayUniqueOverAThousandRecordsAndReopenedHandhelds) {
    SessionFolders folders;
    HandheldDevice::Create(folders.device(), QStringLiteral("Pat Jones"), QStringLiteral("S-1"), kTechnicians,
                           QStringLiteral("1.0.0"));
    QStringList ids;
    // Reopened every hundred records, as a command does each time.
    for (int batch = 0; batch < 10; ++batch) {
        HandheldDevice device(folders.device());
        for (int i = 0; i < 100; ++i)
            ids << device.Enter(i % 2 ? session::RecordKind::Part : session::RecordKind::Work,
                                {{QStringLiteral("WorkReqNo"), QString::number(batch * 100 + i)}});
    }
    for (int i = 0; i < 3; ++i) {
        const Ran ran = Sim({QStringLiteral("enter"), folders.device(), QStringLiteral("work"),
                             QStringLiteral("WorkReqNo=X%1").arg(i)});
        ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Entered work record ([0-9A-Z]+)\\.$")).match(ran.out.trimmed());
        ASSERT_TRUE(m.hasMatch()) << ran.out.toStdString();
        ids << m.captured(1);
    }
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString& id : ids)
        EXPECT_LE(id.size(), 4) << id.toStdString();
    // The next id follows the last, in the 36 digits and letters.
    EXPECT_EQ(ids.back(), QString::number(1003, 36).toUpper());
    const HandheldDevice device(folders.device());
    EXPECT_EQ(device.Rows(QStringLiteral("TREVENT")).size() + device.Rows(QStringLiteral("TRUPARTS")).size(), 1003);
}

TEST(Handheldsim, ShowPrintsWhatEnterPut) {
    SessionFolders folders;
    const QString d = folders.device();
    ASSERT_EQ(Sim({QStringLiteral("create"), d, QStringLiteral("--user"), QStringLiteral("Pat Jones"),
                   QStringLiteral("--serial"), QStringLiteral("S-1"), QStringLiteral("--app"), kTechnicians,
                   QStringLiteral("--site"), QStringLiteral("MAIN")})
                  .exitCode,
              0);
    ASSERT_EQ(Sim({QStringLiteral("create"), d, QStringLiteral("--app"), kRequesters}).exitCode, 0);
    const QString signature = folders.MakeSignature(QStringLiteral("pen.png"));
    for (const QStringList& entry :
         {QStringList{QStringLiteral("work"), QStringLiteral("workreqno=801"),
                      QStringLiteral("Problem=It's stuck, again"), QStringLiteral("WorkHours=1.5"),
                      QStringLiteral("Completed=true"), QStringLiteral("--signature"), signature},
          QStringList{QStringLiteral("part"), QStringLiteral("WorkReqNo=801"), QStringLiteral("PartNumber=P-7"),
                      QStringLiteral("Quantity=2")},
          QStringList{QStringLiteral("request"), QStringLiteral("problem=No heat in 4B"), QStringLiteral("phone=")}}) {
        const Ran ran = Sim(QStringList{QStringLiteral("enter"), d} + entry);
        ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    }

    EXPECT_EQ(Sim({QStringLiteral("show"), d, QStringLiteral("TREVENT")}).out,
              QStringLiteral("ID=1\tWorkReqNo=801\tWorkHours=1.5\tProblem=It's stuck, again\tCompleted=True\t"
                             "CUSTSIG=SIG1.png\n"));
    EXPECT_EQ(Sim({QStringLiteral("show"), d, QStringLiteral("truparts")}).out,
              QStringLiteral("ID=2\tWorkReqNo=801\tPartNumber=P-7\tQuantity=2\n"));
    EXPECT_EQ(Sim({QStringLiteral("show"), d, QStringLiteral("QRTWORKR")}).out,
              QStringLiteral("id=3\tphone=\tproblem=No heat in 4B\n"));
    EXPECT_EQ(
        Sim({QStringLiteral("show"), d, QStringLiteral("TRCONFIG")}).out,
        QStringLiteral("SERIAL=S-1\tVERSION=%1\tMAJORLOC=MAIN\tBARCODE=False\n").arg(QStringLiteral(TANDREL_VERSION)));
    const QString summary = Sim({QStringLiteral("show"), d}).out;
    for (const char* line : {"HotSync user Pat Jones (folder PatJones), serial number S-1\n", "  TREVENT: 1 rows\n",
                             "  QRTWORKR: 1 rows\n", "Signatures: SIG1.png\n", "Ids given: 3\n"})
        EXPECT_TRUE(summary.contains(QLatin1String(line))) << line << summary.toStdString();
}

struct Refusal {
    std::string name;
    QStringList arguments; // DEVICE, OTHER, NEW and SIGNATURE stand for the folders and files of the test
    QString said;          // part of the message
};

const std::vector<Refusal> kRefusals = {
    {"AnUnknownField", {"enter", "DEVICE", "work", "Nope=1"}, "The table TREVENT has no field Nope."},
    {"TheIdGiven", {"enter", "DEVICE", "part", "id=7"}, "The handheld gives ID itself."},
    {"AValueTooLong", {"enter", "DEVICE", "work", "Priority=12345678901"}, "at most 10 characters"},
    {"AValueOfAnotherType", {"enter", "DEVICE", "work", "WorkHours=many"}, "WorkHours"},
    {"AFieldTwice", {"enter", "DEVICE", "work", "Priority=1", "priority=2"}, "given twice"},
    {"NoValue", {"enter", "DEVICE", "work", "Priority"}, "\"Priority\" is no FIELD=VALUE."},
    {"NoKindOfRecord", {"enter", "DEVICE", "job"}, "\"job\" is no kind of record"},
    {"ARequestOnATechniciansHandheld", {"enter", "DEVICE", "request", "problem=x"}, "has no application QRTV"},
    {"ASignatureThatIsNoFile", {"enter", "DEVICE", "work", "--signature", "NEW"}, "is no readable file"},
    {"ASignatureOnAPartUsed", {"enter", "DEVICE", "part", "--signature", "SIGNATURE"}, "Only a work record"},
    {"TheSignatureFieldGiven", {"enter", "DEVICE", "work", "CUSTSIG=x.bmp"}, "give the file with --signature"},
    {"ShowAFolderThatIsNoHandheld", {"show", "OTHER"}, "is no handheld"},
    {"EnterIntoAFolderThatIsNoHandheld", {"enter", "OTHER", "work", "Priority=1"}, "is no handheld"},
    {"SyncAFolderThatIsNoHandheld", {"sync", "NEW"}, "is no handheld"},
    {"ATableTheHandheldLacks", {"show", "DEVICE", "QRTWORKR"}, "has no table QRTWORKR"},
    {"SyncAnApplicationItLacks", {"sync", "DEVICE", "--app", "QRTV"}, "holds no application QRTV"},
    {"AnUnknownCommand", {"erase", "DEVICE"}, "\"erase\" is no command."},
    {"NoCommand", {}, "name a command."},
    {"AnUnknownOption", {"show", "DEVICE", "--colour", "red"}, "Unknown option"},
    {"AnOptionOfAnotherCommand", {"show", "DEVICE", "--user", "x"}, "--user does not go with show."},
    {"CutAfterNoNumber", {"sync", "DEVICE", "--cut-after", "0"}, "--cut-after takes a number from 1."},
    {"TooManyArguments", {"show", "DEVICE", "TREVENT", "TRUPARTS"}, "show takes other arguments."},
    {"AnApplicationTheHandheldHolds", {"create", "DEVICE", "--app", "QKM2"}, "holds the application QKM2 already"},
    {"AnotherUsersHandheld", {"create", "DEVICE", "--user", "Sam", "--app", "QRTV"}, "is Pat Jones's"},
    {"AFolderOfOtherThings",
     {"create", "OTHER", "--user", "Sam", "--serial", "S-2", "--app", "QKM2"},
     "holds other things than a handheld"},
    {"AnUnknownApplication",
     {"create", "NEW", "--user", "Sam", "--serial", "S-2", "--app", "ABCD"},
     "\"ABCD\" is none of them"},
    {"AVersionOfAnotherShape",
     {"create", "NEW", "--user", "Sam", "--serial", "S-2", "--app", "QKM2", "--version", "v2"},
     "\"v2\" is no version"},
    {"ANewHandheldWithoutItsSerial",
     {"create", "NEW", "--user", "Sam", "--app", "QKM2"},
     "needs its HotSync user and its serial number"},
};

class Refused : public ::testing::TestWithParam<Refusal> {
protected:
    static void SetUpTestSuite() {
        folders_ = new SessionFolders;
        folders_->MakeTechnicianDevice();
        QDir().mkpath(other());
        QFile f(QDir(other()).filePath(QStringLiteral("notes.txt")));
        f.open(QIODevice::WriteOnly);
        f.write("not a handheld");
        folders_->MakeSignature(QStringLiteral("pen.bmp"));
    }
    static void TearDownTestSuite() { delete folders_; }
    static QString other() { return folders_->dir.filePath(QStringLiteral("other")); }

    static SessionFolders* folders_;
};

SessionFolders* Refused::folders_ = nullptr;

TEST_P(Refused, WithAClearMessageAndAnExitOf2ChangingNothing) {
    const Refusal& r = GetParam();
    QStringList arguments;
    for (const QString& a : r.arguments)
        arguments << (a == QLatin1String("DEVICE")      ? folders_->device()
                      : a == QLatin1String("OTHER")     ? other()
                      : a == QLatin1String("NEW")       ? folders_->dir.filePath(QStringLiteral("new"))
                      : a == QLatin1String("SIGNATURE") ? folders_->dir.filePath(QStringLiteral("pen.bmp"))
                                                        : a);
    const std::map<QString, QStringList> device = DeviceFiles(folders_->device());
    const std::map<QString, QStringList> others = DeviceFiles(other());
    const Ran ran = Sim(arguments);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_TRUE(ran.err.startsWith(QLatin1String("handheldsim: "))) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(r.said)) << ran.err.toStdString();
    EXPECT_EQ(DeviceFiles(folders_->device()), device);
    EXPECT_EQ(DeviceFiles(other()), others);
    EXPECT_FALSE(QFileInfo::exists(folders_->dir.filePath(QStringLiteral("new"))));
}

INSTANTIATE_TEST_SUITE_P(Commands, Refused, ::testing::ValuesIn(kRefusals), CaseName());

// The desk program, started with the test's folders: "ready" once it holds
// the application.
std::unique_ptr<QProcess> StartDesk(const SessionFolders& folders) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(HANDHELD_DESK_BINARY),
             {folders.sync(), QStringLiteral("Dockhand"), folders.desk(), folders.install()});
    return p;
}

TEST_F(Upgrade, TheDesktopsProgramKilledAtAnyStepLeavesTheHandheldAsItWas) {
    const std::map<QString, QStringList> before = DeviceFiles(folders.device());
    for (int step = 1; step <= kUpgradeSteps; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        std::unique_ptr<QProcess> desk = StartDesk(folders);
        ASSERT_TRUE(desk->waitForReadyRead(10000));
        ASSERT_EQ(desk->readLine().trimmed(), "ready");
        if (step == 1) {
            // The program in the other process holds the application.
            SatForms second(QStringLiteral("Tandrel32"));
            const Raised refused = RaisedBy([&] { second.Hold(folders.sync(), kTechnicians); });
            EXPECT_EQ(refused.number, session::kErrCreatorHeld);
            EXPECT_TRUE(refused.description.contains(QLatin1String("Dockhand (process ")))
                << refused.description.toStdString();
            EXPECT_TRUE(refused.description.contains(QLatin1String("Tandrel32"))) << refused.description.toStdString();
        }
        // Killed in the handler of the step; the handlers before it go on.
        const QByteArray killAt = QByteArray("event ") + QByteArray::number(step) + ' ';
        QObject::connect(desk.get(), &QProcess::readyReadStandardOutput, [&desk, killAt] {
            while (desk->canReadLine()) {
                if (desk->readLine().startsWith(killAt))
                    desk->kill();
                else
                    desk->write("go\n");
            }
        });
        const Ran ran = Sim(syncArguments());
        desk->waitForFinished(10000);
        EXPECT_EQ(desk->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(ran.exitCode, 1) << ran.out.toStdString();
        EXPECT_TRUE(ran.out.contains(QLatin1String("went away in the middle of the HotSync"))) << ran.out.toStdString();
        EXPECT_TRUE(ran.out.contains(QLatin1String("The handheld keeps its tables as they were.")));
        EXPECT_EQ(DeviceFiles(folders.device()), before);
    }
    // The killed program's lock and socket are taken over by the next.
    Desk desk(folders, kTechnicians);
    ScriptUpgrade(desk, folders);
    const Ran ran = Sim(syncArguments());
    EXPECT_EQ(ran.exitCode, 0) << ran.out.toStdString();
    EXPECT_EQ(HandheldDevice(folders.device()).Version(kTechnicians), QStringLiteral("1.0.1"));
}

TEST_F(Upgrade, HandheldsimKilledInTheMiddleOfAHotSyncLeavesTheHandheldAsItWas) {
    const std::map<QString, QStringList> before = DeviceFiles(folders.device());
    // After the uploads, after some of the downloads and installations were
    // staged, and at the end.
    for (int step : {3, 7, 12, kUpgradeSteps}) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        Desk desk(folders, kTechnicians);
        ScriptUpgrade(desk, folders);
        std::unique_ptr<QProcess> sim = StartSim(syncArguments());
        QProcess* running = sim.get();
        auto scripted = desk.script[step];
        desk.script[step] = [scripted, running](Desk& d) {
            if (scripted)
                scripted(d);
            running->kill();
            running->waitForFinished(10000);
        };
        const Ran ran = Finish(*sim);
        desk.WaitForTheEnd();
        EXPECT_TRUE(ran.crashed);
        // Once its handler had returned, the program saw the HotSync end
        // failed; at the end's own step, the end as it came.
        ASSERT_EQ(desk.events.size(), static_cast<std::size_t>(step < kUpgradeSteps ? step + 1 : step));
        EXPECT_EQ(desk.events.back().phase, 2);
        EXPECT_EQ(desk.events.back().status, step < kUpgradeSteps ? 0 : 1);
        // The next command drops what the HotSync had staged.
        ASSERT_EQ(Sim({QStringLiteral("show"), folders.device()}).exitCode, 0);
        EXPECT_EQ(DeviceFiles(folders.device()), before);
    }
}

TEST_F(Upgrade, HandheldsimStoppedWhileTakingWhatAWholeHotSyncSentTakesTheRestWhenOpenedNext) {
    {
        Desk desk(folders, kTechnicians);
        ScriptUpgrade(desk, folders);
        const Ran ran = Sim(syncArguments(), QStringLiteral("apply"));
        desk.WaitForTheEnd();
        EXPECT_TRUE(ran.crashed);
        EXPECT_EQ(desk.events.back(), (SeenEvent{2, 1, {}, {}, {}}));
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(folders.device()).filePath(QStringLiteral("staging"))));
    const Ran shown = Sim({QStringLiteral("show"), folders.device()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QLatin1String("Application QKM2, version 1.0.1"))) << shown.out.toStdString();
    const HandheldDevice device(folders.device());
    EXPECT_TRUE(device.Rows(QStringLiteral("TREVENT")).isEmpty());
    EXPECT_EQ(StoredRows(device.TablePath(kTechnicians, QStringLiteral("TRCONFIG"))),
              QStringList{QStringLiteral("S-100|1.0.1|MAIN|0")});
    EXPECT_EQ(QDir(device.ProgramsFolder(kTechnicians)).entryList(QDir::Files).size(), 9);
    EXPECT_FALSE(QFileInfo::exists(QDir(folders.device()).filePath(QStringLiteral("staging"))));
}

} // namespace
