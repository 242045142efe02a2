// HttpExchange: one HTTP/1.1 request on a connection of its own, and its
// answer read as the bytes arrive. The answer's head and each piece of its
// body go to the handlers the moment they are read, whatever the status, and
// a handler that has seen enough ends the exchange there: the rest is never
// read. TLS peers are verified against the system's trusted certificates and
// the URL's host name; redirects are not followed (a 3xx is an answer like
// any other); the connection goes through the proxy the application's proxy
// settings name for the URL, as a tunnel.
#pragma once

#include "core/services/http_answer_reader.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace tamvoria {

struct HttpRequestOut {
    QUrl url;
    QByteArray verb;
    // Besides Host, Content-Length and "Connection: close", which are added.
    std::vector<std::pair<QByteArray, QByteArray>> headers{};
    // The body, sent piece after piece without being joined first; none sends
    // no body (and no Content-Length).
    std::optional<std::vector<QByteArray>> body{};
};

class HttpExchange : public QObject {
  public:
    enum class End {
        Whole,      // the answer came whole
        Stopped,    // a handler stopped it
        Connection, // no connection, a failed TLS handshake or proxy, or one closed mid-answer
        Client,     // an answer that is not HTTP, or a request this client cannot send
    };
    struct Handlers {
        std::function<bool(const HttpAnswerHead&)> head; // false stops the exchange
        std::function<bool(QByteArrayView)> body;        // false stops the exchange
        std::function<void(End)> end;                    // once, unless cancelled
    };

    // The exchange starts on the event loop's next turn and deletes itself
    // when it ends or is cancelled (or with its parent).
    HttpExchange(HttpRequestOut request, Handlers handlers, QObject* parent);
    ~HttpExchange() override;

    // Ends it at once without a word to the handlers.
    void cancel();

  private:
    void start();
    void sendHead();
    void sendMore();
    void readAvailable();
    void closed();
    void finish(End end);

    HttpRequestOut _request;
    Handlers _handlers;
    HttpAnswerReader _reader;
    std::unique_ptr<QTcpSocket> _socket;
    bool _ended = false;
    // What is still to go out: the piece being sent and how far into it.
    std::vector<QByteArray> _outgoing;
    size_t _piece = 0;
    qsizetype _offset = 0;
};

} // namespace tamvoria
