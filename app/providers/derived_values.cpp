// Day bounds, filters and sums of the list and report providers.
#include "providers/derived_values.h"
#include "core/bounded_json.h"

#include "core/utils/app_logger.h"

#include <algorithm>

namespace tamvoria {

// Small helpers that build a new value and leave their input as it was. The day bounds keep the
// date's own calendar day and replace only the time, so 14 March 15:20 ends at 14 March
// 23:59:59.999. Metadata decoding turns parse errors into an empty result and a log entry.
QDateTime startOfDay(const QDateTime& date) {
    return QDateTime(date.date(), QTime(0, 0), Qt::LocalTime);
}

QDateTime endOfDay(const QDateTime& date) {
    return QDateTime(date.date(), QTime(23, 59, 59, 999), Qt::LocalTime);
}

std::vector<BankTransaction> pendingBankTransactions(const std::vector<BankTransaction>& transactions) {
    std::vector<BankTransaction> pending;
    std::copy_if(transactions.begin(), transactions.end(), std::back_inserter(pending),
                 [](const BankTransaction& t) { return t.status == QLatin1String("pending"); });
    return pending;
}

std::optional<nlohmann::ordered_json> decodeEntryMetadata(const std::optional<QString>& metadata) {
    // Absent or empty text returns before parsing, so it is not logged as an error.
    if (!metadata || metadata->isEmpty())
        return std::nullopt;
    try {
        auto json = parseBoundedJsonOrThrow(metadata->toStdString());
        // Text such as [1,2] parses but is no object, so it is logged and gives none.
        if (json.is_object())
            return json;
        AppLogger::e(QStringLiteral("Journal entry metadata is not a JSON object"), *metadata);
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Journal entry metadata is not valid JSON"), e);
    }
    return std::nullopt;
}

} // namespace tamvoria
