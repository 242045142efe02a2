// The HTTP/1.1 answer reader on its own: every framing it follows gives the
// same status and body however the bytes are split on the way, the framings
// it cannot follow are refused, a connection closed early is told from an
// answer that ends with the close, and nothing a peer sends without end
// (headers, chunk-size lines, trailers) is held beyond its bound.
#include "core/services/http_answer_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvoria::test {
namespace {

using State = HttpAnswerReader::State;

// What one reading came to. A status still at 0 means the head was never handed on, which is how a
// refusal in the head is told from one in the body.
struct Read {
    State state = State::Reading;
    int status = 0;
    QByteArray body;
    int heads = 0;
};

// Feeds the pieces, then closes the connection if the answer is not yet over.
Read readPieces(const std::vector<QByteArray>& pieces, bool closeAtEnd = true) {
    HttpAnswerReader reader;
    Read out;
    // The status is copied during the call, so it survives an answer that is refused or cut off
    // later. Returning true lets the reading go on.
    reader.onHead = [&](const HttpAnswerHead& head) {
        ++out.heads;
        out.status = head.status;
        return true;
    };
    // The body may come in any number of pieces, so they are joined here; only the whole is
    // compared, never how it was cut.
    reader.onBody = [&](QByteArrayView bytes) {
        out.body.append(bytes);
        return true;
    };
    // Stops at the first state other than Reading, so the remaining pieces are not fed to a reader
    // that has finished or refused.
    for (const QByteArray& piece : pieces)
        if (reader.feed(piece) != State::Reading)
            break;
    // Closing settles an answer still being read: it is Done if the close is what ends it, and
    // Truncated if more was announced. An answer already Done or Malformed keeps its state.
    out.state = closeAtEnd ? reader.close() : reader.state();
    return out;
}

TEST(HttpAnswerReaderTest, EveryFramingReadsTheSameHoweverTheBytesAreSplit) {
    struct Case {
        const char* what;
        QByteArray bytes;
        State state;
        int status;
        QByteArray body;
    };
    // Sizes of chunks are hexadecimal: A is 10, the space and nine digits after it, which with
    // "hello" makes 15 bytes of body. When a chunk runs over its size, the two announced bytes are
    // handed on before the extra c is met where the line end belongs, so the body is "ab" although
    // the answer is Malformed. A fault in the chunks comes after the head, hence status 200 there
    // and 0 for a fault in the head.
    const std::vector<Case> cases = {
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", State::Done, 200, "hello"},
        {"bytes past the announced length are not the body",
         "HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\n{}GARBAGE", State::Done, 401, "{}"},
        {"chunks with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n 012345678\r\n"
         "0\r\nX-Trailer: 1\r\n\r\n",
         State::Done, 200, "hello 012345678"},
        {"chunked whatever the case of its name",
         "HTTP/1.1 404 Not Found\r\ntransfer-encoding: Chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", State::Done, 404,
         "{}"},
        {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", State::Done, 200, "ok"},
        {"interim answers are skipped",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n"
         "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
         State::Done, 201, "x"},
        {"no content has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", State::Done, 204, ""},
        {"no length ends with the close", "HTTP/1.0 500 Oops\r\n\r\nto the end", State::Done, 500, "to the end"},
        {"a status without a reason", "HTTP/1.1 302\r\nContent-Length: 0\r\n\r\n", State::Done, 302, ""},
        {"closed inside the announced length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf",
         State::Truncated, 200, "half"},
        {"closed before the last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhalf\r\n",
         State::Truncated, 200, "half"},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", State::Truncated, 0, ""},
        {"closed before anything", "", State::Truncated, 0, ""},
        {"not HTTP/1", "HTTP/2 200\r\n\r\n", State::Malformed, 0, ""},
        {"not HTTP at all", "SSH-2.0-OpenSSH_9.0\r\n", State::Malformed, 0, ""},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n\r\n", State::Malformed, 0, ""},
        {"a header without a colon", "HTTP/1.1 200 OK\r\nBroken\r\n\r\n", State::Malformed, 0, ""},
        {"a folded header", "HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\n\r\n", State::Malformed, 0, ""},
        {"two lengths that disagree", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
         State::Malformed, 0, ""},
        {"a length that is a list", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nab", State::Malformed, 0,
         ""},
        {"a signed length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", State::Malformed, 0, ""},
        {"a coding never asked for", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
         State::Malformed, 0, ""},
        {"a chunk size that is not hexadecimal",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", State::Malformed, 200, ""},
        {"a signed chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n",
         State::Malformed, 200, ""},
        {"a chunk longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", State::Malformed, 200,
         "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto check = [&c](const Read& read) {
            EXPECT_EQ(read.state, c.state);
            EXPECT_EQ(read.status, c.status) << "0: the head was refused before it was handed on";
            EXPECT_EQ(read.body, c.body);
            // Interim answers must not reach the handler: for 100, 103 and 201 in a row it is
            // called once, with 201.
            EXPECT_LE(read.heads, 1);
        };
        check(readPieces({c.bytes}));
        // One byte per piece, so each line end and number is split. For the empty case the list
        // stays empty and only the close is tried.
        std::vector<QByteArray> bytes;
        for (const char b : c.bytes)
            bytes.emplace_back(1, b);
        check(readPieces(bytes));
        // Each way of cutting the bytes in two, leaving neither part empty: an answer of n bytes
        // gives n - 1 cuts, and one of them falls between a CR and its LF.
        for (qsizetype cut = 1; cut < c.bytes.size(); ++cut)
            check(readPieces({c.bytes.left(cut), c.bytes.mid(cut)}));
    }
}

// A peer that never ends a line is cut off at the line's bound, however the
// line is framed, long before it could matter to memory.
TEST(HttpAnswerReaderTest, LinesWithoutEndAreRefusedAtTheirBound) {
    // A complete head, so that whatever follows it is read as a chunk-size line.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The start brings the reader to the part under test, the filler is repeated without end, and
    // the bound is the limit that part must keep.
    struct Case {
        const char* what;
        QByteArray start;
        char filler;
        qsizetype bound;
    };
    const std::vector<Case> cases = {
        {"headers", "HTTP/1.1 401 Unauthorized\r\nX-Flood: ", 'a', HttpAnswerReader::kMaxHeadBytes},
        {"many short headers", "HTTP/1.1 407 Proxy\r\n", '\n', HttpAnswerReader::kMaxHeadBytes},
        {"a chunk size", chunked, '1', HttpAnswerReader::kMaxChunkLineBytes},
        {"a chunk extension", chunked + "1;ext=", 'x', HttpAnswerReader::kMaxChunkLineBytes},
        {"trailers", chunked + "0\r\nX-Trailer: ", 't', HttpAnswerReader::kMaxHeadBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpAnswerReader reader;
        // The start alone must be acceptable, or the refusal below would prove nothing about the
        // bound.
        ASSERT_EQ(reader.feed(c.start), State::Reading);
        // "many short headers": a line "X: 1" each time, so that no single line is long.
        const QByteArray piece = c.filler == '\n' ? QByteArray("X: 1\r\n") : QByteArray(512, c.filler);
        // Counts only pieces after which the reader still wanted more; the one that brings the
        // refusal is not added. The ceiling of 64 MiB ends the loop if no refusal ever comes, and
        // the state check then fails.
        qint64 fed = 0;
        while (reader.feed(piece) == State::Reading && fed < 64LL * 1024 * 1024)
            fed += piece.size();
        EXPECT_EQ(reader.state(), State::Malformed);
        // One piece of slack is allowed because the feeding goes in steps: 512 bytes for a long
        // line, 6 for the short header. Refusing earlier than the bound also passes.
        EXPECT_LE(fed, c.bound + piece.size());
    }
}

TEST(HttpAnswerReaderTest, AHandlerThatHasSeenEnoughStopsTheReading) {
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabcdef";
    {
        SCOPED_TRACE("at the head");
        HttpAnswerReader reader;
        int bodies = 0;
        // The announced length is 6, so the handler returns false and asks the reader to stop.
        reader.onHead = [](const HttpAnswerHead& head) { return head.contentLength() < 4; };
        reader.onBody = [&](QByteArrayView) {
            ++bodies;
            return true;
        };
        // The six body bytes came in the same piece as the head, yet none may be handed on after
        // the refusal. Closing afterwards must not turn Stopped into Truncated.
        EXPECT_EQ(reader.feed(answer), State::Stopped);
        EXPECT_EQ(reader.close(), State::Stopped);
        EXPECT_EQ(bodies, 0);
    }
    {
        SCOPED_TRACE("in the body");
        HttpAnswerReader reader;
        QByteArray taken;
        // No head handler is set here, and the reader goes on to the body without one.
        reader.onBody = [&](QByteArrayView bytes) {
            taken.append(bytes);
            // After "a" the size is 1 and reading goes on; after "b" it is 2 and the handler says
            // stop.
            return taken.size() < 2;
        };
        // Fed byte by byte so that the stop falls exactly after the second body byte. In a single
        // piece the handler could be given more than two bytes at once.
        for (const char b : answer)
            if (reader.feed(QByteArrayView(&b, 1)) != State::Reading)
                break;
        EXPECT_EQ(reader.state(), State::Stopped);
        EXPECT_EQ(taken, "ab");
    }
}

} // namespace
} // namespace tamvoria::test
