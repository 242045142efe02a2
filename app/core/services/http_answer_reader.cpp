/*
 * Parses an HTTP/1.x answer as a state machine: feed loops while the state is Reading, and _part
 * decides how the next bytes are taken. Lines pass through line, which joins pieces across calls;
 * headLine gathers the status and headers, and headDone chooses the body's framing and calls
 * onHead before a body byte can reach onBody. Once the state is no longer Reading, feed ignores
 * further bytes. The owner must call close when the connection ends, because a body without
 * announced framing is completed only there.
 */
#include "core/services/http_answer_reader.h"

#include <algorithm>

namespace tamvoria {

std::optional<QByteArray> HttpAnswerHead::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return std::nullopt;
}

// Has three outcomes: none without the header, -1 when it is unusable, otherwise the length. Two
// headers of 5 give 5, but 5 and 6 give -1, which headDone treats as malformed if the length is
// needed for framing.
std::optional<qint64> HttpAnswerHead::contentLength() const {
    std::optional<qint64> length;
    for (const auto& [key, value] : headers) {
        if (key != "content-length")
            continue;
        // Only digits: a sign, blanks inside or a list of lengths is no length
        // to trust, and two that disagree leave the end unknown.
        bool ok = !value.isEmpty() && value.size() <= 18 &&
                  std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        // At most 18 digits get here, which a qint64 can hold.
        const qint64 parsed = ok ? value.toLongLong(&ok) : -1;
        if (!ok || (length && *length != parsed))
            return -1;
        length = parsed;
    }
    return length;
}

// Moves `bytes` past what it has used. No text means either that the line is unfinished or that it
// broke the bound; in the second case the state is Malformed, which ends the loop in feed.
std::optional<QByteArray> HttpAnswerReader::line(QByteArrayView& bytes, qsizetype bound) {
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0) {
        // Checked before appending, so _pending does not outgrow the bound.
        if (_pending.size() + bytes.size() > bound) {
            _state = State::Malformed;
            return std::nullopt;
        }
        _pending.append(bytes);
        bytes = {};
        return std::nullopt;
    }
    if (_pending.size() + end > bound) {
        _state = State::Malformed;
        return std::nullopt;
    }
    QByteArray text = _pending;
    text.append(bytes.first(end));
    _pending.clear();
    bytes = bytes.sliced(end + 1);
    // A line ended by a bare line feed is accepted as well.
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

bool HttpAnswerReader::headLine(const QByteArray& text) {
    if (!_statusRead) {
        // Blank lines before the status line are tolerated, as old servers send them.
        if (text.isEmpty())
            return true;
        // "HTTP/1.1 200 OK"; the reason may be missing.
        if (!text.startsWith("HTTP/1.") || text.size() < 12 || text[8] != ' ')
            return false;
        // In "HTTP/1.1 200 OK" the code sits at positions 9 to 11, after the blank at 8. The size
        // check above makes these positions valid.
        const QByteArray code = text.mid(9, 3);
        if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            (text.size() > 12 && text[12] != ' '))
            return false;
        _head.status = code.toInt();
        _statusRead = _head.status >= 100;
        return _statusRead;
    }
    if (text.isEmpty()) {
        headDone();
        return true;
    }
    // Folded header lines are obsolete; an answer with one is not followed.
    if (text.front() == ' ' || text.front() == '\t')
        return false;
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0)
        return false;
    // Split at the first colon, so a value such as "10:15" keeps its own.
    _head.headers.emplace_back(text.left(colon).trimmed().toLower(), text.mid(colon + 1).trimmed());
    return true;
}

void HttpAnswerReader::headDone() {
    // _part stays Head, so the next line is read as a new status line. feed has already counted
    // the blank line by now, so the zero in _headBytes holds for the next head.
    if (_head.status < 200) {
        // An interim answer (100 Continue and the like): the final one follows.
        _head = {};
        _statusRead = false;
        _headBytes = 0;
        return;
    }
    Part framing = Part::UntilClose;
    const std::optional<qint64> length = _head.contentLength();
    // These have no body whatever their headers say; a 304 may still announce a length.
    if (_head.status == 204 || _head.status == 304) {
        _left = 0;
        framing = Part::Length;
    } else if (const auto coding = _head.header("transfer-encoding")) {
        // Only chunked was ever asked for (no Accept-Encoding, no TE).
        if (coding->trimmed().toLower() != "chunked") {
            _state = State::Malformed;
            return;
        }
        // Chunked framing takes precedence over Content-Length.
        framing = Part::ChunkSize;
    } else if (length) {
        if (*length < 0) {
            _state = State::Malformed;
            return;
        }
        _left = *length;
        framing = Part::Length;
    }
    if (onHead && !onHead(_head)) {
        _state = State::Stopped;
        return;
    }
    _part = framing;
    // Without this an answer with no body would stay in Reading, since feed needs a further byte
    // to enter its loop, and close would then call it Truncated.
    if (_part == Part::Length && _left == 0)
        _state = State::Done;
}

// Without an onBody handler the bytes are dropped and reading goes on.
void HttpAnswerReader::body(QByteArrayView bytes) {
    if (!bytes.isEmpty() && onBody && !onBody(bytes))
        _state = State::Stopped;
}

HttpAnswerReader::State HttpAnswerReader::feed(QByteArrayView bytes) {
    while (_state == State::Reading && !bytes.isEmpty()) {
        switch (_part) {
        case Part::Head:
        case Part::Trailers: {
            const auto text = line(bytes, kMaxHeadBytes - _headBytes);
            if (!text)
                break;
            // The 2 stands for the line end, so even a run of empty lines uses up the bound.
            _headBytes += text->size() + 2;
            // Trailer lines are read and dropped up to the blank line that ends the answer.
            if (_part == Part::Trailers) {
                if (text->isEmpty())
                    _state = State::Done;
            } else if (!headLine(*text)) {
                _state = State::Malformed;
            }
            break;
        }
        case Part::Length:
        case Part::ChunkData: {
            // With 10 bytes left and 4 at hand, 4 are passed on and 6 remain for later calls.
            const qsizetype take = qsizetype(std::min<qint64>(_left, bytes.size()));
            body(bytes.first(take));
            bytes = bytes.sliced(take);
            _left -= take;
            // The state is tested again because onBody may have refused this very piece, and
            // Stopped must not be overwritten by Done.
            if (_left == 0 && _state == State::Reading) {
                if (_part == Part::Length)
                    _state = State::Done;
                else
                    _part = Part::ChunkEnd;
            }
            break;
        }
        case Part::ChunkSize: {
            const auto text = line(bytes, kMaxChunkLineBytes);
            if (!text)
                break;
            // The size in hexadecimal, perhaps followed by extensions after ';'.
            const qsizetype extensions = text->indexOf(';');
            const QByteArray digits = (extensions < 0 ? *text : text->left(extensions)).trimmed();
            // Fifteen hexadecimal digits are 60 bits and fit a qint64. "1A;x=y" gives 26.
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            const qint64 size = ok ? digits.toLongLong(&ok, 16) : -1;
            // The conversion itself would accept a sign, so signs are refused here.
            if (!ok || size < 0 || digits.startsWith('-') || digits.startsWith('+')) {
                _state = State::Malformed;
                break;
            }
            // A chunk of size zero ends the body. The trailers then get a full head bound of their
            // own.
            if (size == 0) {
                _part = Part::Trailers;
                _headBytes = 0;
            } else {
                _left = size;
                _part = Part::ChunkData;
            }
            break;
        }
        case Part::ChunkEnd: {
            // The bound of 1 leaves room for the carriage return alone, so data beyond the chunk's
            // announced size is malformed.
            const auto text = line(bytes, 1);
            if (!text)
                break;
            if (text->isEmpty())
                _part = Part::ChunkSize;
            else
                _state = State::Malformed;
            break;
        }
        case Part::UntilClose:
            body(bytes);
            bytes = {};
            break;
        }
    }
    return _state;
}

// Only a body that runs to the close becomes whole here; an unfinished head, length or chunk is
// Truncated. A state already settled is left as it is.
HttpAnswerReader::State HttpAnswerReader::close() {
    if (_state == State::Reading)
        _state = _part == Part::UntilClose ? State::Done : State::Truncated;
    return _state;
}

} // namespace tamvoria
