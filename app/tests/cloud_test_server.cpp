// The test peer: HTTP/1.1 with one request per connection ("Connection:
// close"), bodies by length or in chunks, multipart form parsing, and the
// service's routes over a small in-memory state.
#include "cloud_test_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace tamvoria::test {

namespace cloud_server_detail {

using Json = nlohmann::ordered_json;

// Unlisted codes fall back to the phrase "Status", so a scripted reply with an unusual code still
// gets a complete status line.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// A header parameter such as boundary= or name="...".
QByteArray parameter(const QByteArray& header, const QByteArray& name) {
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        // Matching at the start of the trimmed piece keeps a search for name from hitting
        // filename="x", which merely ends in the same word.
        if (piece.startsWith(name + '=')) {
            QByteArray value = piece.mid(name.size() + 1);
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    // A missing parameter and an empty one both come back as an empty array. A caller that must
    // tell them apart has to look at the header itself.
    return {};
}

// Walks from delimiter to delimiter. A part is kept when its header block is complete and another
// delimiter follows it; otherwise parsing stops and the parts found so far are returned.
std::vector<RecordedPart> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    std::vector<RecordedPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        // Both searches are checked together: when headersEnd is -1 the value of next means
        // nothing, so neither may be used before this test.
        if (headersEnd < 0 || next < 0)
            break;
        RecordedPart part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(parameter(value, "name"));
                // Tested apart from the value, so that a part sent with filename="" still counts
                // as having a file name, an empty one.
                if (value.contains("filename="))
                    part.fileName = QString::fromUtf8(parameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = QString::fromUtf8(value);
            }
        }
        // The body starts after the four bytes of the blank line and stops before the CRLF that
        // belongs to the next delimiter. With headersEnd 50 and next 60 it is the 6 bytes from 54
        // to 59.
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        // Steps over the CRLF so that pos stands on the delimiter itself, as the top of the loop
        // expects.
        pos = next + 2;
    }
    return parts;
}

// The body of a chunked request, or none while it is incomplete.
std::optional<QByteArray> dechunk(const QByteArray& data) {
    QByteArray out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype lineEnd = data.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        // The size is hexadecimal, and whatever follows a semicolon on that line is dropped:
        // "1a;x=y" gives 26.
        const qsizetype size = data.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        pos = lineEnd + 2;
        // The zero chunk ends the body, but the line after it must have arrived too. For
        // "0\r\n\r\n" pos is 3 here and the closing CRLF is found there.
        if (size == 0)
            return data.indexOf("\r\n", pos) >= 0 ? std::optional(out) : std::nullopt;
        // The two extra bytes are the CRLF behind the chunk's data. For "4\r\nWiki\r\n" pos is 3,
        // so 9 bytes are needed, and the next size line is read from 9.
        if (data.size() < pos + size + 2)
            return std::nullopt;
        out += data.mid(pos, size);
        pos += size + 2;
    }
}

// The listing entry carries metadata without the content; the size is taken from the stored bytes,
// so it cannot drift from what a download returns.
Json backupJson(const CloudTestServer::StoredBackup& b) {
    return Json{{"id", b.id.toStdString()},
                {"size_bytes", b.bytes.size()},
                {"schema_version", b.schemaVersion},
                {"checksum", b.checksum.toStdString()},
                {"created_at", b.createdAt.toStdString()}};
}

} // namespace cloud_server_detail

using cloud_server_detail::Json;

// Lowering the name here matches the lower-case keys that onData stores, which makes the lookup
// case-insensitive.
std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const {
    const auto it = headers.find(name.toLower());
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

QStringList RecordedRequest::partNames() const {
    QStringList names;
    for (const auto& p : parts)
        names << p.name;
    return names;
}

// With repeated names the first part wins. The pointer leads into this request's own parts, so it
// is valid only while the request lives and its parts stay unchanged.
const RecordedPart* RecordedRequest::part(const QString& name) const {
    for (const auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

ScriptedReply ScriptedReply::json(const Json& body, int status) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

CloudTestServer::CloudTestServer() : _server(std::make_unique<QTcpServer>()) {
    QObject::connect(_server.get(), &QTcpServer::newConnection, _server.get(), [this] { onConnection(); });
    // Port 0 lets the system pick a free port, which is known only once listening has begun; that
    // is why it is read afterwards. A failure here ends the whole test process.
    if (!_server->listen(QHostAddress::LocalHost, 0))
        qFatal("The cloud test server cannot listen: %s", qPrintable(_server->errorString()));
    _port = _server->serverPort();
}

CloudTestServer::~CloudTestServer() {
    // The server first: its sockets, deleted with it, say they disconnected and
    // are taken out of the buffers, which must still be there.
    _server.reset();
}

QString CloudTestServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_port);
}

// The port number is kept, so baseUrl() still gives the old address and a test can use it to meet
// a refused connection.
void CloudTestServer::stop() {
    _server->close();
}

// The key is the exact method and path as sent, including a query string if there is one.
// Scripting the same pair again replaces the earlier handler.
void CloudTestServer::script(const QByteArray& method, const QString& path, Handler handler) {
    _scripts[{method, path}] = std::move(handler);
}

void CloudTestServer::script(const QByteArray& method, const QString& path, ScriptedReply reply) {
    // The reply is captured by value and returned afresh for each matching request, so it serves
    // repeated calls.
    script(method, path, [reply](const RecordedRequest&) { return reply; });
}

std::vector<RecordedRequest> CloudTestServer::requestsTo(const QByteArray& method,
                                                         const QString& path) const {
    std::vector<RecordedRequest> out;
    // Compared with the path as it was sent, so an id with escaped characters must be given here
    // in its escaped form. The result holds copies, which survive clearRequests().
    for (const auto& r : _requests)
        if (r.method == method && r.path == QStringLiteral("/api/v1") + path)
            out.push_back(r);
    return out;
}

void CloudTestServer::addBackup(const QString& id, const QByteArray& bytes, const QString& createdAt) {
    StoredBackup b{
        .id = id,
        .bytes = bytes,
        .checksum = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        .schemaVersion = 22,
        .createdAt =
            createdAt.isEmpty() ? QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) : createdAt};
    // Going in at the front is what makes a backup the newest. The given createdAt is not used for
    // ordering, so tests must add older backups first.
    backups.insert(backups.begin(), b);
}

void CloudTestServer::onConnection() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
        // The buffer goes with the connection, so a later socket at the same address cannot
        // inherit old bytes. Deletion is deferred because this runs inside the socket's own
        // signal.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            _buffers.erase(socket);
            socket->deleteLater();
        });
    }
}

void CloudTestServer::onData(QTcpSocket* socket) {
    // A request may arrive in several pieces. Each call parses the gathered bytes from the start
    // and returns with the buffer untouched until headers and body are complete.
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = QString::fromLatin1(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped. When a header is repeated, the last
        // value replaces the earlier ones.
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const QByteArray rest = buffer.mid(headerEnd + 4);
    if (request.header("transfer-encoding").value_or(QByteArray()).toLower() == "chunked") {
        const auto body = cloud_server_detail::dechunk(rest);
        if (!body)
            return;
        request.body = *body;
    } else {
        // Without a Content-Length the body counts as empty, so a plain GET is complete as soon as
        // its headers are.
        const qsizetype length = request.header("content-length").value_or("0").toLongLong();
        if (rest.size() < length)
            return;
        request.body = rest.left(length);
    }
    // Must come before respond(): an immediate abort there signals the disconnect, which erases
    // this map entry and leaves the reference dangling. Bytes beyond the request's body are
    // dropped.
    buffer.clear();
    const QByteArray contentType = request.header("content-type").value_or(QByteArray());
    if (contentType.startsWith("multipart/"))
        request.parts = cloud_server_detail::parseMultipart(
            request.body, cloud_server_detail::parameter(contentType, "boundary"));
    // Recorded before it is answered, so a scripted handler already finds the current request in
    // requests().
    _requests.push_back(request);
    respond(socket, request);
}

void CloudTestServer::respond(QTcpSocket* socket, const RecordedRequest& request) {
    // The answer is worked out at once even when the reply is delayed, so an upload or a deletion
    // takes effect before the client hears of it.
    const ScriptedReply reply = answer(request);
    QPointer<QTcpSocket> target(socket);
    // Captures the shared counter rather than the server object; the guarded pointer covers a
    // socket that is gone by the time a delayed reply is due.
    const auto send = [target, reply, sent = _bodyBytesSent] {
        if (!target)
            return;
        if (reply.closeWithoutAnswer) {
            target->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                         cloud_server_detail::reason(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& [name, value] : reply.extraHeaders)
            out += name + ": " + value + "\r\n";
        if (reply.chunked)
            out += "Transfer-Encoding: chunked\r\n";
        else if (reply.announceLength)
            out += "Content-Length: " + QByteArray::number(reply.body.size() * reply.bodyRepeats) + "\r\n";
        out += "Connection: close\r\n\r\n";
        // An empty body is not framed, because its chunk would have size 0 and so end the message
        // by itself. A body of 26 bytes is framed with the size line "1a".
        const QByteArray piece = reply.chunked && !reply.body.isEmpty()
                                     ? QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n"
                                     : reply.body;
        const QByteArray ending = reply.chunked ? QByteArray("0\r\n\r\n") : QByteArray();
        if (reply.bodyRepeats == 1) {
            target->write(out + piece + ending);
            // Closes only after the pending bytes have been written, so the answer is not cut
            // short.
            target->disconnectFromHost();
            return;
        }
        // Repeated bodies go out as the peer drains them, a few at a time.
        target->write(out);
        // Shared because the lambda below is copied into the signal connection; the copy and the
        // direct call must count down the same number.
        auto left = std::make_shared<qint64>(reply.bodyRepeats);
        const auto more = [target, piece, ending, left, sent, body = reply.body.size()] {
            // Also stops the signals that still arrive while the socket is closing after the last
            // piece.
            if (!target || target->state() != QAbstractSocket::ConnectedState)
                return;
            // Tops up the unsent data to about 4 MiB and then waits for the next bytesWritten.
            // With pieces of 1 MiB roughly four are queued at first, and a peer that stops reading
            // halts the loop. The counter grows by the body alone, without chunk framing.
            while (*left > 0 && target->bytesToWrite() < 4 * 1024 * 1024) {
                target->write(piece);
                *sent += body;
                if (--*left == 0)
                    target->write(ending);
            }
            if (*left == 0)
                target->disconnectFromHost();
        };
        QObject::connect(target.data(), &QTcpSocket::bytesWritten, target.data(), more);
        more();
    };
    // With the socket as its context, the timer does nothing once the socket has been deleted.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

ScriptedReply CloudTestServer::answer(const RecordedRequest& request) {
    const QString prefix = QStringLiteral("/api/v1");
    const QString route = request.path.startsWith(prefix) ? request.path.mid(prefix.size()) : request.path;
    // Scripts come before the token checks and the routes, so a scripted route needs no valid
    // token and leaves the stored state alone unless its handler changes it.
    if (const auto it = _scripts.find({request.method, route}); it != _scripts.end())
        return it->second(request);

    const auto bearer = request.header("authorization");
    // The tokens are read for each request, so a test can change one midway to make it expire. A
    // missing header equals neither token.
    const bool account = bearer == "Bearer " + accountToken.toUtf8();
    const bool viewer = bearer == "Bearer " + viewerToken.toUtf8();
    const ScriptedReply unauthorized = ScriptedReply::json(Json{{"detail", "Invalid or expired token"}}, 401);
    const ScriptedReply notFound = ScriptedReply::json(Json{{"detail", "Backup not found"}}, 404);
    const auto idAfter = [&](const QString& base) {
        // Ids are compared decoded: "/backups/a%2Fb" looks for "a/b".
        return QUrl::fromPercentEncoding(route.mid(base.size()).toLatin1());
    };
    const auto find = [&](const QString& id) {
        return std::find_if(backups.begin(), backups.end(),
                            [&](const StoredBackup& b) { return b.id == id; });
    };
    const auto octets = [](const QByteArray& bytes) {
        ScriptedReply r;
        r.body = bytes;
        r.contentType = "application/octet-stream";
        return r;
    };

    if (request.method == "POST" && route == QStringLiteral("/sync/push")) {
        if (!account)
            return unauthorized;
        bool withSummary = false;
        // The summary and the file are independent: either may come alone, and snapshot_saved
        // tells whether a summary was among the parts.
        if (const RecordedPart* summary = request.part(QStringLiteral("summary_json"))) {
            summaries.push_back(Json::parse(summary->body.toStdString()));
            withSummary = true;
        }
        const RecordedPart* file = request.part(QStringLiteral("backup_file"));
        if (!file)
            return ScriptedReply::json(Json{{"snapshot_saved", withSummary}});
        // The checksum is stored as the client sent it, not computed as in addBackup(), so a test
        // can compare it with the bytes.
        StoredBackup b{.id = QStringLiteral("bk-%1").arg(_nextBackup++),
                       .bytes = file->body,
                       .checksum = QString::fromUtf8(request.part(QStringLiteral("checksum"))->body),
                       .schemaVersion = request.part(QStringLiteral("schema_version"))->body.toLongLong(),
                       .createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)};
        backups.insert(backups.begin(), b);
        return ScriptedReply::json(Json{{"backup_id", b.id.toStdString()}, {"snapshot_saved", withSummary}});
    }
    if (request.method == "GET" && route == QStringLiteral("/backups/")) {
        if (!account)
            return unauthorized;
        Json list = Json::array();
        for (const auto& b : backups)
            list.push_back(cloud_server_detail::backupJson(b));
        return ScriptedReply::json(Json{{"backups", list}});
    }
    // Must stand before the general "/backups/" branch, which would otherwise take "key" for a
    // backup id.
    if (request.method == "GET" && route == QStringLiteral("/backups/key"))
        return account ? ScriptedReply::json(Json{{"key", accountKey.toStdString()}}) : unauthorized;
    if (route.startsWith(QStringLiteral("/backups/")) &&
        (request.method == "GET" || request.method == "DELETE")) {
        if (!account)
            return unauthorized;
        const auto it = find(idAfter(QStringLiteral("/backups/")));
        if (it == backups.end())
            return notFound;
        if (request.method == "GET")
            return octets(it->bytes);
        // Deleting the same id a second time therefore gives 404.
        backups.erase(it);
        return ScriptedReply::json(Json::object());
    }
    if (request.method == "POST" && route == QStringLiteral("/web/dashboard-link"))
        return account ? ScriptedReply::json(Json{{"url", "https://dash.tamvoria.test/d/6b1f"}})
                       : unauthorized;
    if (request.method == "POST" && route == QStringLiteral("/viewer/pairing-code"))
        return account ? ScriptedReply::json(Json{{"code", pairingCode.toStdString()}}) : unauthorized;
    if (request.method == "POST" && route == QStringLiteral("/viewer/pair")) {
        // Parsing without exceptions turns malformed JSON into a value that is not an object, so
        // it gets the same 400 as a wrong code. No token is asked for here, since the pairing code
        // is what earns one.
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || body.value("code", std::string()) != pairingCode.toStdString())
            return ScriptedReply::json(Json{{"detail", "رمز الربط غير صالح أو منتهي"}}, 400);
        Json answer{{"viewer_token", viewerToken.toStdString()}};
        // Without a shop name the field is left out entirely rather than sent empty.
        if (shopName)
            answer["device_name"] = shopName->toStdString();
        return ScriptedReply::json(answer);
    }
    if (request.method == "GET" && route == QStringLiteral("/viewer/latest")) {
        if (!viewer)
            return unauthorized;
        // Having no backup yet is a normal 200 with a null backup, not an error.
        if (backups.empty())
            return ScriptedReply::json(Json{{"backup", nullptr}});
        return ScriptedReply::json(Json{{"backup",
                                         {{"id", backups.front().id.toStdString()},
                                          {"created_at", backups.front().createdAt.toStdString()}}}});
    }
    if (request.method == "GET" && route == QStringLiteral("/viewer/key"))
        return viewer ? ScriptedReply::json(Json{{"key", viewerKey.value_or(accountKey).toStdString()}})
                      : unauthorized;
    if (request.method == "GET" && route.startsWith(QStringLiteral("/viewer/backups/"))) {
        if (!viewer)
            return unauthorized;
        const auto it = find(idAfter(QStringLiteral("/viewer/backups/")));
        return it == backups.end() ? notFound : octets(it->bytes);
    }
    // Also reached by a known route with an unsupported method, which gets 404 as well.
    return ScriptedReply::json(Json{{"detail", "Not Found"}}, 404);
}

} // namespace tamvoria::test
