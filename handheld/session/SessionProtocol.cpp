#include "SessionProtocol.h"

#include <QJsonDocument>
#include <QLocalSocket>

namespace tandrel::session::protocol {

namespace {

// The longest message is a list of requests, each a few paths long.
constexpr qint64 kMostLineBytes = 16 * 1024 * 1024;

} // namespace

void Send(QLocalSocket& socket, const QJsonObject& message) {
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
}

std::optional<QJsonObject> Take(QLocalSocket& socket, bool& broken) {
    if (!socket.canReadLine()) {
        if (socket.bytesAvailable() > kMostLineBytes)
            broken = true;
        return std::nullopt;
    }
    const QByteArray line = socket.readLine(kMostLineBytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        broken = true;
        return std::nullopt;
    }
    return document.object();
}

QString Kind(const QJsonObject& message) { return message.value(QLatin1String("m")).toString(); }

} // namespace tandrel::session::protocol
