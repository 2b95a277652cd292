// handheldsim: plays a handheld on this machine, since no real one can be
// attached. It makes a simulated handheld (a folder of its tables), enters
// records on it as a technician or a requester types them, shows what it
// holds and synchronises it with the program that holds its application in
// a sync folder.
//
//   handheldsim create DEVICE --user U --serial S --app QKM2|QRTV [--version V] [--site L]
//                      (--app alone gives an existing handheld another application)
//   handheldsim enter DEVICE work|part|request FIELD=VALUE... [--signature FILE]
//   handheldsim show DEVICE [TABLE]
//   handheldsim sync DEVICE [--folder F] [--app C] [--fail-transfer N] [--cut-after N]
//
// It exits 0 when the command did what it said, 1 for a HotSync that did not
// end whole (the handheld then keeps its tables as they were, but for what
// arrived before a failed transfer's end), and 2 for a command it refused
// (a bad argument, an unknown field, a folder that is no handheld), which
// changes nothing.

#include "HandheldDevice.h"
#include "HotSyncManager.h"
#include "SessionErrors.h"
#include "SyncFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <map>

using namespace tandrel;
using namespace tandrel::session;

namespace {

constexpr int kDone = 0;
constexpr int kNotWhole = 1;
constexpr int kRefused = 2;

const char* const kUsage = "usage:\n"
                           "  handheldsim create DEVICE --user U --serial S --app QKM2|QRTV [--version V] [--site L]\n"
                           "  handheldsim enter DEVICE work|part|request FIELD=VALUE... [--signature FILE]\n"
                           "  handheldsim show DEVICE [TABLE]\n"
                           "  handheldsim sync DEVICE [--folder F] [--app C] [--fail-transfer N] [--cut-after N]\n";

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int refused(const QString& why) {
    std::fprintf(stderr, "handheldsim: %s\n%s", why.toUtf8().constData(), kUsage);
    return kRefused;
}

struct Command {
    const char* name;
    int fewest; // positional arguments after the command
    int most;   // -1: any number
    QStringList options;
};

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> all = {
        {QStringLiteral("create"),
         {"create",
          1,
          1,
          {QStringLiteral("user"), QStringLiteral("serial"), QStringLiteral("app"), QStringLiteral("version"),
           QStringLiteral("site")}}},
        {QStringLiteral("enter"), {"enter", 2, -1, {QStringLiteral("signature")}}},
        {QStringLiteral("show"), {"show", 1, 2, {}}},
        {QStringLiteral("sync"),
         {"sync",
          1,
          1,
          {QStringLiteral("folder"), QStringLiteral("app"), QStringLiteral("fail-transfer"),
           QStringLiteral("cut-after")}}},
    };
    return all;
}

// A whole number of at least 1, or 0 when the text is none.
int positive(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

int create(const QCommandLineParser& parser, const QString& device) {
    if (!parser.isSet(QStringLiteral("app")))
        return refused(QStringLiteral("create needs --app."));
    const QString version = parser.isSet(QStringLiteral("version")) ? parser.value(QStringLiteral("version"))
                                                                    : QStringLiteral(TANDREL_VERSION);
    HandheldDevice::Create(device, parser.value(QStringLiteral("user")), parser.value(QStringLiteral("serial")),
                           parser.value(QStringLiteral("app")), version, parser.value(QStringLiteral("site")));
    say(QStringLiteral("The handheld %1 holds %2, version %3.")
            .arg(device, parser.value(QStringLiteral("app")), version));
    return kDone;
}

int enter(const QCommandLineParser& parser, const QString& device, const QStringList& rest) {
    static const std::map<QString, RecordKind> kinds = {{QStringLiteral("work"), RecordKind::Work},
                                                        {QStringLiteral("part"), RecordKind::Part},
                                                        {QStringLiteral("request"), RecordKind::Request}};
    const auto kind = kinds.find(rest.front());
    if (kind == kinds.end())
        return refused(QStringLiteral("\"%1\" is no kind of record: work, part or request.").arg(rest.front()));
    std::vector<std::pair<QString, QString>> fields;
    for (const QString& given : rest.mid(1)) {
        const qsizetype equals = given.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return refused(QStringLiteral("\"%1\" is no FIELD=VALUE.").arg(given));
        fields.emplace_back(given.left(equals), given.mid(equals + 1));
    }
    HandheldDevice handheld(device);
    const QString id = handheld.Enter(kind->second, fields, parser.value(QStringLiteral("signature")));
    say(QStringLiteral("Entered %1 record %2.").arg(rest.front(), id));
    return kDone;
}

int show(const QString& device, const QStringList& rest) {
    const HandheldDevice handheld(device);
    for (const QString& line : rest.isEmpty() ? handheld.Summary() : handheld.Rows(rest.front()))
        say(line);
    return kDone;
}

int sync(const QCommandLineParser& parser, const QString& device) {
    SyncOptions options;
    options.syncFolder = parser.value(QStringLiteral("folder"));
    options.creator = parser.value(QStringLiteral("app"));
    for (const auto& [option, target] :
         {std::pair{"fail-transfer", &options.failTransfer}, std::pair{"cut-after", &options.cutAfter}}) {
        if (!parser.isSet(QLatin1String(option)))
            continue;
        *target = positive(parser.value(QLatin1String(option)));
        if (*target == 0)
            return refused(QStringLiteral("--%1 takes a number from 1.").arg(option));
    }
    HandheldDevice handheld(device);
    HotSyncManager manager;
    QObject::connect(&manager, &HotSyncManager::Step,
                     [](int number, const QString& text) { say(QStringLiteral("%1 %2").arg(number).arg(text)); });
    QObject::connect(&manager, &HotSyncManager::Note, [](const QString& text) { say(QStringLiteral("  ") + text); });
    const SyncResult result = manager.Sync(handheld, options);
    if (result.end == SyncResult::End::Whole) {
        say(QStringLiteral("The HotSync ended whole."));
        return kDone;
    }
    say(QStringLiteral("The HotSync did not end whole: %1").arg(result.message));
    if (result.Taken())
        say(QStringLiteral("The handheld took what arrived."));
    else if (result.end == SyncResult::End::TakingFailed)
        say(QStringLiteral("The handheld takes the rest of what arrived when it is opened next."));
    else
        say(QStringLiteral("The handheld keeps its tables as they were."));
    return kNotWhole;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("handheldsim"));
    QCommandLineParser parser;
    for (const char* option :
         {"user", "serial", "app", "version", "site", "signature", "folder", "fail-transfer", "cut-after"})
        parser.addOption(QCommandLineOption(QLatin1String(option), QString(), QStringLiteral("value")));
    if (!parser.parse(QCoreApplication::arguments()))
        return refused(parser.errorText() + QLatin1Char('.'));
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return refused(QStringLiteral("name a command."));
    const auto found = commands().find(positional.front());
    if (found == commands().end())
        return refused(QStringLiteral("\"%1\" is no command.").arg(positional.front()));
    const Command& command = found->second;
    const QStringList rest = positional.mid(2);
    if (positional.size() - 1 < command.fewest || (command.most >= 0 && positional.size() - 1 > command.most))
        return refused(QStringLiteral("%1 takes other arguments.").arg(command.name));
    for (const QString& option : parser.optionNames())
        if (!command.options.contains(option))
            return refused(QStringLiteral("--%1 does not go with %2.").arg(option, command.name));
    const QString device = positional.at(1);
    try {
        if (command.name == QLatin1String("create"))
            return create(parser, device);
        if (command.name == QLatin1String("enter"))
            return enter(parser, device, rest);
        if (command.name == QLatin1String("show"))
            return show(device, rest);
        return sync(parser, device);
    } catch (const TandrelError& e) {
        std::fprintf(stderr, "handheldsim: %s\n", e.description().toUtf8().constData());
        return kRefused;
    }
}
