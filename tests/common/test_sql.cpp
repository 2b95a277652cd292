#include "common/modSql.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tandrel;

namespace {

struct LiteralCase {
    const char* name;
    QString input;
    QString literal;  // SqlLiteral
    QString quoted;   // SqlQuote
};

const QString nul3 = QString(3, QChar(0));

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, BothRules) {
    const LiteralCase& c = GetParam();
    EXPECT_EQ(SqlLiteral(c.input), c.literal);
    EXPECT_EQ(SqlQuote(c.input), c.quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Literals,
    ::testing::Values(LiteralCase{"apostrophe_trimmed", QStringLiteral(" O'Brien "), QStringLiteral("'O''Brien'"), QStringLiteral("' O''Brien '")},
                      LiteralCase{"empty", QString(), QStringLiteral("Null"), QStringLiteral("NULL")},
                      LiteralCase{"blanks", QStringLiteral("   "), QStringLiteral("Null"), QStringLiteral("'   '")},
                      LiteralCase{"only_nul", nul3, QStringLiteral("Null"), QStringLiteral("''")},
                      LiteralCase{"zero", QStringLiteral("0"), QStringLiteral("'0'"), QStringLiteral("'0'")},
                      LiteralCase{"one_blank", QStringLiteral(" "), QStringLiteral("Null"), QStringLiteral("' '")},
                      LiteralCase{"nul_inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("'ab'"), QStringLiteral("'ab'")},
                      LiteralCase{"tabs_kept", QStringLiteral("\ta\t"), QStringLiteral("'\ta\t'"), QStringLiteral("'\ta\t'")},
                      LiteralCase{"only_apostrophes", QStringLiteral("''"), QStringLiteral("''''''"), QStringLiteral("''''''")}),
    tandrel::test::CaseName());

} // namespace
