// gzip as RFC 1952 frames it (header and CRC trailer, not a raw or zlib
// stream), so what we write is read by the system's gzip and the reverse.
#pragma once

#include "database/database_errors.h"

#include <QByteArray>

namespace tamvoria {

// Input that is not gzip, or a gzip stream that is cut short or damaged.
class CompressedDataError : public AppException {
  public:
    using AppException::AppException;
};

// Deflate with a 15-bit window, memory level 8 and the default strategy.
QByteArray gzipCompress(const QByteArray& data, int level = 6);
// Reads one gzip member or several in a row; bytes after the last member
// that do not start another are ignored, as gzip -d does.
QByteArray gzipDecompress(const QByteArray& data);

} // namespace tamvoria
