#include "WinSock.h"

#include "TandrelError.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>

namespace tandrel::WinSock {

namespace {

constexpr qsizetype kMaxHostName = 64;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kDataSize = 32;
constexpr unsigned char kDataByte = 'A';
constexpr int kTimeToLive = 255;
constexpr short kNoIcmp = -2;
constexpr short kNoAnswer = -3;

using Clock = std::chrono::steady_clock;
using Packet = std::array<unsigned char, kHeaderSize + kDataSize>;

std::optional<in_addr> resolve(const QString& host) {
    // "This computer": the loopback always reaches it, whatever addresses
    // the machine's own name happens to resolve to.
    if (host.isEmpty()) {
        in_addr local{};
        local.s_addr = htonl(INADDR_LOOPBACK);
        return local;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

std::uint16_t checksum(const unsigned char* bytes, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (size % 2)
        sum += static_cast<std::uint32_t>(bytes[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t read16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

void write16(unsigned char* bytes, std::uint16_t value) {
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value & 0xff);
}

class IcmpSocket {
public:
    IcmpSocket() {
        // The unprivileged kind needs the user's group in
        // net.ipv4.ping_group_range; the raw kind needs CAP_NET_RAW.
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd_ < 0) {
            fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            raw_ = fd_ >= 0;
        }
    }
    ~IcmpSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    short echo(in_addr destination, int timeoutMs) {
        ::setsockopt(fd_, IPPROTO_IP, IP_TTL, &kTimeToLive, sizeof kTimeToLive);

        static std::atomic<std::uint16_t> nextSequence{1};
        sequence_ = nextSequence++;
        // The kernel puts its own identifier on a datagram socket's requests and
        // passes that socket only its own replies; a raw socket sees every ICMP
        // message of the machine, so its requests need an identifier to match.
        identifier_ = raw_ ? static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(0x10000)) : 0;

        Packet request{};
        request[0] = ICMP_ECHO;
        write16(&request[4], identifier_);
        write16(&request[6], sequence_);
        std::fill(request.begin() + kHeaderSize, request.end(), kDataByte);
        write16(&request[2], checksum(request.data(), request.size()));

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = destination;
        const Clock::time_point start = Clock::now();
        if (::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) !=
            static_cast<ssize_t>(request.size()))
            return kNoAnswer;

        const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd waiting{fd_, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return kNoAnswer;

            std::array<unsigned char, 2048> buffer{};
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t received = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                                reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (received < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                    continue;
                // An error the kernel reports for our request (unreachable, TTL
                // exceeded) ends the wait as a missing answer does.
                return kNoAnswer;
            }
            switch (classify(buffer.data(), static_cast<std::size_t>(received), from, destination)) {
            case Reply::Ours: {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
                return static_cast<short>(std::min<std::chrono::milliseconds::rep>(elapsed.count(), SHRT_MAX));
            }
            case Reply::ErrorForOurs: return kNoAnswer;
            case Reply::Other: break;
            }
        }
    }

private:
    enum class Reply { Ours, ErrorForOurs, Other };

    Reply classify(const unsigned char* bytes, std::size_t size, const sockaddr_in& from, in_addr destination) const {
        // A raw socket delivers the IP header in front of the ICMP message.
        if (raw_) {
            if (size < 20)
                return Reply::Other;
            const std::size_t ipHeader = static_cast<std::size_t>(bytes[0] & 0x0f) * 4;
            if (size < ipHeader + kHeaderSize)
                return Reply::Other;
            bytes += ipHeader;
            size -= ipHeader;
        }
        if (size < kHeaderSize)
            return Reply::Other;

        if (bytes[0] == ICMP_ECHOREPLY) {
            if (from.sin_addr.s_addr != destination.s_addr || bytes[1] != 0 || !matches(bytes))
                return Reply::Other;
            if (size < kHeaderSize + kDataSize ||
                !std::all_of(bytes + kHeaderSize, bytes + kHeaderSize + kDataSize,
                             [](unsigned char b) { return b == kDataByte; }))
                return Reply::Other;
            return Reply::Ours;
        }
        // An error message quotes the IP header and the first eight bytes of
        // the request it is about; a router on the way may send it, so its
        // source is not checked.
        if (raw_ && (bytes[0] == ICMP_DEST_UNREACH || bytes[0] == ICMP_TIME_EXCEEDED) && size >= kHeaderSize + 20) {
            const unsigned char* quoted = bytes + kHeaderSize;
            const std::size_t quotedHeader = static_cast<std::size_t>(quoted[0] & 0x0f) * 4;
            if (size < kHeaderSize + quotedHeader + kHeaderSize)
                return Reply::Other;
            const unsigned char* original = quoted + quotedHeader;
            if (original[0] == ICMP_ECHO && matches(original) && std::memcmp(quoted + 16, &destination, 4) == 0)
                return Reply::ErrorForOurs;
        }
        return Reply::Other;
    }

    bool matches(const unsigned char* header) const {
        return (!raw_ || read16(header + 4) == identifier_) && read16(header + 6) == sequence_;
    }

    int fd_ = -1;
    bool raw_ = false;
    std::uint16_t identifier_ = 0;
    std::uint16_t sequence_ = 0;
};

} // namespace

short Ping(const QString& host, short timeoutMs) {
    if (host.size() > kMaxHostName)
        throw TandrelError(kErrInvalidArgument, QStringLiteral("WinSock.Ping"),
                           QStringLiteral("Invalid procedure call or argument"));
    // Without an address nothing is sent: an echo to 0.0.0.0 reaches this
    // machine on Linux and would count a wrong name as reachable.
    const std::optional<in_addr> destination = resolve(host);
    if (!destination)
        return kNoAnswer;
    IcmpSocket socket;
    if (!socket.isOpen())
        return kNoIcmp;
    return socket.echo(*destination, std::max<int>(timeoutMs, 0));
}

} // namespace tandrel::WinSock
