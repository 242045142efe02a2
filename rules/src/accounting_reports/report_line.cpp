// Report lines copy the account's display columns so a statement stays valid
// after the account rows it was built from are gone.
#include "accounting_reports/report_line.h"

#include "decimal_utils/rounding.h"

namespace tamvoria {

ReportLine reportLineFor(const AccountBalance& balance) {
    const ReportAccount& account = balance.account;
    return {account.id,      account.code,          account.nameEn, account.nameAr.value_or(QString()),
            balance.balance, account.classification};
}

double roundedTotal(const std::vector<ReportLine>& lines) {
    double sum = 0.0;
    for (const ReportLine& line : lines)
        sum += line.balance;
    return round3(sum);
}

} // namespace tamvoria
