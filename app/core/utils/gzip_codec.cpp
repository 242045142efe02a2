// zlib's deflate and inflate with the gzip wrapper (window bits 15 + 16),
// fed in pieces so inputs above 4 GiB need no special case.
#include "core/utils/gzip_codec.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tamvoria {

namespace gzip_codec_detail {

// Packs and unpacks whole byte arrays in memory, each call with its own zlib stream. Both loops
// hand zlib the next piece once the last is used up, grow the output by a chunk, then trim it to
// what was written. consumed counts the bytes handed over, not those zlib has read; avail_in is
// the difference.
constexpr int kGzipWindowBits = 15 + 16;
constexpr qsizetype kChunk = 256 * 1024;

// zlib counts input in uInt; half its maximum (2147483647 when it has 32 bits) keeps the cast in
// range.
uInt pieceOf(qsizetype remaining) {
    return static_cast<uInt>(std::min<qsizetype>(remaining, std::numeric_limits<uInt>::max() / 2));
}

} // namespace gzip_codec_detail

QByteArray gzipCompress(const QByteArray& data, int level) {
    using namespace gzip_codec_detail;
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw AppException(QStringLiteral("Cannot start gzip compression"));
    QByteArray out;
    qsizetype consumed = 0;
    int rc = Z_OK;
    do {
        if (zs.avail_in == 0 && consumed < data.size()) {
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + consumed));
            zs.avail_in = pieceOf(data.size() - consumed);
            consumed += zs.avail_in;
        }
        // Once the last piece is handed over, each further call must keep Z_FINISH until
        // Z_STREAM_END. Empty input gets it on the first call.
        const int flush = consumed == data.size() ? Z_FINISH : Z_NO_FLUSH;
        const qsizetype before = out.size();
        out.resize(before + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        zs.avail_out = static_cast<uInt>(kChunk);
        rc = deflate(&zs, flush);
        // Cuts off the unused room: after 1000 bytes written avail_out is 261144, so out has grown
        // by 1000.
        out.resize(out.size() - zs.avail_out);
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            throw AppException(QStringLiteral("gzip compression failed"));
        }
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

QByteArray gzipDecompress(const QByteArray& data) {
    using namespace gzip_codec_detail;
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK)
        throw AppException(QStringLiteral("Cannot start gzip decompression"));
    QByteArray out;
    qsizetype consumed = 0;
    const auto fail = [&](const char* what) {
        inflateEnd(&zs);
        throw CompressedDataError(QString::fromLatin1(what));
    };
    if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1f ||
        static_cast<unsigned char>(data[1]) != 0x8b)
        fail("Filter error, bad data");
    for (;;) {
        if (zs.avail_in == 0 && consumed < data.size()) {
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + consumed));
            zs.avail_in = pieceOf(data.size() - consumed);
            consumed += zs.avail_in;
        }
        const qsizetype before = out.size();
        out.resize(before + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        zs.avail_out = static_cast<uInt>(kChunk);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(out.size() - zs.avail_out);
        if (rc == Z_STREAM_END) {
            // Where this member ended: with 500 bytes handed over and 20 unread, next is 480.
            const qsizetype next = consumed - zs.avail_in;
            const bool another = data.size() - next >= 2 && static_cast<unsigned char>(data[next]) == 0x1f &&
                                 static_cast<unsigned char>(data[next + 1]) == 0x8b;
            if (!another)
                break;
            // The reset leaves next_in and avail_in alone, so reading goes on in the same piece
            // and the next member's bytes follow in out.
            inflateReset(&zs);
            continue;
        }
        // No progress with all input used up means the stream stops before its end. Otherwise
        // Z_BUF_ERROR is not fatal, and the loop goes on with more input or room.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && consumed == data.size())
            fail("Truncated gzip data");
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            fail(zs.msg ? zs.msg : "Invalid gzip data");
    }
    inflateEnd(&zs);
    return out;
}

} // namespace tamvoria
