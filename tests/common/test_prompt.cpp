#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tandrel;

namespace {

class Prompts : public ::testing::Test {
protected:
    void SetUp() override { service().clear(); }
    static PromptService& service() { return PromptService::instance(); }
};

TEST_F(Prompts, QueuedAnswersAreTakenInOrderAndEveryBoxIsRecorded) {
    service().queueAnswer(MsgResult::No);
    service().queueAnswer(MsgResult::Yes);
    EXPECT_EQ(MsgBox(QStringLiteral("First?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("One")), MsgResult::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Second?"), MsgButtons::YesNo), MsgResult::Yes);
    ASSERT_EQ(service().recorded().size(), 2);
    const PromptRecord& first = service().recorded().at(0);
    EXPECT_EQ(first.title, QStringLiteral("One"));
    EXPECT_EQ(first.text, QStringLiteral("First?"));
    EXPECT_EQ(first.icon, MsgIcon::Question);
    EXPECT_EQ(first.buttons, MsgButtons::YesNo);
    EXPECT_EQ(first.answer, QStringLiteral("No"));
    EXPECT_EQ(service().recorded().at(1).title, kProgramTitle);
}

// The one box of unexpected errors, whichever error was caught: the
// system's own errors give their number, any other 0.
TEST_F(Prompts, TheErrorBoxShowsTheCaughtErrorsNumberAndText) {
    ShowErrorBox(TandrelError(91, QStringLiteral("clsWorkRequest.Load"), QStringLiteral("Object variable not set")));
    ShowErrorBox(TandrelError(-2147221504, QStringLiteral("x.y"), QStringLiteral("Automation error")));
    ShowErrorBox(std::runtime_error("Ward 3 \xc3\xa9tage"));
    ShowErrorBox(42, QStringLiteral("given"));
    const QStringList expected = {QStringLiteral(" 91:  Object variable not set"),
                                  QStringLiteral("-2147221504:  Automation error"),
                                  QStringLiteral(" 0:  Ward 3 \u00e9tage"), QStringLiteral(" 42:  given")};
    ASSERT_EQ(service().recorded().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PromptRecord& shown = service().recorded().at(i);
        EXPECT_EQ(shown.text, expected.at(i));
        EXPECT_EQ(shown.title, QStringLiteral("ERROR IN APPLICATION"));
        EXPECT_EQ(shown.icon, MsgIcon::Critical);
        EXPECT_EQ(shown.buttons, MsgButtons::Ok);
    }
}

TEST_F(Prompts, AnEmptyQueueChoosesTheDefaultButton) {
    EXPECT_EQ(MsgBox(QStringLiteral("Leave?"), MsgButtons::YesNo, MsgIcon::None, kProgramTitle, MsgResult::No), MsgResult::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Leave?"), MsgButtons::YesNo), MsgResult::Yes);
    // A default that is not one of the box's buttons falls back to the first.
    EXPECT_EQ(MsgBox(QStringLiteral("Retry?"), MsgButtons::RetryCancel, MsgIcon::None, kProgramTitle, MsgResult::Yes), MsgResult::Retry);
}

TEST_F(Prompts, InputsTakeTheirOwnQueueAndNeverRecordAPassword) {
    service().queueInput(QStringLiteral("s3cret"));
    service().queueInput(std::nullopt);
    EXPECT_EQ(service().input(QStringLiteral("Password:"), QStringLiteral("Security"), {}, true), QStringLiteral("s3cret"));
    EXPECT_FALSE(service().input(QStringLiteral("Equipment id:")).has_value());
    EXPECT_EQ(service().input(QStringLiteral("Name:"), kProgramTitle, QStringLiteral("given")), QStringLiteral("given"));
    ASSERT_EQ(service().recorded().size(), 3);
    EXPECT_TRUE(service().recorded().at(0).password);
    EXPECT_EQ(service().recorded().at(0).answer, QStringLiteral("<hidden>"));
    EXPECT_EQ(service().recorded().at(1).answer, QStringLiteral("<cancel>"));
    EXPECT_EQ(service().recorded().at(2).answer, QStringLiteral("given"));
}

} // namespace
