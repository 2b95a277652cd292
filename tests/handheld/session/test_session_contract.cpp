// The order of a HotSync's events as the sync windows rely on it, one
// scripted desktop end per row: what each handler queues, and the events,
// item names and statuses that follow; whether an event ever came while a
// handler ran; what the uploads brought into the desktop files.

#include "SessionFixture.h"

#include "handheld/session/SessionErrors.h"
#include "handheld/tables/TableSchema.h"

#include <QEventLoop>
#include <QTimer>

using namespace tandrel;
using namespace tandrel::test;
using End = session::SyncResult::End;

namespace {

struct Call {
    char kind; // 'u' upload, 'd' download (desktop files), 'i' install (the install set)
    QString name;
    QString creator = {}; // another creator than the row's
    QString conduit = {}; // another conduit than the application's
};

struct ContractCase {
    std::string name;
    QString creator;
    std::map<int, std::vector<Call>> calls; // by the event whose handler makes them
    std::vector<SeenEvent> expected;
    End end = End::Whole;
    bool programNames = false; // the desktop files under the main program's names
    int failTransfer = 0;
    bool enabled = true;
    int promptAt = 0; // the handler of that event holds a prompt open
};

SeenEvent start() { return {1, 1, {}, {}, {}}; }
SeenEvent done(const QString& item, int status = 1) { return {3, status, item, {}, {}}; }
SeenEvent end(int status) { return {2, status, {}, {}, {}}; }

const QString kUser = QStringLiteral("Pat Jones");

QStringList mdb(const QStringList& tables) {
    QStringList names;
    for (const QString& t : tables)
        names << t + QStringLiteral(".MDB");
    return names;
}

const QStringList kTechnicianUploads = mdb({"TRUPARTS", "TRCONFIG", "TRVERSIO", "TREVENT"});
const QStringList kRequesterUploads = mdb({"QRTWORKR", "QRTCONFI", "QRTVERSI"});
const QStringList kRequesterReturns = mdb({"QRTWORKR", "QRTVERSI", "QRTLABEL", "QRTMAJOR"});

std::vector<Call> calls(char kind, const QStringList& names) {
    std::vector<Call> c;
    for (const QString& n : names)
        c.push_back({kind, n});
    return c;
}

std::vector<SeenEvent> transfers(const QStringList& names, int failed = 0) {
    std::vector<SeenEvent> e;
    for (const QString& n : names)
        e.push_back(done(n, static_cast<int>(e.size()) + 1 == failed ? 0 : 1));
    return e;
}

std::vector<SeenEvent> join(std::initializer_list<std::vector<SeenEvent>> parts) {
    std::vector<SeenEvent> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Dockhand's processing after the last upload: the two upload tables back,
// the one installation of every sync and the eleven of an upgrade, then the
// version and configuration tables.
std::vector<Call> afterUploads() {
    std::vector<Call> c = calls('d', mdb({"TREVENT", "TRUPARTS"}));
    c.push_back({'i', kInstallSet.front()});
    for (const Call& i : calls('i', kInstallSet))
        c.push_back(i);
    for (const Call& d : calls('d', mdb({"TRVERSIO", "TRCONFIG"})))
        c.push_back(d);
    return c;
}

QStringList afterUploadNames() {
    QStringList names;
    for (const Call& c : afterUploads())
        names << c.name;
    return names;
}

const std::vector<ContractCase> kCases = {
    {"FourUploads",
     kTechnicians,
     {{1, calls('u', kTechnicianUploads)}},
     join({{start()}, transfers(kTechnicianUploads), {end(1)}})},
    {"FourUploadsUnderTheMainProgramsNames",
     kTechnicians,
     {{1, calls('u', kTechnicianUploads)}},
     join({{start()}, transfers(kTechnicianUploads), {end(1)}}),
     End::Whole,
     true},
    {"ThreeUploadsAndTheTablesBack",
     kRequesters,
     {{1, calls('u', kRequesterUploads)}, {4, calls('d', kRequesterReturns)}},
     join({{start()}, transfers(kRequesterUploads), transfers(kRequesterReturns), {end(1)}})},
    {"APhase3HandlerQueuesDownloadsAndTwelveInstalls",
     kTechnicians,
     {{1, calls('u', kTechnicianUploads)}, {5, afterUploads()}},
     join({{start()}, transfers(kTechnicianUploads), transfers(afterUploadNames()), {end(1)}})},
    {"AFailedUpload",
     kTechnicians,
     {{1, calls('u', kTechnicianUploads)}},
     join({{start()}, transfers(kTechnicianUploads, 2), {end(0)}}),
     End::TransferFailed,
     false,
     2},
    {"AFailedInstall",
     kTechnicians,
     {{1, calls('u', kTechnicianUploads)}, {5, afterUploads()}},
     join({{start()}, transfers(kTechnicianUploads + afterUploadNames(), 8), {end(0)}}),
     End::TransferFailed,
     false,
     8},
    {"AnotherApplicationOrConduitFails",
     kTechnicians,
     {{1,
       {{'u', QStringLiteral("TRUPARTS.MDB"), kRequesters},
        {'u', QStringLiteral("TRCONFIG.MDB"), {}, QStringLiteral("Other.dll")},
        {'u', QStringLiteral("TREVENT.MDB")}}}},
     {start(), done(QStringLiteral("TRUPARTS.MDB"), 0), done(QStringLiteral("TRCONFIG.MDB"), 0),
      done(QStringLiteral("TREVENT.MDB")), end(0)},
     End::TransferFailed},
    {"NothingQueued", kTechnicians, {}, {start(), end(1)}},
    {"EnabledOff", kTechnicians, {{1, calls('u', kTechnicianUploads)}}, {}, End::Refused, false, 0, false},
    {"AHandlerHoldsAPromptOpenLongerThanAnyTimeOut",
     kTechnicians,
     {{1, calls('u', kTechnicianUploads)}},
     join({{start()}, transfers(kTechnicianUploads), {end(1)}}),
     End::Whole,
     false,
     0,
     true,
     3},
};

// The greeting's time-out of the rows: a prompt is held open five times as
// long.
constexpr int kGreetingMilliseconds = 200;

class Contract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(Contract, EventsComeInTheirOrderWithTheirArguments) {
    const ContractCase& c = GetParam();
    SessionFolders folders;
    if (c.creator == kTechnicians) {
        folders.MakeTechnicianDevice();
    } else {
        HandheldDevice::Create(folders.device(), kUser, QStringLiteral("R-9"), kRequesters, QStringLiteral("1.0.0"));
        HandheldDevice(folders.device())
            .Enter(session::RecordKind::Request, {{QStringLiteral("problem"), QStringLiteral("No heat in 4B")}});
    }
    folders.MakeInstallSet(QStringLiteral("1.0.1"));
    // What goes back and does not come up first is the desktop's own.
    QStringList uploaded;
    for (const auto& [event, list] : c.calls)
        for (const Call& call : list)
            if (call.kind == 'u')
                uploaded << call.name;
    for (const auto& [event, list] : c.calls)
        for (const Call& call : list)
            if (call.kind == 'd' && !uploaded.contains(call.name))
                tables::CreateTableFile(folders.deskFile(call.name), session::TableOfFile(call.name, c.creator));

    std::map<QString, QStringList> before;
    for (const QString& name : uploaded)
        before[name] =
            StoredRows(HandheldDevice(folders.device()).TablePath(c.creator, session::TableOfFile(name, c.creator)));

    Desk desk(folders, c.creator);
    desk.endpoint().SetEnabled(c.enabled);
    if (c.programNames)
        desk.endpoint().SetDesktopFileName([](const QString& path) {
            const QFileInfo f(path);
            return f.dir().filePath(tables::PalmTableFileName(kTechnicians, f.fileName()));
        });
    for (const auto& [event, list] : c.calls)
        desk.script[event] = [&folders, list = list](Desk& d) {
            for (const Call& call : list) {
                if (call.kind == 'i') {
                    d.install(folders.installFile(call.name));
                    continue;
                }
                const QString creator = call.creator.isEmpty() ? d.endpoint().HeldCreator() : call.creator;
                const QString conduit =
                    call.conduit.isEmpty() ? QString::fromLatin1(session::kConduitName) : call.conduit;
                const QString path = folders.deskFile(call.name);
                if (call.kind == 'u')
                    d.endpoint().QueueUpload(path, creator, conduit, 0, 1, 0);
                else
                    d.endpoint().QueueDownload(path, creator, conduit, 0, 1, 0);
            }
        };
    if (c.promptAt > 0) {
        auto queued = desk.script[c.promptAt];
        desk.script[c.promptAt] = [queued](Desk& d) {
            if (queued)
                queued(d);
            // A modal prompt: the events run, the user takes long to answer.
            QEventLoop prompt;
            QTimer::singleShot(5 * kGreetingMilliseconds, &prompt, &QEventLoop::quit);
            prompt.exec();
        };
    }

    session::SyncOptions options;
    options.failTransfer = c.failTransfer;
    options.greetingMilliseconds = kGreetingMilliseconds;
    const session::SyncResult result = SyncDevice(folders.device(), folders.sync(), options);

    EXPECT_EQ(result.end, c.end) << result.message.toStdString();
    EXPECT_EQ(desk.events, c.expected);
    EXPECT_FALSE(desk.nested);
    for (const SeenEvent& e : desk.events) {
        EXPECT_EQ(e.user, kUser);
        EXPECT_EQ(e.creator, c.creator);
    }
    EXPECT_EQ(result.transfers, static_cast<int>(c.expected.size()) - (c.expected.empty() ? 0 : 2));
    if (!c.enabled) {
        EXPECT_TRUE(result.message.contains(QLatin1String("disabled"))) << result.message.toStdString();
    }
    // Each upload that succeeded brought the handheld's rows into the
    // desktop file the program names; one that failed brought none.
    for (int i = 0; i < uploaded.size(); ++i) {
        const QString& name = uploaded.at(i);
        const QString file = folders.deskFile(c.programNames ? tables::PalmTableFileName(kTechnicians, name) : name);
        if (!c.enabled || c.expected.at(i + 1).status != 1) {
            EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
            continue;
        }
        EXPECT_EQ(StoredRows(file), before[name]) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Contract, ::testing::ValuesIn(kCases), CaseName());

} // namespace
