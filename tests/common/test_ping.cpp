#include "common/WinSock.h"

#include "common/TandrelError.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using tandrel::TandrelError;
using tandrel::WinSock::Ping;

namespace {

constexpr short kNoIcmp = -2;
constexpr short kNoAnswer = -3;

// Whether this machine lets the test open either kind of ICMP socket, found
// out apart from Ping so that a Ping which fails to open one cannot hide
// behind the skip.
bool icmpSocketAvailable() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

void skipWithoutIcmp() {
    if (!icmpSocketAvailable())
        GTEST_SKIP() << "no ICMP socket can be opened here: this user's group is outside "
                        "net.ipv4.ping_group_range and raw sockets need CAP_NET_RAW";
}

// Only this computer is ever pinged: the loopback by address, by name, and
// the empty name that stands for this computer.
class PingLoopback : public ::testing::TestWithParam<const char*> {};

TEST_P(PingLoopback, AnswersWithRoundTripTime) {
    skipWithoutIcmp();
    const short result = Ping(QString::fromLatin1(GetParam()), 2000);
    EXPECT_NE(result, kNoIcmp) << "Ping opened no socket although this machine allows one";
    EXPECT_GE(result, 0) << "host \"" << GetParam() << "\"";
}

INSTANTIATE_TEST_SUITE_P(ThisComputer, PingLoopback, ::testing::Values("127.0.0.1", "localhost", ""));

int openDescriptors() { return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).count()); }

TEST(Ping, LeavesNoSocketOpen) {
    skipWithoutIcmp();
    const int before = openDescriptors();
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(Ping(QStringLiteral("127.0.0.1"), 2000), 0);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(Ping, UnresolvableNameGivesNoAnswerWithoutWaitingForTheTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ping(QStringLiteral("no-such-host.invalid"), 3000), kNoAnswer);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
}

TEST(Ping, HostNameLimitIsSixtyFourCharacters) {
    const QString suffix = QStringLiteral(".invalid");
    const QString longest = QString(64 - suffix.size(), QLatin1Char('a')) + suffix;
    EXPECT_EQ(Ping(longest, 100), kNoAnswer);

    const QString tooLong = QLatin1Char('a') + longest;
    ASSERT_EQ(tooLong.size(), 65);
    try {
        Ping(tooLong, 100);
        FAIL() << "a 65-character name was accepted";
    } catch (const TandrelError& error) {
        EXPECT_EQ(error.number(), tandrel::kErrInvalidArgument);
        EXPECT_EQ(error.source(), QStringLiteral("WinSock.Ping"));
    }
}

} // namespace
