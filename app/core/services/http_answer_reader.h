// HttpAnswerReader: reads one HTTP/1.1 answer from the bytes of a connection
// as they arrive, in whatever pieces they come. It holds only what it must
// (an unfinished header line or chunk-size line, each bounded) and hands the
// body on piece by piece, so that whoever takes the body decides how much of
// it is kept: an answer with no end, however it is framed and whatever its
// status, never gathers in memory here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tamvoria {

struct HttpAnswerHead {
    int status = 0;
    std::vector<std::pair<QByteArray, QByteArray>> headers; // names in lower case, values trimmed

    // The value of the first header of that name (lower case).
    std::optional<QByteArray> header(QByteArrayView name) const;
    // The length the answer announces; none when it does not announce one.
    std::optional<qint64> contentLength() const;
};

class HttpAnswerReader {
  public:
    enum class State {
        Reading,   // more bytes are wanted
        Done,      // the answer is whole
        Stopped,   // a callback refused the answer
        Malformed, // not an HTTP/1.x answer, or framing it cannot follow
        Truncated, // the connection closed before the answer was whole
    };

    // The most an answer's head (status line and headers) or its trailers may
    // take; a chunk-size line is held to a much smaller bound.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxChunkLineBytes = 1024;

    // Called once the head of the final answer is known (interim 1xx answers
    // are skipped); false stops reading.
    std::function<bool(const HttpAnswerHead&)> onHead;
    // Called with the body's bytes in order, without the chunk framing; false
    // stops reading.
    std::function<bool(QByteArrayView)> onBody;

    // Takes the next bytes of the connection.
    State feed(QByteArrayView bytes);
    // The connection closed: an answer whose end is the close is whole now.
    State close();

    State state() const { return _state; }
    const HttpAnswerHead& head() const { return _head; }

  private:
    enum class Part { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailers, UntilClose };

    // One line from the bytes, without its line end; none while it is
    // unfinished (the start is kept, up to `bound` bytes).
    std::optional<QByteArray> line(QByteArrayView& bytes, qsizetype bound);
    bool headLine(const QByteArray& text);
    void headDone();
    void body(QByteArrayView bytes);

    State _state = State::Reading;
    Part _part = Part::Head;
    HttpAnswerHead _head;
    bool _statusRead = false;
    QByteArray _pending; // the unfinished line
    qsizetype _headBytes = 0;
    qint64 _left = 0; // of the announced length, or of the current chunk
};

} // namespace tamvoria
