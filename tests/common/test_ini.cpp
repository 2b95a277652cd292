#include "common/modIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace tandrel;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// A value whose every position is recognisable, so a cut in the wrong place
// shows.
QString lettersOfLength(qsizetype length) {
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(u'a' + static_cast<char16_t>(i % 26));
    return text;
}

class IniFiles {
protected:
    QTemporaryDir dir_;

    QString path(const QString& name = QStringLiteral("test.ini")) const { return dir_.filePath(name); }

    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// ---- reading a value that is there -------------------------------------

struct ReadCase {
    const char* name;
    QByteArray file;
    QString section;
    QString key;
    QString value;
};

class IniRead : public IniFiles, public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ValueAndFileUntouched) {
    const ReadCase& c = GetParam();
    put(path(), c.file);
    EXPECT_EQ(ReadIni(c.section, c.key, path()), c.value);
    EXPECT_EQ(contents(path()), c.file);
}

const QByteArray kLong = "[Grid]\r\nLayout=" + lettersOfLength(1500).toUtf8() + "\r\n";
const QByteArray kLongQuoted = "[Grid]\r\nLayout=\"" + lettersOfLength(1500).toUtf8() + "\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Values, IniRead,
    ::testing::Values(
        ReadCase{"names_in_any_case", "[Database]\r\nServerName=alpha\r\n", "DATABASE", "servername", "alpha"},
        ReadCase{"blanks_around_names_and_value", "[ Database ]\r\n\tServerName  =  alpha beta \t\r\n", " Database",
                 "ServerName ", "alpha beta"},
        ReadCase{"double_quotes_dropped_inner_blanks_kept", "[A]\r\nTitle = \" Main St \" \r\n", "A", "Title", " Main St "},
        ReadCase{"single_quotes_dropped", "[A]\r\nTitle='x'\r\n", "A", "Title", "x"},
        ReadCase{"one_pair_only", "[A]\r\nTitle=\"\"x\"\"\r\n", "A", "Title", "\"x\""},
        ReadCase{"unmatched_quotes_kept", "[A]\r\nTitle=\"x'\r\n", "A", "Title", "\"x'"},
        ReadCase{"equals_sign_in_value", "[A]\r\nConn=DSN=main;UID=sa\r\n", "A", "Conn", "DSN=main;UID=sa"},
        ReadCase{"key_of_the_asked_section", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "2"},
        ReadCase{"first_of_two_keys", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
        ReadCase{"lf_line_ends", "[A]\nk=v\n", "A", "k", "v"},
        ReadCase{"no_line_end_at_the_end", "[A]\r\nk=v", "A", "k", "v"},
        ReadCase{"utf8_with_bom", kBom + "[Ger\xC3\xA4t]\r\nOrt=K\xC3\xB6ln\r\n", QString::fromUtf8("GER\xC3\x84T"), "ort",
                 QString::fromUtf8("K\xC3\xB6ln")},
        ReadCase{"cut_to_1023", kLong, "Grid", "Layout", lettersOfLength(1023)},
        ReadCase{"quotes_dropped_before_the_cut", kLongQuoted, "Grid", "Layout", lettersOfLength(1023)}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- an empty read writes the key back -----------------------------------

struct WriteBackCase {
    const char* name;
    std::optional<QByteArray> before; // no file when empty
    QString section;
    QString key;
    QByteArray after;
};

class IniEmptyRead : public IniFiles, public ::testing::TestWithParam<WriteBackCase> {};

TEST_P(IniEmptyRead, KeyStandsEmptyAfterwards) {
    const WriteBackCase& c = GetParam();
    if (c.before)
        put(path(), *c.before);
    EXPECT_EQ(ReadIni(c.section, c.key, path()), QString());
    EXPECT_EQ(contents(path()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniEmptyRead,
    ::testing::Values(
        WriteBackCase{"absent_file_created", std::nullopt, "Settings", "LastUser", "[Settings]\r\nLastUser=\r\n"},
        WriteBackCase{"empty_key_rewritten_in_place", "[A]\r\n; note\r\nk =   \r\nother=1\r\n", "a", "K",
                      "[A]\r\n; note\r\nk=\r\nother=1\r\n"},
        WriteBackCase{"empty_quotes_rewritten", "[A]\r\nk=\"\"\r\n", "A", "k", "[A]\r\nk=\r\n"},
        WriteBackCase{"missing_key_added_to_its_section", "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n", "A", "k",
                      "[A]\r\nx=1\r\nk=\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
        WriteBackCase{"key_above_every_section_never_matches", "k=orphan\r\n[A]\r\n", "A", "k", "k=orphan\r\n[A]\r\nk=\r\n"},
        WriteBackCase{"commented_key_never_matches", "[A]\r\n;k=old\r\n", "A", "k", "[A]\r\nk=\r\n;k=old\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- writing -------------------------------------------------------------

// Comments, blank lines, a key above every section, an LF line among CRLF
// lines and bytes that are not UTF-8: all of it must survive a write.
const QByteArray kMixed = "; connection settings\r\n"
                          "\r\n"
                          "orphan=1\r\n"
                          "[Database]\r\n"
                          "  ; server first\r\n"
                          "ServerName = old \r\n"
                          "DatabaseName=tandrel\r\n"
                          "\r\n"
                          "[Window]\r\n"
                          "Left=120\n"
                          "Caf\xE9=latin1\r\n";

QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) { return text.replace(from, to); }

struct WriteCase {
    const char* name;
    std::optional<QByteArray> before; // no file when empty
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

class IniWrite : public IniFiles, public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, OnlyTheKeyChanges) {
    const WriteCase& c = GetParam();
    if (c.before)
        put(path(), *c.before);
    EXPECT_NE(WriteIni(c.section, c.key, c.value, path()), 0);
    EXPECT_EQ(contents(path()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniWrite,
    ::testing::Values(
        WriteCase{"key_replaced_in_place_keeping_its_spelling", kMixed, "database", "SERVERNAME", "new",
                  replaced(kMixed, "ServerName = old \r\n", "ServerName=new\r\n")},
        WriteCase{"replaced_line_keeps_its_lf", kMixed, "Window", "left", "64", replaced(kMixed, "Left=120\n", "Left=64\n")},
        WriteCase{"new_key_after_the_sections_last_key", kMixed, "Database", "Port", "5432",
                  replaced(kMixed, "DatabaseName=tandrel\r\n", "DatabaseName=tandrel\r\nPort=5432\r\n")},
        WriteCase{"new_section_appended", kMixed, "Grid", "Width", "900", kMixed + "[Grid]\r\nWidth=900\r\n"},
        WriteCase{"value_written_as_given", "[A]\r\n", "A", "Name", " \"Z\xC3\xBCrich\" ",
                  "[A]\r\nName= \"Z\xC3\xBCrich\" \r\n"},
        WriteCase{"new_file_has_crlf", std::nullopt, " Grid ", " Width ", "900", "[Grid]\r\nWidth=900\r\n"},
        WriteCase{"line_end_added_to_a_last_line_without_one", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        WriteCase{"section_after_a_last_line_without_line_end", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"lf_file_stays_lf", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        WriteCase{"bom_kept", kBom + "[A]\r\nx=1\r\n", "A", "x", "2", kBom + "[A]\r\nx=2\r\n"},
        WriteCase{"first_of_two_sections_of_a_name", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=1\r\n", "A", "y", "2",
                  "[A]\r\nx=1\r\ny=2\r\n[B]\r\n[a]\r\ny=1\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

class IniRoundTrip : public IniFiles, public ::testing::Test {};

TEST_F(IniRoundTrip, ValueComesBackAsTheProfileFunctionsDeliverIt) {
    EXPECT_NE(WriteIni("A", "k", "  'quoted'  ", path()), 0);
    EXPECT_EQ(ReadIni("a", "K", path()), "quoted");
    EXPECT_NE(WriteIni("A", "k", lettersOfLength(1500), path()), 0);
    EXPECT_EQ(ReadIni("A", "k", path()), lettersOfLength(1023));
}

TEST_F(IniRoundTrip, ReplacingKeepsTheFilesPermissions) {
    put(path(), "[A]\r\nk=1\r\n");
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path(), owner));
    EXPECT_NE(WriteIni("A", "k", "2", path()), 0);
    EXPECT_EQ(QFileInfo(path()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner);
}

TEST_F(IniRoundTrip, WritableFileInAReadOnlyFolderIsStillWritten) {
    // A user may own the INI file without owning the folder it lies in, where
    // no temporary file can be made for the atomic replacement.
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/user.ini");
    put(file, "[A]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool folderWritable = QFileInfo(folder).isWritable();
    const short written = WriteIni("A", "k", "2", file);
    const QByteArray after = contents(file);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (folderWritable)
        GTEST_SKIP() << "this user may write into read-only folders";
    EXPECT_NE(written, 0);
    EXPECT_EQ(after, "[A]\r\nk=2\r\n");
}

// ---- what cannot be written ------------------------------------------------

class IniUnwritable : public IniFiles, public ::testing::Test {};

TEST_F(IniUnwritable, MissingFolderGivesZeroAndCreatesNothing) {
    const QString missing = path("no such folder/user.ini");
    EXPECT_EQ(WriteIni("A", "k", "v", missing), 0);
    EXPECT_EQ(ReadIni("A", "k", missing), QString());
    EXPECT_FALSE(QFileInfo::exists(path("no such folder")));
}

TEST_F(IniUnwritable, FolderAtThePathGivesZero) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
    EXPECT_EQ(WriteIni("A", "k", "v", path("folder.ini")), 0);
    EXPECT_EQ(ReadIni("A", "k", path("folder.ini")), QString());
    EXPECT_TRUE(QFileInfo(path("folder.ini")).isDir());
}

TEST_F(IniUnwritable, ReadOnlyFileGivesZeroAndStaysAsItWas) {
    const QByteArray before = "[A]\r\nk=1\r\n";
    put(path(), before);
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    if (QFileInfo(path()).isWritable())
        GTEST_SKIP() << "this user may write read-only files";
    EXPECT_EQ(WriteIni("A", "k", "2", path()), 0);
    EXPECT_EQ(ReadIni("A", "other", path()), QString());
    EXPECT_EQ(contents(path()), before);
}

TEST_F(IniUnwritable, LineBreakInAValueIsRefused) {
    // Written as it is, the rest of the value would become a line of its own.
    const QByteArray before = "[A]\r\nk=1\r\n";
    put(path(), before);
    EXPECT_EQ(WriteIni("A", "k", "2\r\n[B]", path()), 0);
    EXPECT_EQ(contents(path()), before);
}

// ---- reading by another program's rule -------------------------------------

struct RuleCase {
    const char* name;
    std::optional<QByteArray> before; // no file when empty
    IniReadRule rule;
    QString value;
    std::optional<QByteArray> after; // no file when empty
};

class IniReadByRule : public IniFiles, public ::testing::TestWithParam<RuleCase> {};

TEST_P(IniReadByRule, ValueAndFileAfterwards) {
    const RuleCase& c = GetParam();
    if (c.before)
        put(path(), *c.before);
    EXPECT_EQ(ReadIni("Settings", "Interval", path(), c.rule), c.value);
    EXPECT_EQ(QFileInfo::exists(path()), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(contents(path()), *c.after);
    }
}

const QByteArray kOf300 = "[Settings]\r\nInterval=" + lettersOfLength(300).toUtf8() + "\r\n";
const QByteArray kOf254 = "[Settings]\r\nInterval=" + lettersOfLength(254).toUtf8() + "\r\n";
const QByteArray kPairAt254 = "[Settings]\r\nInterval=" + lettersOfLength(253).toUtf8() + "\xF0\x9F\x98\x80\r\n";
const QByteArray kEmptyInterval = "[Settings]\r\nServer=db\r\nInterval=\r\nDatabase=x\r\n";

INSTANTIATE_TEST_SUITE_P(
    PrintServer, IniReadByRule,
    ::testing::Values(
        RuleCase{"cut_to_254", kOf300, IniReadRule::PrintServer(), lettersOfLength(254), kOf300},
        RuleCase{"254_whole", kOf254, IniReadRule::PrintServer(QStringLiteral("60")), lettersOfLength(254), kOf254},
        RuleCase{"no_half_pair_at_the_cut", kPairAt254, IniReadRule::PrintServer(), lettersOfLength(253), kPairAt254},
        RuleCase{"absent_default_written_read_empty", std::nullopt, IniReadRule::PrintServer(QStringLiteral("60")),
                 QString(), QByteArray("[Settings]\r\nInterval=60\r\n")},
        RuleCase{"empty_default_written_in_place", kEmptyInterval, IniReadRule::PrintServer(QStringLiteral("60")),
                 QString(), QByteArray("[Settings]\r\nServer=db\r\nInterval=60\r\nDatabase=x\r\n")},
        RuleCase{"absent_without_default_writes_nothing", std::nullopt, IniReadRule::PrintServer(), QString(),
                 std::nullopt},
        RuleCase{"empty_without_default_stays", kEmptyInterval, IniReadRule::PrintServer(), QString(), kEmptyInterval},
        RuleCase{"value_present_default_unused", QByteArray("[Settings]\r\nInterval=30\r\n"),
                 IniReadRule::PrintServer(QStringLiteral("60")), QStringLiteral("30"),
                 QByteArray("[Settings]\r\nInterval=30\r\n")},
        RuleCase{"default_written_and_given", std::nullopt, IniReadRule{1023, QStringLiteral("60"), true},
                 QStringLiteral("60"), QByteArray("[Settings]\r\nInterval=60\r\n")},
        RuleCase{"never_written", std::nullopt, IniReadRule{254, std::nullopt, false}, QString(), std::nullopt}),
    [](const auto& tc) { return std::string(tc.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SyncPrograms, IniReadByRule,
    ::testing::Values(
        RuleCase{"handheld_absent_default_written_and_given", std::nullopt,
                 IniReadRule::HandheldSync(QStringLiteral("Tandrel")), QStringLiteral("Tandrel"),
                 QByteArray("[Settings]\r\nInterval=Tandrel\r\n")},
        RuleCase{"handheld_empty_default_written_in_place", kEmptyInterval,
                 IniReadRule::HandheldSync(QStringLiteral("60")), QStringLiteral("60"),
                 QByteArray("[Settings]\r\nServer=db\r\nInterval=60\r\nDatabase=x\r\n")},
        RuleCase{"handheld_absent_without_default_written_empty", std::nullopt, IniReadRule::HandheldSync(), QString(),
                 QByteArray("[Settings]\r\nInterval=\r\n")},
        RuleCase{"handheld_value_present_default_unused", QByteArray("[Settings]\r\nInterval=30\r\n"),
                 IniReadRule::HandheldSync(QStringLiteral("60")), QStringLiteral("30"),
                 QByteArray("[Settings]\r\nInterval=30\r\n")},
        RuleCase{"handheld_keeps_1023", "[Settings]\r\nInterval=" + lettersOfLength(1100).toUtf8() + "\r\n",
                 IniReadRule::HandheldSync(), lettersOfLength(1023),
                 "[Settings]\r\nInterval=" + lettersOfLength(1100).toUtf8() + "\r\n"},
        RuleCase{"request_absent_writes_nothing", std::nullopt, IniReadRule::RequestSync(), QString(), std::nullopt},
        RuleCase{"request_empty_stays", kEmptyInterval, IniReadRule::RequestSync(), QString(), kEmptyInterval},
        RuleCase{"request_cut_to_254", kOf300, IniReadRule::RequestSync(), lettersOfLength(254), kOf300}),
    [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
