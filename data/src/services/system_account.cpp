// The 26 system accounts. Defined in one file, in this order, so that the two
// lists below are built after the constants they copy.
#include "services/system_account.h"

namespace tamvoria {

namespace {

// The values fill SystemAccount by position, so their order must match the fields in the header.
// Code, English name and type share one parameter type: the compiler would not notice if two of
// them were swapped.
SystemAccount make(const char* code, const char* nameEn, const char16_t* nameAr, const char* typeCode,
                   std::optional<QString> classification = std::nullopt) {
    return {QString::fromLatin1(code), QString::fromUtf8(nameEn), QString::fromUtf16(nameAr),
            QString::fromLatin1(typeCode), std::move(classification)};
}

} // namespace

// SystemLedger::account finds a company's account by the code and uses the names only when
// creating it. Changing a code here would therefore open a second account beside the old one,
// while changing a name leaves existing accounts as they are. The type code must exist among the
// account types, or that creation throws. These constants are built at program start, so static
// objects in other files must not copy them during their own construction.
const SystemAccount SystemAccount::cash = make("1100", "Cash", u"الصندوق", "asset");
const SystemAccount SystemAccount::bank = make("1110", "Bank", u"البنك", "asset");
const SystemAccount SystemAccount::accountsReceivable =
    make("1200", "Accounts Receivable", u"المدينون", "asset");
const SystemAccount SystemAccount::employeeAdvances =
    make("1250", "Employee Advances", u"سلف الموظفين", "asset");
const SystemAccount SystemAccount::purchaseTaxReceivable =
    make("1300", "Purchase Tax Receivable", u"ضريبة المشتريات المستردة", "asset");
// StockService moves this account by quantity x cost, in step with the stock movements.
const SystemAccount SystemAccount::inventory = make("1400", "Inventory", u"المخزون", "asset");
const SystemAccount SystemAccount::accountsPayable =
    make("2000", "Accounts Payable", u"الدائنون", "liability");
const SystemAccount SystemAccount::salesTaxPayable =
    make("2100", "Sales Tax Payable", u"ضريبة المبيعات المستحقة", "liability");
const SystemAccount SystemAccount::salariesPayable =
    make("2200", "Salaries Payable", u"رواتب مستحقة", "liability");
// The one account given a classification, which is handed on when a company's account is created.
const SystemAccount SystemAccount::endOfServiceProvision =
    make("2600", "End-of-Service Provision", u"مخصص مكافأة نهاية الخدمة", "liability",
         QStringLiteral("non_current"));
// Takes the other side of opening stock, both for single products and for the ledger bootstrap.
const SystemAccount SystemAccount::openingBalanceEquity =
    make("3900", "Opening Balance Equity", u"أرصدة افتتاحية", "equity");
const SystemAccount SystemAccount::salesRevenue =
    make("4000", "Sales Revenue", u"إيرادات المبيعات", "revenue");
const SystemAccount SystemAccount::exchangeDifferences =
    make("4900", "Exchange Differences", u"فروقات أسعار الصرف", "revenue");
const SystemAccount SystemAccount::purchasesExpenses =
    make("5000", "Purchases/Expenses", u"المشتريات/المصروفات", "expense");
const SystemAccount SystemAccount::costOfGoodsSold =
    make("5100", "Cost of Goods Sold", u"تكلفة البضاعة المباعة", "expense");
// One expense account for both directions: a shortage debits it and a surplus credits it. A loss
// of 10 followed by a surplus of 4 leaves an expense of 6.
const SystemAccount SystemAccount::inventoryAdjustments =
    make("5150", "Inventory Adjustments", u"فروقات المخزون", "expense");
const SystemAccount SystemAccount::cashOverShort =
    make("5160", "Cash Over/Short", u"عجز وزيادة الصندوق", "expense");
const SystemAccount SystemAccount::salariesWages =
    make("5200", "Salaries & Wages", u"الرواتب والأجور", "expense");
const SystemAccount SystemAccount::endOfServiceExpense =
    make("5210", "End-of-Service Expense", u"مصروف مكافأة نهاية الخدمة", "expense");
const SystemAccount SystemAccount::rent = make("5300", "Rent", u"الإيجار", "expense");
const SystemAccount SystemAccount::electricityWater =
    make("5310", "Electricity & Water", u"الكهرباء والمياه", "expense");
const SystemAccount SystemAccount::transport = make("5320", "Transport", u"النقل والمواصلات", "expense");
const SystemAccount SystemAccount::maintenance = make("5330", "Maintenance", u"الصيانة والإصلاح", "expense");
const SystemAccount SystemAccount::phoneInternet =
    make("5340", "Phone & Internet", u"الاتصالات والإنترنت", "expense");
const SystemAccount SystemAccount::hospitalitySundries =
    make("5350", "Hospitality & Sundries", u"الضيافة والنثريات", "expense");
const SystemAccount SystemAccount::otherExpenses = make("5390", "Other Expenses", u"مصروفات أخرى", "expense");

// Holds copies and is kept by hand: a new constant must be added here too, at the place its code
// gives it.
const std::vector<SystemAccount> SystemAccount::all = {
    cash,
    bank,
    accountsReceivable,
    employeeAdvances,
    purchaseTaxReceivable,
    inventory,
    accountsPayable,
    salesTaxPayable,
    salariesPayable,
    endOfServiceProvision,
    openingBalanceEquity,
    salesRevenue,
    exchangeDifferences,
    purchasesExpenses,
    costOfGoodsSold,
    inventoryAdjustments,
    cashOverShort,
    salariesWages,
    endOfServiceExpense,
    rent,
    electricityWater,
    transport,
    maintenance,
    phoneInternet,
    hospitalitySundries,
    otherExpenses,
};

// Eight of the thirteen expense accounts. Purchases, cost of goods sold, inventory adjustments,
// cash over/short and end-of-service expense are left out, so they are not offered as quick
// expenses.
const std::vector<SystemAccount> SystemAccount::expenseCategories = {
    rent,          electricityWater,    transport,     maintenance,
    phoneInternet, hospitalitySundries, salariesWages, otherExpenses,
};

} // namespace tamvoria
