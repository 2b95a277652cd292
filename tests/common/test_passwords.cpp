// The one-way password forms, the 8-bit scrambling, and the way the
// security administrator's password is had: from the logon, from memory, or
// from the person at the keyboard.

#include "common/PasswordHash.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "TestSupport.h"
#include "common/modOdbc.h"
#include "common/modPermission.h"
#include "common/modPrivileged.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tandrel;

namespace {

TEST(ScramblePassword, TwiceGivesBackTheTextAndKeepsItsLength) {
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("Pa$$w0rd 'quoted'"),
                                QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u20ac uro")}) {
        QString scrambled = text;
        ScramblePassword(scrambled);
        EXPECT_EQ(scrambled.size(), text.size());
        if (!text.isEmpty()) {
            EXPECT_NE(scrambled, text);
        }
        ScramblePassword(scrambled);
        EXPECT_EQ(scrambled, text);
    }
}

TEST(ScramblePassword, EachCharacterIsCombinedWithTheKey) {
    const unsigned char saved = gScrambleKey;
    gScrambleKey = 0x20;
    QString text = QStringLiteral("aB1");
    ScramblePassword(text);
    EXPECT_EQ(text, QStringLiteral("Ab\x11"));
    gScrambleKey = saved;
}

TEST(AppPasswordHash, MatchesInAnyLetterCaseAndNothingElse) {
    const QString stored = AppPasswordHash(QStringLiteral("Secret'9"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pbkdf2-sha256\\$[0-9]+\\$[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+$"))
                    .match(stored)
                    .hasMatch())
        << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret"), Qt::CaseInsensitive));
    EXPECT_TRUE(AppPasswordMatches(QStringLiteral("Secret'9"), stored));
    EXPECT_TRUE(AppPasswordMatches(QStringLiteral("SECRET'9"), stored));
    EXPECT_FALSE(AppPasswordMatches(QStringLiteral("Secret'8"), stored));
    EXPECT_FALSE(AppPasswordMatches(QString(), stored));
    // Every hash has its own salt.
    EXPECT_NE(AppPasswordHash(QStringLiteral("Secret'9")), stored);
    for (const QString& broken : {QString(), QStringLiteral("Secret'9"), QStringLiteral("pbkdf2-sha256$x$AA==$AA=="),
                                  QStringLiteral("md5$1$AA==$AA==")})
        EXPECT_FALSE(AppPasswordMatches(QStringLiteral("Secret'9"), broken)) << broken.toStdString();
}

// The handheld compares the password as typed: letter case counts, and its
// hash is never taken for the application's (or the other way round).
TEST(HandheldPasswordHash, MatchesOnlyTheTextAsTyped) {
    const QString stored = HandheldPasswordHash(QStringLiteral("Pw'k9 x"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kHandheldHashIterations)))
        << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Pw'k9"), Qt::CaseInsensitive));
    EXPECT_NE(HandheldPasswordHash(QStringLiteral("Pw'k9 x")), stored);
    struct Case {
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{"Pw'k9 x", true}, Case{"PW'K9 X", false}, Case{"pw'k9 x", false},
                          Case{"Pw'k9 x ", false}, Case{"", false}})
        EXPECT_EQ(HandheldPasswordMatches(QString::fromLatin1(c.typed), stored), c.matches) << c.typed;
    // Not the application's upper-cased form.
    EXPECT_FALSE(AppPasswordMatches(QStringLiteral("Pw'k9 x"), stored));
    EXPECT_FALSE(HandheldPasswordMatches(QStringLiteral("Pw'k9 x"), AppPasswordHash(QStringLiteral("Pw'k9 x"))));
}

// The verifier of RFC 7677's example exchange: user "user", password
// "pencil", salt W22ZaJ0SNY7soEsUEjb6gQ==, 4096 iterations.
TEST(ScramVerifier, GivesTheKeysOfTheStandardExample) {
    const QString verifier =
        ScramVerifier(QStringLiteral("pencil"), QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ=="), 4096);
    EXPECT_EQ(verifier, QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$"
                                       "WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                                       "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
}

TEST(SaslPrep, MapsSpacesDropsInvisiblesAndKeepsProhibitedTextsAsTheyAre) {
    EXPECT_EQ(SaslPrep(QStringLiteral("plain ascii")), QStringLiteral("plain ascii"));
    EXPECT_EQ(SaslPrep(QStringLiteral("a\u00a0b")), QStringLiteral("a b"));
    EXPECT_EQ(SaslPrep(QStringLiteral("a\u00adb")), QStringLiteral("ab"));
    EXPECT_EQ(SaslPrep(QStringLiteral("\u2168")), QStringLiteral("IX"));  // compatibility form
    EXPECT_EQ(SaslPrep(QStringLiteral("\u00e9\u0007")), QStringLiteral("\u00e9\u0007"));
}

class SecurityAdminPassword : public ::testing::Test {
protected:
    void SetUp() override {
        PromptService::instance().clear();
        OdbcConnectionInfo.LoginName = QStringLiteral("clerk");
        OdbcConnectionInfo.Password = QStringLiteral("clerk-pw");
        SetSecurityAdmin(QStringLiteral("TrAdmin"));
    }
    void TearDown() override { SetSecurityAdmin({}); }
    static long errorOf(QString* description = nullptr) {
        try {
            GetSecurityAdminPassword();
        } catch (const TandrelError& e) {
            if (description)
                *description = e.description();
            return e.number();
        }
        return 0;
    }
};

TEST_F(SecurityAdminPassword, NoAdministratorLoginIsAnError) {
    SetSecurityAdmin({});
    QString description;
    EXPECT_EQ(errorOf(&description), kErrSecurityAdmin);
    EXPECT_EQ(description, QStringLiteral("Security Admin Login not found."));
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

TEST_F(SecurityAdminPassword, TheAdministratorLoggedOnIsNeverAsked) {
    OdbcConnectionInfo.LoginName = QStringLiteral("TRADMIN");
    OdbcConnectionInfo.Password = QStringLiteral("own");
    EXPECT_EQ(GetSecurityAdminPassword(), QStringLiteral("own"));
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

TEST_F(SecurityAdminPassword, AskedOnceThenRemembered) {
    PromptService::instance().queueInput(QStringLiteral("s3cret"));
    EXPECT_EQ(GetSecurityAdminPassword(), QStringLiteral("s3cret"));
    EXPECT_EQ(GetSecurityAdminPassword(), QStringLiteral("s3cret"));
    const auto& prompts = PromptService::instance().recorded();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.at(0).password);
    EXPECT_TRUE(prompts.at(0).text.contains(QStringLiteral("TrAdmin")));
    // A new administrator login forgets the password typed for the old one.
    SetSecurityAdmin(QStringLiteral("other"));
    EXPECT_TRUE(gSecurityAdminPassword.isEmpty());
}

TEST_F(SecurityAdminPassword, CancelOrNothingTypedIsAnErrorAndNothingIsKept) {
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString())}) {
        PromptService::instance().queueInput(answer);
        QString description;
        EXPECT_EQ(errorOf(&description), kErrSecurityAdmin);
        EXPECT_TRUE(description.contains(QStringLiteral("password of the security administrator")));
        EXPECT_TRUE(gSecurityAdminPassword.isEmpty());
    }
    EXPECT_EQ(PromptService::instance().recorded().size(), 2);
}

} // namespace
