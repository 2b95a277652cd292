#pragma once

#include <QString>

namespace tandrel::WinSock {

// Sends one ICMP echo request to a host and waits for the answer:
// the round-trip time in milliseconds (0 or more) when the host answered,
// -2 when no ICMP socket could be opened, -3 when no answer came within the
// time-out or the name did not resolve. A host name longer than 64 characters
// raises TandrelError with the invalid-argument number.
short Ping(const QString& host, short timeoutMs);

} // namespace tandrel::WinSock
