#include "common/modFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tandrel;
using tandrel::test::CaseName;

namespace {

struct FormatCase {
    std::string name;
    QString value;
    QString format;
    QString shown;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatValueTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueTest, ShowsTheValueAsThePatternAsks) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.value, c.format).toStdString(), c.shown.toStdString())
        << "value \"" << c.value.toStdString() << "\" format \"" << c.format.toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    NamedFormats, FormatValueTest,
    ::testing::Values(FormatCase{"currency_groups_and_pads", "1234.5", "Currency", "$1,234.50"},
                      FormatCase{"currency_negative_in_parentheses", "-1234.5", "Currency", "($1,234.50)"},
                      FormatCase{"currency_zero", "0", "Currency", "$0.00"},
                      FormatCase{"currency_name_in_any_case", "7", "CURRENCY", "$7.00"},
                      FormatCase{"currency_rounds_half_up_as_written", "2.675", "Currency", "$2.68"},
                      FormatCase{"currency_carry_reaches_a_new_group", "999.995", "Currency", "$1,000.00"},
                      FormatCase{"currency_reads_grid_numbers", "($12.30)", "Currency", "($12.30)"},
                      FormatCase{"currency_millions", "1234567.891", "Currency", "$1,234,567.89"},
                      FormatCase{"standard", "-1234.5", "Standard", "-1,234.50"},
                      FormatCase{"percent", "0.125", "Percent", "12.50%"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    NumberPatterns, FormatValueTest,
    ::testing::Values(FormatCase{"parts_grid_amount", "1234.5", "($###,###,###.00)", "($1,234.50)"},
                      FormatCase{"parts_grid_zero_keeps_only_the_point", "0", "($###,###,###.00)", "($.00)"},
                      FormatCase{"parts_grid_below_one", "0.5", "($###,###,###.00)", "($.50)"},
                      FormatCase{"parts_grid_negative_gets_a_leading_minus", "-1234.5", "($###,###,###.00)",
                                 "-($1,234.50)"},
                      FormatCase{"hours_with_a_tenth", "7.5", "##.#", "7.5"},
                      FormatCase{"hours_whole_keep_the_point", "8", "##.#", "8."},
                      FormatCase{"hours_zero_is_the_point_alone", "0", "##.#", "."},
                      FormatCase{"hours_more_digits_than_places", "1234.56", "##.#", "1234.6"},
                      FormatCase{"hash_zero_is_empty", "0", "#", ""}, FormatCase{"hash_rounds", "6.5", "#", "7"},
                      FormatCase{"zeros_pad_whole_and_fraction", "5", "####0.00", "5.00"},
                      FormatCase{"zeros_below_one", "0.456", "####0.00", "0.46"},
                      FormatCase{"zeros_no_grouping_without_commas", "123456.7", "####0.00", "123456.70"},
                      FormatCase{"zeros_negative", "-3.14159", "####0.00", "-3.14"},
                      FormatCase{"literal_blanks_kept", "5", "$  0.00", "$  5.00"},
                      FormatCase{"leading_zero_places", "7", "000", "007"},
                      FormatCase{"quoted_and_escaped_literals", "3", "0\" pcs\"\\!", "3 pcs!"},
                      FormatCase{"trailing_comma_divides_by_a_thousand", "1234567", "#,##0,", "1,235"},
                      FormatCase{"negative_section_without_sign", "-2", "0.0;[0.0]", "[2.0]"},
                      FormatCase{"zero_section", "0", "0.0;-0.0;\"none\"", "none"},
                      FormatCase{"empty_negative_section_takes_the_first", "-2", "0.0;;x", "-2.0"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    DatePatterns, FormatValueTest,
    ::testing::Values(FormatCase{"iso_date_to_us", "2026-03-04", "mm/dd/yyyy", "03/04/2026"},
                      FormatCase{"us_date_padded", "3/4/2026", "mm/dd/yyyy", "03/04/2026"},
                      FormatCase{"date_with_time_drops_it", "2026-12-31 23:59:58", "mm/dd/yyyy", "12/31/2026"},
                      FormatCase{"short_date", "2026-03-04", "Short Date", "3/4/2026"},
                      FormatCase{"names_and_minutes", "2026-03-04 14:05:09", "dddd mmm d, yy h:mm:ss AM/PM",
                                 "Wednesday Mar 4, 26 2:05:09 PM"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(LeftAlone, FormatValueTest,
                         ::testing::Values(FormatCase{"text_under_a_number_pattern", "n/a", "Currency", "n/a"},
                                           FormatCase{"number_under_a_date_pattern", "1234", "mm/dd/yyyy", "1234"},
                                           FormatCase{"date_under_a_number_pattern", "03/04/2026", "##.#",
                                                      "03/04/2026"},
                                           FormatCase{"empty_value", "", "Currency", ""},
                                           FormatCase{"empty_format", "1234.5", "", "1234.5"}),
                         CaseName());

// The lists' two forms, from every form the database and the program write.
INSTANTIATE_TEST_SUITE_P(
    SystemForms, FormatValueTest,
    ::testing::Values(
        FormatCase{"timestamp_afternoon", "2024-03-14 13:05:00", "mm/dd/yyyy hh:mm AM/PM", "03/14/2024 01:05 PM"},
        FormatCase{"timestamp_after_midnight", "2024-03-14 00:30:00", "mm/dd/yyyy hh:mm AM/PM", "03/14/2024 12:30 AM"},
        FormatCase{"timestamp_noon", "2024-03-14 12:00:00", "mm/dd/yyyy hh:mm AM/PM", "03/14/2024 12:00 PM"},
        FormatCase{"timestamp_with_decimals", "2024-03-14 09:00:59.999999", "mm/dd/yyyy hh:mm AM/PM",
                   "03/14/2024 09:00 AM"},
        FormatCase{"us_form_with_the_half_of_the_day", "3/4/2026 7:40 PM", "mm/dd/yyyy hh:mm AM/PM",
                   "03/04/2026 07:40 PM"},
        FormatCase{"us_form_on_the_clock", "12/14/2026 19:40:00", "mm/dd/yyyy hh:mm AM/PM", "12/14/2026 07:40 PM"},
        FormatCase{"date_alone_is_midnight", "2024-03-14", "mm/dd/yyyy hh:mm AM/PM", "03/14/2024 12:00 AM"},
        FormatCase{"blanks_around", " 2024-03-14 ", "mm/dd/yyyy", "03/14/2024"},
        FormatCase{"leap_day", "2024-02-29", "mm/dd/yyyy", "02/29/2024"},
        FormatCase{"no_such_day", "2023-02-29", "mm/dd/yyyy", "2023-02-29"},
        FormatCase{"no_such_month", "13/45/2020", "mm/dd/yyyy", "13/45/2020"},
        FormatCase{"no_such_hour", "2024-03-14 24:10:00", "mm/dd/yyyy hh:mm AM/PM", "2024-03-14 24:10:00"},
        FormatCase{"thirteen_pm", "3/4/2026 13:40 PM", "mm/dd/yyyy hh:mm AM/PM", "3/4/2026 13:40 PM"},
        FormatCase{"text_after_the_date", "2024-03-14x", "mm/dd/yyyy", "2024-03-14x"}),
    CaseName());

} // namespace
