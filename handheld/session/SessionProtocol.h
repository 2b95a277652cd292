#pragma once

// What the session manager (the device's end) and an endpoint (the
// desktop's end) say over the creator's socket: one JSON object a line.
//
//   device -> desktop   {"m":"hello","creator":C,"user":U}
//   desktop -> device   {"m":"welcome"} or {"m":"refused","text":T}
//   device -> desktop   {"m":"event","phase":P,"status":S,"name":N}
//   desktop -> device   {"m":"handled","requests":[...]} once the event's
//                       handlers have returned, with what they queued;
//                       {"m":"requests","requests":[...]} for what was
//                       queued between events
//
// A request is {"kind":"upload"|"download"|"install","path":P,"file":F,
// "creator":C,"conduit":D}: the path as the program passed it and the
// desktop file it names. The device performs the requests in order, each
// followed by its phase-3 event, and ends with phase 2 once none is left.
// Either end closing its socket ends the session.

#include <optional>
#include <QJsonObject>
#include <QString>

class QLocalSocket;

namespace tandrel::session::protocol {

inline constexpr const char* kHello = "hello";
inline constexpr const char* kWelcome = "welcome";
inline constexpr const char* kRefused = "refused";
inline constexpr const char* kEvent = "event";
inline constexpr const char* kHandled = "handled";
inline constexpr const char* kRequests = "requests";

inline constexpr const char* kUpload = "upload";
inline constexpr const char* kDownload = "download";
inline constexpr const char* kInstall = "install";

void Send(QLocalSocket& socket, const QJsonObject& message);

// The next whole message the socket holds; none while its line is not whole.
// A line that is no message, or longer than any message of ours, sets broken.
std::optional<QJsonObject> Take(QLocalSocket& socket, bool& broken);

QString Kind(const QJsonObject& message);

} // namespace tandrel::session::protocol
