#include "core/services/http_exchange.h"

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace tamvoria {

namespace http_exchange_detail {

// The most of an answer that waits in the socket to be read: when it is full
// the socket stops taking bytes from the system, so a peer that sends faster
// than the answer is read is held back by TCP itself.
constexpr qint64 kReadBufferBytes = 1024LL * 1024;
// The most of the request queued in the socket at once, so that a large body
// goes out as the connection takes it instead of being copied in whole.
constexpr qint64 kWriteWindowBytes = 256LL * 1024;
constexpr qsizetype kWriteSliceBytes = 64 * 1024;

// The proxy the application's settings name for the URL (none: straight to
// the host), used the way a socket can: directly, over SOCKS or as an HTTP
// tunnel. None of them fits: no proxy at all.
std::optional<QNetworkProxy> proxyFor(const QUrl& url) {
    for (const QNetworkProxy& proxy : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return QNetworkProxy(QNetworkProxy::NoProxy);
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        case QNetworkProxy::HttpProxy:
            if (proxy.capabilities() & QNetworkProxy::TunnelingCapability)
                return proxy;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

QByteArray hostHeader(const QUrl& url, int defaultPort) {
    QByteArray host = QUrl::toAce(url.host());
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace http_exchange_detail

HttpExchange::HttpExchange(HttpRequestOut request, Handlers handlers, QObject* parent)
    : QObject(parent), _request(std::move(request)), _handlers(std::move(handlers)) {
    _reader.onHead = [this](const HttpAnswerHead& head) { return !_handlers.head || _handlers.head(head); };
    _reader.onBody = [this](QByteArrayView bytes) { return !_handlers.body || _handlers.body(bytes); };
    // Started from the event loop, so that an end at once still comes after
    // the caller has connected everything it needs.
    QTimer::singleShot(0, this, [this] { start(); });
}

HttpExchange::~HttpExchange() {
    if (_socket) {
        // A socket going away says it disconnected: nobody here listens any more.
        _socket->disconnect(this);
        _socket->abort();
    }
}

void HttpExchange::cancel() {
    _ended = true;
    if (_socket)
        _socket->abort();
    deleteLater();
}

void HttpExchange::start() {
    if (_ended)
        return;
    const QUrl& url = _request.url;
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QStringLiteral("https");
    if ((!tls && scheme != QStringLiteral("http")) || url.host().isEmpty() ||
        (tls && !QSslSocket::supportsSsl())) {
        finish(End::Client);
        return;
    }
    const std::optional<QNetworkProxy> proxy = http_exchange_detail::proxyFor(url);
    if (!proxy) {
        finish(End::Connection);
        return;
    }
    if (tls) {
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket->setSslConfiguration(config);
        connect(socket.get(), &QSslSocket::encrypted, this, [this] { sendHead(); });
        _socket = std::move(socket);
    } else {
        _socket = std::make_unique<QTcpSocket>();
        connect(_socket.get(), &QTcpSocket::connected, this, [this] { sendHead(); });
    }
    _socket->setProxy(*proxy);
    _socket->setReadBufferSize(http_exchange_detail::kReadBufferBytes);
    connect(_socket.get(), &QTcpSocket::readyRead, this, [this] { readAvailable(); });
    connect(_socket.get(), &QTcpSocket::bytesWritten, this, [this] { sendMore(); });
    connect(_socket.get(), &QTcpSocket::disconnected, this, [this] { closed(); });
    connect(_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A peer that closes after an answer that runs to the close has
        // answered; anything else below HTTP leaves no answer to trust.
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else
            finish(End::Connection);
    });
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(_socket.get())->connectToHostEncrypted(url.host(), port);
    else
        _socket->connectToHost(url.host(), port);
}

void HttpExchange::sendHead() {
    if (_ended)
        return;
    const QUrl& url = _request.url;
    const bool tls = url.scheme().toLower() == QStringLiteral("https");
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray head = _request.verb + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + http_exchange_detail::hostHeader(url, tls ? 443 : 80) + "\r\n";
    for (const auto& [name, value] : _request.headers)
        head += name + ": " + value + "\r\n";
    if (_request.body) {
        qint64 length = 0;
        for (const QByteArray& piece : *_request.body)
            length += piece.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    _outgoing.push_back(std::move(head));
    if (_request.body)
        for (QByteArray& piece : *_request.body)
            _outgoing.push_back(std::move(piece));
    _request.body.reset();
    sendMore();
}

void HttpExchange::sendMore() {
    while (!_ended && _piece < _outgoing.size() &&
           _socket->bytesToWrite() < http_exchange_detail::kWriteWindowBytes) {
        const QByteArray& piece = _outgoing[_piece];
        const qsizetype slice = std::min(http_exchange_detail::kWriteSliceBytes, piece.size() - _offset);
        if (slice > 0 && _socket->write(piece.constData() + _offset, slice) != slice) {
            finish(End::Connection);
            return;
        }
        _offset += slice;
        if (_offset >= piece.size()) {
            // What went out is let go at once: a backup upload is not held twice.
            _outgoing[_piece] = QByteArray();
            ++_piece;
            _offset = 0;
        }
    }
}

void HttpExchange::readAvailable() {
    while (!_ended && _socket->bytesAvailable() > 0) {
        const QByteArray bytes = _socket->read(http_exchange_detail::kReadBufferBytes);
        if (bytes.isEmpty())
            break;
        switch (_reader.feed(bytes)) {
        case HttpAnswerReader::State::Reading:
            break;
        case HttpAnswerReader::State::Done:
            finish(End::Whole);
            return;
        case HttpAnswerReader::State::Stopped:
            finish(End::Stopped);
            return;
        case HttpAnswerReader::State::Malformed:
            finish(End::Client);
            return;
        case HttpAnswerReader::State::Truncated:
            finish(End::Connection);
            return;
        }
    }
}

void HttpExchange::closed() {
    if (_ended)
        return;
    readAvailable();
    if (_ended)
        return;
    finish(_reader.close() == HttpAnswerReader::State::Done ? End::Whole : End::Connection);
}

void HttpExchange::finish(End end) {
    if (_ended)
        return;
    _ended = true;
    if (_socket)
        _socket->abort();
    deleteLater();
    if (_handlers.end)
        _handlers.end(end);
}

} // namespace tamvoria
