// The print server's settings file: what each member gives for what the file
// holds, what a read writes, and the password kept protected.

#include "TestSupport.h"
#include "common/ProtectedText.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "printserver/clsSetting.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace tandrel;
using tandrel::spool::clsSetting;

namespace {

// Checks clsSetting against real settings files in temporary folders, comparing both the value a
// member gives and the exact bytes left on disk. A table of cases drives the single reads: each
// case lays down a file or none, reads one member, compares value and file, then reads once more.
// The tests after it cover what one read or setter does to the next, and the password, which rests
// on a key in the machine folder, so that folder is set before each test and reset afterwards.
QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, byte for byte: without the Text flag the line ends stay as given. A
// failed ASSERT leaves only this helper, so the calling test goes on and fails at its own checks.
void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Repeats the alphabet, so a shorter result is the beginning of a longer one: letters(28) is a to
// z, then ab. A value cut to 254 characters can thus be compared with letters(254).
QString letters(qsizetype length) {
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(u'a' + static_cast<char16_t>(i % 26));
    return text;
}

// A program folder of its own and a machine-wide folder (with the key file)
// of its own.
class Settings : public ::testing::Test {
protected:
    // A machine folder for each test means a key file for each test, so no test can open what
    // another one protected.
    void SetUp() override { SetMachineFolder(machine_.path()); }
    void TearDown() override { SetMachineFolder({}); }

    QString file() const { return settings_.filePath(); }
    QByteArray fileText() const { return contents(file()); }
    // Needed beside fileText, which gives empty bytes for a missing file as well as for an empty
    // one.
    bool fileExists() const { return QFile::exists(file()); }

    QTemporaryDir program_;
    QTemporaryDir machine_;
    // Takes the path of program_, so it must stay declared after it; the folder has to exist by
    // then.
    clsSetting settings_{program_.path()};
};

// ---- one read of each member --------------------------------------------

using Getter = std::function<QString(const clsSetting&)>;

// Turns a pointer to a member function into a Getter, so that members of different result types
// fit in one table and are compared as text.
Getter text(QString (clsSetting::*member)() const) {
    return [member](const clsSetting& s) { return (s.*member)(); };
}
Getter number(int (clsSetting::*member)() const) {
    return [member](const clsSetting& s) { return QString::number((s.*member)()); };
}
// Spelled out as words, so a flag cannot be mistaken for the 0 or 1 stored in the file.
Getter flag(bool (clsSetting::*member)() const) {
    return [member](const clsSetting& s) { return QString::fromLatin1((s.*member)() ? "true" : "false"); };
}
// Has a lambda of its own because number() accepts only members that return exactly int; here any
// integer type will do.
const Getter kAutoClear = [](const clsSetting& s) { return QString::number(s.AutoClear()); };

// One row of the table: the file before, the member read, the value it must give and the file
// afterwards. An unset stored means no file at all, while an empty text means a file whose key has
// nothing after the equals sign; some members treat the two differently.
struct ReadCase {
    std::string name;
    const char* key;
    Getter member;
    std::optional<QString> stored; // the key's value; no file when unset
    QString expected;
    std::optional<QByteArray> fileAfter; // no file when unset
};

// The file as it holds one key.
QByteArray fileWith(const char* key, const QString& value) {
    // The exact form the settings writer leaves: section line, key, equals sign without blanks,
    // CRLF ends. For Interval and 60 this is [Settings], then Interval=60. The comparison is by
    // bytes, so a change to the writer's layout shows up here.
    return "[Settings]\r\n" + QByteArray(key) + '=' + value.toUtf8() + "\r\n";
}

// A stored value that the read leaves as it is.
ReadCase kept(std::string name, const char* key, Getter member, const QString& stored, const QString& expected) {
    // The file is expected unchanged even when its value is not used: with Interval=61 the member
    // gives 60, yet 61 stays in the file.
    return {std::move(name), key, std::move(member), stored, expected, fileWith(key, stored)};
}
// A stored value (or none) after which the read writes the default.
ReadCase writes(std::string name, const char* key, Getter member, std::optional<QString> stored, const QString& expected,
                const QString& written) {
    // The default lands in the file as well as in the result: after reading an empty Interval, the
    // file holds Interval=60. Expected and written are separate since one is the member's value as
    // text and the other the text stored.
    return {std::move(name), key, std::move(member), std::move(stored), expected, fileWith(key, written)};
}
// No file: the read gives the member's value and makes none.
ReadCase absent(std::string name, const char* key, Getter member, const QString& expected) {
    return {std::move(name), key, std::move(member), std::nullopt, expected, std::nullopt};
}

// gtest builds a new fixture for every case, so each one starts with an empty program folder.
class SettingRead : public Settings, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingRead, GivesTheMembersValueAndLeavesTheFile) {
    const ReadCase& c = GetParam();
    // Without a stored value nothing is put down, and the read meets an empty folder.
    if (c.stored)
        put(file(), fileWith(c.key, *c.stored));
    EXPECT_EQ(c.member(settings_), c.expected);
    // Stops here when a file is there that should not be, or the other way round, as comparing its
    // bytes would add nothing.
    ASSERT_EQ(fileExists(), c.fileAfter.has_value());
    if (c.fileAfter) {
        EXPECT_EQ(fileText(), *c.fileAfter);
    }
    // The same again from what the file now holds.
    EXPECT_EQ(c.member(settings_), c.expected);
}

// Longer than the 254 characters a read gives back, so the cut shows.
const QString kLong = letters(300);

// Numbers are rounded half to even before the range check: 12.5 gives 12 and 13.5 gives 14, while
// 0.5 becomes 0, falls below 1 and gives the default 60. AutoClear takes -32768 to 32767, so
// 32767.5 rounds to 32768 and gives 100. Of the flag texts only an exact 0 means false; a blank or
// 00 is still true. Interval, PrinterInterval, Server and Database write their default when the
// value is missing or empty; the members under absent must not create a file.
INSTANTIATE_TEST_SUITE_P(
    Members, SettingRead,
    ::testing::Values(
        absent("location_absent", "LocationCode", text(&clsSetting::DefaultLocation), {}),
        kept("location_as_stored", "LocationCode", text(&clsSetting::DefaultLocation), "main campus", "main campus"),
        kept("location_cut_to_254", "LocationCode", text(&clsSetting::DefaultLocation), kLong, letters(254)),
        kept("workgroup_empty", "DefaultWorkgroup", text(&clsSetting::DefaultWorkgroup), {}, {}),
        kept("alternate_printer", "UseAlternatePrinter", text(&clsSetting::UseAlternatePrinter), "1", "1"),
        kept("printer_name", "PrinterName", text(&clsSetting::PrinterName), "ward-3-laser", "ward-3-laser"),
        kept("printer_driver", "PrinterDriver", text(&clsSetting::PrinterDriver), "PCL6", "PCL6"),
        kept("printer_port", "PrinterPort", text(&clsSetting::PrinterPort), "ipp://p3", "ipp://p3"),
        kept("department", "DepartmentID", text(&clsSetting::Department), "ENG", "ENG"),

        writes("interval_absent", "Interval", number(&clsSetting::Interval), std::nullopt, "60", "60"),
        writes("interval_empty", "Interval", number(&clsSetting::Interval), "", "60", "60"),
        kept("interval_30", "Interval", number(&clsSetting::Interval), "30", "30"),
        kept("interval_60", "Interval", number(&clsSetting::Interval), "60", "60"),
        kept("interval_1", "Interval", number(&clsSetting::Interval), "1", "1"),
        kept("interval_61", "Interval", number(&clsSetting::Interval), "61", "60"),
        kept("interval_0", "Interval", number(&clsSetting::Interval), "0", "60"),
        kept("interval_negative", "Interval", number(&clsSetting::Interval), "-5", "60"),
        kept("interval_word", "Interval", number(&clsSetting::Interval), "often", "60"),
        kept("interval_half_down_to_even", "Interval", number(&clsSetting::Interval), "12.5", "12"),
        kept("interval_half_up_to_even", "Interval", number(&clsSetting::Interval), "13.5", "14"),
        kept("interval_rounds_to_0", "Interval", number(&clsSetting::Interval), "0.4", "60"),
        kept("interval_half_to_0", "Interval", number(&clsSetting::Interval), "0.5", "60"),
        kept("interval_rounds_into_range", "Interval", number(&clsSetting::Interval), "60.4", "60"),
        kept("interval_half_to_60", "Interval", number(&clsSetting::Interval), "60.5", "60"),
        kept("interval_rounds_out_of_range", "Interval", number(&clsSetting::Interval), "60.6", "60"),
        kept("interval_beyond_32_bits", "Interval", number(&clsSetting::Interval), "5000000000", "60"),

        writes("pause_absent", "PrinterInterval", number(&clsSetting::PrinterInterval), std::nullopt, "5", "5"),
        writes("pause_empty", "PrinterInterval", number(&clsSetting::PrinterInterval), "", "5", "5"),
        kept("pause_3", "PrinterInterval", number(&clsSetting::PrinterInterval), "3", "3"),
        kept("pause_6", "PrinterInterval", number(&clsSetting::PrinterInterval), "6", "5"),
        kept("pause_half_to_even", "PrinterInterval", number(&clsSetting::PrinterInterval), "2.5", "2"),
        kept("pause_word", "PrinterInterval", number(&clsSetting::PrinterInterval), "soon", "5"),

        absent("local_absent", "PrintToLocal", flag(&clsSetting::PrintLocally), "true"),
        kept("local_0", "PrintToLocal", flag(&clsSetting::PrintLocally), "0", "false"),
        kept("local_1", "PrintToLocal", flag(&clsSetting::PrintLocally), "1", "true"),
        kept("local_word", "PrintToLocal", flag(&clsSetting::PrintLocally), "no", "true"),
        kept("local_blank", "PrintToLocal", flag(&clsSetting::PrintLocally), " ", "true"),
        kept("local_00", "PrintToLocal", flag(&clsSetting::PrintLocally), "00", "true"),

        absent("autoclear_absent", "AutoClearMsg", kAutoClear, "100"),
        kept("autoclear_250", "AutoClearMsg", kAutoClear, "250", "250"),
        kept("autoclear_40000", "AutoClearMsg", kAutoClear, "40000", "100"),
        kept("autoclear_word", "AutoClearMsg", kAutoClear, "many", "100"),
        kept("autoclear_0", "AutoClearMsg", kAutoClear, "0", "0"),
        kept("autoclear_negative", "AutoClearMsg", kAutoClear, "-7", "-7"),
        kept("autoclear_highest", "AutoClearMsg", kAutoClear, "32767", "32767"),
        kept("autoclear_lowest", "AutoClearMsg", kAutoClear, "-32768", "-32768"),
        kept("autoclear_rounds_over", "AutoClearMsg", kAutoClear, "32767.5", "100"),
        kept("autoclear_half_to_even", "AutoClearMsg", kAutoClear, "40.5", "40"),

        writes("server_absent", "Server", text(&clsSetting::Server), std::nullopt, clsSetting::kBuiltInServer,
               clsSetting::kBuiltInServer),
        writes("server_empty", "Server", text(&clsSetting::Server), "", clsSetting::kBuiltInServer,
               clsSetting::kBuiltInServer),
        kept("server_as_stored", "Server", text(&clsSetting::Server), "db.hospital", "db.hospital"),
        writes("database_absent", "Database", text(&clsSetting::Database), std::nullopt, "Tandrel", "Tandrel"),
        writes("database_empty", "Database", text(&clsSetting::Database), "", "Tandrel", "Tandrel"),
        kept("database_as_stored", "Database", text(&clsSetting::Database), "tandrel_test", "tandrel_test"),

        absent("user_absent", "User", text(&clsSetting::UserName), {}),
        kept("user_as_stored", "User", text(&clsSetting::UserName), "spooler", "spooler"),
        absent("password_absent", "Password", text(&clsSetting::Password), {}),
        kept("password_empty", "Password", text(&clsSetting::Password), "", ""),

        absent("port_absent", "Port", text(&clsSetting::Port), "5432"),
        kept("port_as_stored", "Port", text(&clsSetting::Port), "5433", "5433"),
        absent("driver_absent", "Driver", text(&clsSetting::Driver), "PostgreSQL ANSI"),
        absent("sslmode_absent", "SSLMode", text(&clsSetting::SSLMode), ""),
        kept("sslmode_as_stored", "SSLMode", text(&clsSetting::SSLMode), "verify-full", "verify-full"),
        absent("pooling_absent", "ConnectionPooling", flag(&clsSetting::ConnectionPooling), "true"),
        kept("pooling_off", "ConnectionPooling", flag(&clsSetting::ConnectionPooling), "0", "false")),
    test::CaseName());

// ---- the file in an empty folder ------------------------------------------

TEST_F(Settings, FirstStartInAnEmptyFolder) {
    // This read comes before Interval on purpose: it has no default to store, so the folder must
    // still be empty after it.
    EXPECT_EQ(settings_.DefaultLocation(), QString());
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(settings_.Interval(), 60);
    // The read of Interval alone created the file, holding the section and that one key.
    EXPECT_EQ(fileText(), "[Settings]\r\nInterval=60\r\n");
    EXPECT_EQ(settings_.filePath(), program_.filePath(QStringLiteral("Spoolwright.ini")));
}

// These values are built from the folder's name or are fixed, so the folder need not exist.
// ReportPath ends in a slash, so a file name can be added directly.
TEST_F(Settings, ValuesFromNoKeyLeaveTheFileAlone) {
    const clsSetting print(QStringLiteral("/srv/print"));
    EXPECT_EQ(print.ReportPath(), QStringLiteral("/srv/print/reports/"));
    EXPECT_EQ(print.LocalDatabase(), QStringLiteral("/srv/print/qrt.mdb"));
    EXPECT_EQ(print.DSN(), QStringLiteral("Tandrel"));
    EXPECT_EQ(print.filePath(), QStringLiteral("/srv/print/Spoolwright.ini"));
    EXPECT_FALSE(QFile::exists(print.filePath()));

    // Without a folder: the program folder.
    EXPECT_EQ(clsSetting().filePath(), ProgramFile(QStringLiteral("Spoolwright.ini")));
}

TEST_F(Settings, AnEditMadeBetweenTwoReadsCounts) {
    settings_.setInterval(20);
    EXPECT_EQ(settings_.Interval(), 20);
    // Writes around settings_, straight into the file. A value remembered from the read before
    // would still give 20.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Interval"), QStringLiteral("45"), file());
    EXPECT_EQ(settings_.Interval(), 45);
}

// Setters store what they are given without a range check; the getters judge it on reading. So -5
// stands in the file as Interval while Interval() gives 60, and -3 comes back from AutoClear
// because it lies in that member's range.
TEST_F(Settings, SettersWriteTheirTexts) {
    settings_.setDefaultLocation(QStringLiteral("MAIN"));
    settings_.setInterval(-5);
    settings_.setPrintLocally(false);
    settings_.setAutoClear(-3);
    settings_.setServer(QStringLiteral("db.hospital"));
    // New keys are added at the end of the one section, in the order of the calls above.
    EXPECT_EQ(fileText(), "[Settings]\r\nLocationCode=MAIN\r\nInterval=-5\r\nPrintToLocal=0\r\nAutoClearMsg=-3\r\n"
                          "Server=db.hospital\r\n");
    EXPECT_EQ(settings_.Interval(), 60);
    EXPECT_FALSE(settings_.PrintLocally());
    EXPECT_EQ(settings_.AutoClear(), -3);
    settings_.setPrintLocally(true);
    EXPECT_TRUE(fileText().contains("PrintToLocal=1\r\n"));
}

// ---- the password ----------------------------------------------------------

QString storedPassword(const QString& file) {
    // Gives the password as it rests in the file, still protected, where Password() would open it.
    // It reads by the print server's own rule, as the program does.
    return ReadIni(QStringLiteral("Settings"), QStringLiteral("Password"), file, IniReadRule::PrintServer());
}

TEST_F(Settings, PasswordRestsProtectedAndComesBack) {
    // Holds characters with a meaning elsewhere: a semicolon starts a comment in many INI readers,
    // and a closing brace ends a quoted value in an ODBC connection string.
    const QString password = QStringLiteral("s3cr;et}'x");
    settings_.setPassword(password);
    const QString stored = storedPassword(file());
    EXPECT_TRUE(IsProtected(stored));
    // Looks through the whole file, so a clear copy under any other key would be found too.
    EXPECT_FALSE(fileText().contains(password.toUtf8()));
    EXPECT_EQ(settings_.Password(), password);
    // Read again: not written anew.
    EXPECT_EQ(storedPassword(file()), stored);

    // An empty password is stored as an empty value, not as protected text, and takes the place of
    // the earlier one on the same line.
    settings_.setPassword(QString());
    EXPECT_EQ(settings_.Password(), QString());
    EXPECT_EQ(fileText(), "[Settings]\r\nPassword=\r\n");
}

TEST_F(Settings, ClearPasswordIsUsedAndThenStoredProtected) {
    // The password stands between two other keys, so the checks below can tell that only its own
    // line was rewritten.
    put(file(), "[Settings]\r\nUser=spooler\r\nPassword=hunter2\r\nServer=db\r\n");
    EXPECT_EQ(settings_.Password(), QStringLiteral("hunter2"));
    const QByteArray after = fileText();
    EXPECT_FALSE(after.contains("hunter2"));
    EXPECT_TRUE(after.startsWith("[Settings]\r\nUser=spooler\r\nPassword=enc1:"));
    EXPECT_TRUE(after.endsWith("\r\nServer=db\r\n"));
    EXPECT_EQ(settings_.Password(), QStringLiteral("hunter2"));
    // The second read finds a protected value and leaves the file alone; only the first one had
    // something to convert.
    EXPECT_EQ(fileText(), after);
}

TEST_F(Settings, PasswordOfAnotherMachinesKeyGivesNoPassword) {
    settings_.setPassword(QStringLiteral("hunter2"));
    const QByteArray before = fileText();

    QTemporaryDir otherMachine;
    SetMachineFolder(otherMachine.path());
    // Makes a key in the new folder, so the password fails to open because the key differs, not
    // because there is none.
    ASSERT_TRUE(ProtectText(QStringLiteral("this machine's key")));
    EXPECT_EQ(settings_.Password(), QString());
    // The value is not taken for a clear one and sealed again.
    EXPECT_EQ(fileText(), before);
}

TEST_F(Settings, PasswordIsNeverWrittenInClear) {
    // A key file that is refused: the setter writes nothing, and a clear
    // value typed into the file is still used as it stands.
    ASSERT_TRUE(ProtectText(QStringLiteral("makes the key")));
    const QString keyFile = machine_.filePath(QString::fromLatin1(kProtectionKeyFile));
    // Mode 0644 lets group and others read the key file, and such a key is refused. The file must
    // exist for this, hence the ProtectText call before it.
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0);
    settings_.setPassword(QStringLiteral("hunter2"));
    // Holds whether the setter left no file or one without the password, as a missing file reads
    // as empty.
    EXPECT_FALSE(fileText().contains("hunter2"));

    put(file(), "[Settings]\r\nPassword=typed\r\n");
    EXPECT_EQ(settings_.Password(), QStringLiteral("typed"));
    // With no usable key the read cannot protect the value, so it leaves the file as typed instead
    // of emptying it.
    EXPECT_EQ(fileText(), "[Settings]\r\nPassword=typed\r\n");
}

TEST_F(Settings, PasswordTooLongForTheFileIsNotWritten) {
    // Its protected form would be read back cut and would never open.
    settings_.setPassword(QStringLiteral("first"));
    settings_.setPassword(letters(200));
    // The refused setter left the earlier password in place, neither cut nor emptied.
    EXPECT_EQ(settings_.Password(), QStringLiteral("first"));
    // The longest that fits comes back whole.
    settings_.setPassword(letters(158));
    // What counts is the length of the protected form, which is longer than the password: 158
    // letters still fit and 200 do not. A change to that form or to the length a read allows moves
    // this limit.
    EXPECT_EQ(settings_.Password(), letters(158));
}

} // namespace
