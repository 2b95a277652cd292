#include "common/CallText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tandrel;

namespace {

using K = RoutineKind;

struct Translation {
    const char* name;
    QString text;
    K kind;
    QString expected;
};

class Translates : public ::testing::TestWithParam<Translation> {};

TEST_P(Translates, ToNamedNotation) {
    const Translation& c = GetParam();
    QString error;
    const auto call = ParseCallText(c.text, &error);
    ASSERT_TRUE(call) << error.toStdString();
    EXPECT_EQ(TranslateCall(*call, c.kind), c.expected);
}

// Every form of call text the program writes.
INSTANTIATE_TEST_SUITE_P(
    Forms, Translates,
    ::testing::Values(
        Translation{"exec_blank_each_side", QStringLiteral("exec sp_buildallpmsched @majorlocid = 'M1'"), K::NoResult,
                    QStringLiteral("CALL public.\"sp_buildallpmsched\"(\"majorlocid\" => 'M1')")},
        Translation{"execute_keyword", QStringLiteral("execute retEvent @eventid =812"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"retevent\"(\"eventid\" => '812')")},
        Translation{"keyword_any_case", QStringLiteral("EXEC retEvent @eventid =812"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"retevent\"(\"eventid\" => '812')")},
        Translation{"no_keyword", QStringLiteral("sp_WorkOrders_Count   @majorlocid='M1', @status='[O,R]'"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"sp_workorders_count\"(\"majorlocid\" => 'M1', \"status\" => '[O,R]')")},
        Translation{"no_parameters", QStringLiteral("exec retProblemCategoryList"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"retproblemcategorylist\"()")},
        Translation{"no_parameters_trailing_blank", QStringLiteral("exec retReportCategoryList "), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"retreportcategorylist\"()")},
        Translation{"bare_name", QStringLiteral("sp_GetSyncTableList"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"sp_getsynctablelist\"()")},
        Translation{"four_spacings", QStringLiteral("exec addRoomType  @RoomTypeID= 0, @Description ='Office', @LastUpdateDate=Null, @LastUpdateUser = Null"),
                    K::Rows,
                    QStringLiteral("SELECT * FROM public.\"addroomtype\"(\"roomtypeid\" => '0', \"description\" => 'Office', \"lastupdatedate\" => NULL, \"lastupdateuser\" => NULL)")},
        Translation{"two_blanks_before_equals", QStringLiteral("exec updPartOrder @partorderid = 42, @PONumber  = Null"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"updpartorder\"(\"partorderid\" => '42', \"ponumber\" => NULL)")},
        Translation{"three_blanks_after_name", QStringLiteral("exec retClassCodeFileList   @classcodeid ='C1', @filename =Null"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"retclasscodefilelist\"(\"classcodeid\" => 'C1', \"filename\" => NULL)")},
        Translation{"comma_without_blank", QStringLiteral("exec updWorkRequest @pm =1,@printed=0"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"updworkrequest\"(\"pm\" => '1', \"printed\" => '0')")},
        Translation{"comma_two_blanks", QStringLiteral("retQRTSetting  @majorlocid = 'M1',  @fieldname ='REQPHONE'"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"retqrtsetting\"(\"majorlocid\" => 'M1', \"fieldname\" => 'REQPHONE')")},
        Translation{"null_in_any_case", QStringLiteral("exec x @a =Null, @b =NULL, @c =null, @d = nULL"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"x\"(\"a\" => NULL, \"b\" => NULL, \"c\" => NULL, \"d\" => NULL)")},
        Translation{"bare_numbers_travel_quoted", QStringLiteral("exec addparts @qtyonhand = -3, @avgcost = 12.5, @appuserid= 7"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"addparts\"(\"qtyonhand\" => '-3', \"avgcost\" => '12.5', \"appuserid\" => '7')")},
        Translation{"money", QStringLiteral("exec addequipment @cost = $1234.5"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"addequipment\"(\"cost\" => '1234.5')")},
        Translation{"positional", QStringLiteral("exec updEventRecall '812'"), K::NoResult,
                    QStringLiteral("CALL public.\"updeventrecall\"('812')")},
        Translation{"positional_null", QStringLiteral("exec updEventRecall Null"), K::NoResult,
                    QStringLiteral("CALL public.\"updeventrecall\"(NULL)")},
        Translation{"positional_without_keyword", QStringLiteral("sp_eeTRversio 'TRequip'"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"sp_eetrversio\"('TRequip')")},
        Translation{"reserved_parameter_name", QStringLiteral("exec retPartList2 @sortorder=Null, @select='partno, description'"), K::Cursor,
                    QStringLiteral("{call public.\"retpartlist2\"(\"sortorder\" => NULL, \"select\" => 'partno, description')}")},
        Translation{"syntax_inside_quotes", QStringLiteral("exec x @d = 'a, @b = 1; drop table t --', @e = '<rec><qty>2</qty></rec>'"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"x\"(\"d\" => 'a, @b = 1; drop table t --', \"e\" => '<rec><qty>2</qty></rec>')")},
        Translation{"doubled_apostrophes_and_line_breaks", QStringLiteral("exec x @n = 'it''s\r\nfine', @e = ''"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"x\"(\"n\" => 'it''s\r\nfine', \"e\" => '')")},
        Translation{"backslash_is_plain", QStringLiteral("exec x @printername = '\\\\srv\\p1'"), K::Rows,
                    QStringLiteral("SELECT * FROM public.\"x\"(\"printername\" => '\\\\srv\\p1')")}),
    tandrel::test::CaseName());

struct Refusal {
    const char* name;
    QString text;
};

class Refuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refuses, BeforeAnythingIsSent) {
    QString error;
    EXPECT_FALSE(ParseCallText(GetParam().text, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Whatever is not a routine name followed by literals never reaches the server.
INSTANTIATE_TEST_SUITE_P(
    Texts, Refuses,
    ::testing::Values(Refusal{"second_statement", QStringLiteral("exec retSetting @settingtype = 'x'; drop table t")},
                      Refusal{"identifier_as_value", QStringLiteral("exec retSetting @settingtype = x")},
                      Refusal{"comment", QStringLiteral("exec retSetting @settingtype = 'x' --")},
                      Refusal{"national_literal", QStringLiteral("exec retSetting @settingtype = N'x'")},
                      Refusal{"unbalanced_quote", QStringLiteral("exec retSetting @settingtype = 'it's'")},
                      Refusal{"unclosed_quote", QStringLiteral("exec retSetting @settingtype = 'open")},
                      Refusal{"subquery", QStringLiteral("exec retSetting @settingtype = (select 1)")},
                      Refusal{"exponent", QStringLiteral("exec retSetting @settingtype = 1e5")},
                      Refusal{"trailing_point", QStringLiteral("exec retSetting @settingtype = 12.")},
                      Refusal{"duplicate_name", QStringLiteral("exec retSetting @settingtype = 'a', @SettingType = 'b'")},
                      Refusal{"trailing_comma", QStringLiteral("exec retSetting @settingtype = 'a',")},
                      Refusal{"positional_and_named", QStringLiteral("exec updEventRecall 'a', @x = 1")},
                      Refusal{"two_positional", QStringLiteral("exec updEventRecall 'a', 'b'")},
                      Refusal{"blank_before_comma", QStringLiteral("exec retSetting @settingtype = 'a' , @x = 1")},
                      Refusal{"tab_after_keyword", QStringLiteral("exec\tretSetting @settingtype = 'a'")},
                      Refusal{"keyword_only", QStringLiteral("exec")},
                      Refusal{"empty", QString()},
                      Refusal{"quoted_routine_name", QStringLiteral("exec \"retSetting\" @a = 'x'")},
                      Refusal{"schema_qualified", QStringLiteral("exec pg_catalog.pg_sleep @a = '1'")},
                      Refusal{"missing_value", QStringLiteral("exec retSetting @settingtype =")},
                      Refusal{"missing_equals", QStringLiteral("exec retSetting @settingtype 'a'")},
                      Refusal{"name_not_plain", QStringLiteral("exec retSetting @1x = 'a'")},
                      Refusal{"cast", QStringLiteral("exec retSetting @settingtype = 'a'::text")},
                      Refusal{"nul_in_literal", QStringLiteral("exec x @a = 'a") + QChar(0) + QStringLiteral("b'")}),
    tandrel::test::CaseName());

struct Mask {
    const char* name;
    QString text;
    QString logged;
};

class Masks : public ::testing::TestWithParam<Mask> {};

TEST_P(Masks, PasswordValues) { EXPECT_EQ(MaskPasswords(GetParam().text), GetParam().logged); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Masks,
    ::testing::Values(
        Mask{"quoted", QStringLiteral("exec updEmployee @employeeid = 'E7', @password = 'hunter2', @rate = 22.5"),
             QStringLiteral("exec updEmployee @employeeid = 'E7', @password = '********', @rate = 22.5")},
        Mask{"names_holding_the_word_in_any_case",
             QStringLiteral("addappuser @loginname='ALEE', @encryptedpassword='k9''Fz', @CallerPassword='adminpw', @x=1"),
             QStringLiteral("addappuser @loginname='ALEE', @encryptedpassword='********', @CallerPassword='********', @x=1")},
        Mask{"null_and_bare_values_masked_too", QStringLiteral("exec x @password=Null, @a = 1, @password2 = 12 , @b = 2"),
             QStringLiteral("exec x @password='********', @a = 1, @password2 = '********' , @b = 2")},
        Mask{"inside_a_literal_is_not_a_parameter", QStringLiteral("exec x @note = 'my @password = ''x''', @y = 'z'"),
             QStringLiteral("exec x @note = 'my @password = ''x''', @y = 'z'")},
        Mask{"unparseable_text_still_masked", QStringLiteral("exec x @password = 'open"),
             QStringLiteral("exec x @password = '********'")},
        Mask{"no_password", QStringLiteral("exec retSetting @settingtype = 'TR'"), QStringLiteral("exec retSetting @settingtype = 'TR'")}),
    tandrel::test::CaseName());

TEST(MaskPasswords, TheMaskDoesNotShowTheLength) {
    EXPECT_EQ(MaskPasswords(QStringLiteral("exec x @password = 'a'")), MaskPasswords(QStringLiteral("exec x @password = 'a much longer one'")));
}

} // namespace
