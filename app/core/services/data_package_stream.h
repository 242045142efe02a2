// A data package read as a stream, so that its size never decides how much
// memory an import takes. One pass over the whole text checks that it is
// JSON within the nesting bound and notes what the checks need (the type, the
// schema version, the counts, and where each table's list of rows begins and
// how many it holds); the rows are then read one table at a time from where
// that list begins, one row in memory at a time.
//
// Members named twice keep the last value in the place of the first, as a
// parse of the whole document does.
#pragma once

#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria::data_transfer {

using PackageJson = nlohmann::ordered_json;

// What a member that holds named entries ("counts", "tables") was.
enum class MemberShape { absent, null, notObject, object };

struct PackageTable {
    enum class Shape { rows, null, notList, rowNotObject };
    QString name;
    Shape shape = Shape::rows;
    qint64 offset = -1; // of the list's opening bracket
    qint64 rows = 0;
};

struct PackageOutline {
    bool isObject = false;
    bool isPackageType = false;               // "type" is "tamvoria-data-package"
    std::optional<PackageJson> schemaVersion; // a list or object as {}
    MemberShape countsShape = MemberShape::absent;
    std::vector<std::pair<QString, PackageJson>> counts; // a list or object as {}
    MemberShape tablesShape = MemberShape::absent;
    std::vector<PackageTable> tables;
};

// The refusal of a package whose text changed while it was read.
inline const QString kPackageChangedWhileRead =
    QStringLiteral("تعذر قراءة ملف التصدير: تغيّر الملف أثناء قراءته.");

// The most entries "counts" or "tables" may name (a package has twenty).
inline constexpr qsizetype kMaxPackageEntries = 10000;

// Scans the whole text of `file` (open for reading). Raises nlohmann's parse
// error for text that is not JSON, and AppException for text nested deeper
// than the bound (whatever else is wrong with it) or too many entries.
PackageOutline scanPackage(QFile& file);

// Hands the rows of `table` (as scanned) to `visit`, one at a time, in order.
void readPackageRows(QFile& file, const PackageTable& table,
                     const std::function<void(const PackageJson&)>& visit);

} // namespace tamvoria::data_transfer
