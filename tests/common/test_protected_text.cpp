// Secrets sealed for the INI files: the machine's key file and what opens
// and what does not.

#include "TestSupport.h"
#include "common/ProtectedText.h"
#include "common/modPaths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tandrel;

namespace {

int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MachineKey : public ::testing::Test {
protected:
    void SetUp() override { useFolder(machine_); }
    void TearDown() override { SetMachineFolder({}); }

    static void useFolder(const QTemporaryDir& dir) { SetMachineFolder(dir.path()); }
    QString keyFile() const { return machine_.filePath(QString::fromLatin1(kProtectionKeyFile)); }

    QTemporaryDir machine_;
};

// ---- round trip --------------------------------------------------------

struct ClearCase {
    const char* name;
    QString clear;
};

class ProtectRoundTrip : public MachineKey, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ProtectRoundTrip, OpensToTheClearTextAndHidesIt) {
    const QString& clear = GetParam().clear;
    const std::optional<QString> sealed = ProtectText(clear);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(IsProtected(*sealed));
    if (!clear.isEmpty()) {
        EXPECT_FALSE(sealed->contains(clear));
    }
    // One line of an INI file: no blanks at the ends, nothing the file
    // format would take apart.
    EXPECT_EQ(*sealed, sealed->trimmed());
    EXPECT_FALSE(sealed->contains(QLatin1Char('\n')) || sealed->contains(QLatin1Char(';'))
                 || sealed->contains(QLatin1Char('"')));
    EXPECT_EQ(UnprotectText(*sealed), std::optional<QString>(clear));
    // A fresh nonce every time.
    EXPECT_NE(ProtectText(clear), sealed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProtectRoundTrip,
    ::testing::Values(ClearCase{"empty", QString()}, ClearCase{"plain", QStringLiteral("hunter2")},
                      ClearCase{"connection_text_characters", QStringLiteral(" pa;ss}w=rd{ 'x' ")},
                      ClearCase{"beyond_latin1", QStringLiteral("p\u00e4ssw\u00f6rd\u20ac\U0001F600")},
                      ClearCase{"long", QString(500, QLatin1Char('z'))}),
    test::CaseName());

TEST_F(MachineKey, ClearValueComesBackAsItIs) {
    EXPECT_FALSE(IsProtected(QStringLiteral("hunter2")));
    EXPECT_EQ(UnprotectText(QStringLiteral("hunter2")), std::optional<QString>(QStringLiteral("hunter2")));
    EXPECT_EQ(UnprotectText(QString()), std::optional<QString>(QString()));
    // Reading clear values makes no key.
    EXPECT_FALSE(QFile::exists(keyFile()));
}

// ---- the key file ------------------------------------------------------

TEST_F(MachineKey, FirstProtectionMakesAPrivateKeyFileThatLaterOnesUse) {
    // Even with a umask that lets everything through.
    const mode_t previous = ::umask(0);
    const std::optional<QString> first = ProtectText(QStringLiteral("one"));
    ::umask(previous);
    ASSERT_TRUE(first);
    EXPECT_EQ(modeOf(keyFile()), 0600);
    const QByteArray key = bytesOf(keyFile());
    EXPECT_EQ(key.size(), 32);
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(machine_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QString::fromLatin1(kProtectionKeyFile)});

    ASSERT_TRUE(ProtectText(QStringLiteral("two")));
    EXPECT_EQ(bytesOf(keyFile()), key);
    EXPECT_EQ(UnprotectText(*first), std::optional<QString>(QStringLiteral("one")));
}

TEST_F(MachineKey, ProgramsStartingTogetherShareOneKey) {
    // Several first protections at once in an empty folder: each value must
    // open with the one key that remains.
    constexpr int kThreads = 8;
    std::vector<std::optional<QString>> sealed(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&sealed, i] { sealed[size_t(i)] = ProtectText(QString::number(i)); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(sealed[size_t(i)]) << i;
        EXPECT_EQ(UnprotectText(*sealed[size_t(i)]), std::optional<QString>(QString::number(i))) << i;
    }
}

// A key file that is not to be trusted is refused for sealing and opening
// alike, and left as it is for someone to look at.
struct KeyDamage {
    const char* name;
    void (*apply)(const QString& keyFile);
};

class RefusedKeyFile : public MachineKey, public ::testing::WithParamInterface<KeyDamage> {};

TEST_P(RefusedKeyFile, NeitherSealsNorOpensNorIsReplaced) {
    const std::optional<QString> sealed = ProtectText(QStringLiteral("secret"));
    ASSERT_TRUE(sealed);
    GetParam().apply(keyFile());
    const QByteArray damaged = bytesOf(keyFile());
    const int mode = modeOf(keyFile());

    EXPECT_EQ(UnprotectText(*sealed), std::nullopt);
    EXPECT_EQ(ProtectText(QStringLiteral("secret")), std::nullopt);
    EXPECT_EQ(bytesOf(keyFile()), damaged);
    EXPECT_EQ(modeOf(keyFile()), mode);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RefusedKeyFile,
    ::testing::Values(
        KeyDamage{"readable_by_all", [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0644); }},
        KeyDamage{"readable_by_group", [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0640); }},
        KeyDamage{"writable_by_others", [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0602); }},
        KeyDamage{"cut_short",
                  [](const QString& f) { ASSERT_EQ(::truncate(QFile::encodeName(f).constData(), 31), 0); }},
        KeyDamage{"grown",
                  [](const QString& f) {
                      QFile file(f);
                      ASSERT_TRUE(file.open(QIODevice::Append));
                      file.write("x");
                  }},
        KeyDamage{"link_to_the_key",
                  [](const QString& f) {
                      const QString real = f + QStringLiteral(".real");
                      ASSERT_TRUE(QFile::rename(f, real));
                      ASSERT_TRUE(QFile::link(real, f));
                  }}),
    test::CaseName());

// ---- values that do not open -------------------------------------------

TEST_F(MachineKey, ValueOfAnotherKeyGivesNoText) {
    const std::optional<QString> sealed = ProtectText(QStringLiteral("secret"));
    ASSERT_TRUE(sealed);

    QTemporaryDir other;
    useFolder(other);
    ASSERT_TRUE(ProtectText(QStringLiteral("makes this machine's key")));
    EXPECT_EQ(UnprotectText(*sealed), std::nullopt);

    // A machine without a key file: nothing opens, and no key is made.
    QTemporaryDir bare;
    useFolder(bare);
    EXPECT_EQ(UnprotectText(*sealed), std::nullopt);
    EXPECT_FALSE(QFile::exists(bare.filePath(QString::fromLatin1(kProtectionKeyFile))));
}

TEST_F(MachineKey, DamagedValueGivesNoText) {
    const std::optional<QString> sealed = ProtectText(QStringLiteral("a longer secret text"));
    ASSERT_TRUE(sealed);
    const QString prefix = QString::fromLatin1(kProtectedPrefix);
    const QByteArray raw = QByteArray::fromBase64(sealed->mid(prefix.size()).toLatin1());

    auto withByte = [&](qsizetype at) {
        QByteArray changed = raw;
        changed[at] = char(changed.at(at) ^ 0x01);
        return prefix + QString::fromLatin1(changed.toBase64());
    };
    const QList<QPair<const char*, QString>> damaged = {
        {"nonce changed", withByte(0)},
        {"ciphertext changed", withByte(14)},
        {"tag changed", withByte(raw.size() - 1)},
        {"cut as a short buffer would", sealed->left(sealed->size() - 8)},
        {"tag missing", prefix + QString::fromLatin1(raw.left(raw.size() - 16).toBase64())},
        {"not base64", sealed->left(10) + QStringLiteral("*") + sealed->mid(11)},
        {"blank inside", sealed->left(10) + QStringLiteral(" ") + sealed->mid(10)},
        {"prefix alone", prefix},
    };
    for (const auto& [what, value] : damaged)
        EXPECT_EQ(UnprotectText(value), std::nullopt) << what;
}

} // namespace
