#include "common/PromptService.h"

#include <gtest/gtest.h>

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
