// The zip container of an xlsx workbook, read from memory through minizip:
// each part by name, inflated within one byte budget for the whole package,
// so a small file that unpacks to gigabytes is refused as it unpacks. Used
// by the xlsx reader only.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tamvoria::xlsx_reader_detail {

// A package that is no readable zip, or a part that does not inflate.
struct DecodeFailure {};
[[noreturn]] void fail();

class PackageReader {
  public:
    // Fails (DecodeFailure) when the bytes are no zip package.
    PackageReader(const QByteArray& bytes, const QString& path, qint64 budget);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // The part's bytes; none when the package has no such part. Past the
    // budget: FileAccessError for the path.
    std::optional<QByteArray> read(const QString& name);

  private:
    [[noreturn]] void tooLarge() const;

    QByteArray _bytes;
    QString _path;
    qint64 _budget;
    void* _zip = nullptr; // minizip's unzFile
};

} // namespace tamvoria::xlsx_reader_detail
