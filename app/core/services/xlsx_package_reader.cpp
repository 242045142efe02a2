// The package reader's minizip calls: file functions over the bytes in
// memory, parts found by name without regard to case, and the budget counted
// on what is inflated, not on the sizes the package declares.
#include "core/services/xlsx_package_reader.h"

#include "core/utils/app_errors.h"

#include <minizip/unzip.h>

#include <cstring>

namespace tamvoria::xlsx_reader_detail {

void fail() {
    throw DecodeFailure{};
}

// minizip reads the package from memory through these file functions; the
// opaque pointer is the package's bytes, each opened stream a read position.
namespace memory_io {

struct Stream {
    const QByteArray* bytes;
    qint64 position = 0;
};

voidpf open(voidpf opaque, const void*, int) {
    return new Stream{static_cast<const QByteArray*>(opaque)};
}
uLong read(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<Stream*>(stream);
    const qint64 available = std::max<qint64>(0, s->bytes->size() - s->position);
    const qint64 n = std::min<qint64>(available, static_cast<qint64>(size));
    memcpy(buffer, s->bytes->constData() + s->position, static_cast<size_t>(n));
    s->position += n;
    return static_cast<uLong>(n);
}
uLong write(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T tell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<Stream*>(stream)->position);
}
long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<Stream*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->bytes->size();
    const qint64 target = base + static_cast<qint64>(offset);
    if (target < 0 || target > s->bytes->size())
        return -1;
    s->position = target;
    return 0;
}
int close(voidpf, voidpf stream) {
    delete static_cast<Stream*>(stream);
    return 0;
}
int error(voidpf, voidpf) {
    return 0;
}

} // namespace memory_io

PackageReader::PackageReader(const QByteArray& bytes, const QString& path, qint64 budget)
    : _bytes(bytes), _path(path), _budget(budget) {
    zlib_filefunc64_def io{};
    io.zopen64_file = &memory_io::open;
    io.zread_file = &memory_io::read;
    io.zwrite_file = &memory_io::write;
    io.ztell64_file = &memory_io::tell;
    io.zseek64_file = &memory_io::seek;
    io.zclose_file = &memory_io::close;
    io.zerror_file = &memory_io::error;
    io.opaque = &_bytes;
    _zip = unzOpen2_64("", &io);
    if (!_zip)
        fail();
}

PackageReader::~PackageReader() {
    if (_zip)
        unzClose(_zip);
}

std::optional<QByteArray> PackageReader::read(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    // Part names compare without regard to case.
    if (unzLocateFile(_zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        fail();
    if (info.uncompressed_size > static_cast<ZPOS64_T>(_budget))
        tooLarge();
    if (unzOpenCurrentFile(_zip) != UNZ_OK)
        fail();
    QByteArray out;
    char chunk[64 * 1024];
    for (;;) {
        const int got = unzReadCurrentFile(_zip, chunk, sizeof chunk);
        if (got < 0) {
            unzCloseCurrentFile(_zip);
            fail();
        }
        if (got == 0)
            break;
        // Declared sizes can lie; what is inflated is what counts.
        _budget -= got;
        if (_budget < 0) {
            unzCloseCurrentFile(_zip);
            tooLarge();
        }
        out.append(chunk, got);
    }
    if (unzCloseCurrentFile(_zip) != UNZ_OK) // a checksum that does not match
        fail();
    return out;
}

void PackageReader::tooLarge() const {
    throw FileAccessError(QStringLiteral("The workbook unpacks to more than the import accepts"), _path);
}

} // namespace tamvoria::xlsx_reader_detail
