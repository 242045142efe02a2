// Storing invoices: numbering, figures from the lines, the draft rewrite and
// the one-column updates of posting. The figures and the line arithmetic come
// from the invoice line rules, so a stored total always equals what the
// service works out from the same lines.
#include "repositories/invoice_repository.h"

#include "database/app_database.h"
#include "decimal_utils/money_units.h"
#include "repositories/parties_queries.h"

#include <QLoggingCategory>

namespace tamvoria {

namespace {

// Turns line inputs into stored invoices and keeps the header figures in step with the lines.
// Creating and rewriting share one path: _lineRows builds the rows, invoiceTotals sums those same
// rows, then header and lines are written in one transaction. Numbering leans on _keptHighest,
// whose entries count only while their stamp equals the write stamp of the invoices table. Writes
// that leave the numbers alone can go through _keepingNumbers to carry those entries forward;
// after a plain write the next numbering queries the table again.
Q_LOGGING_CATEGORY(invoiceRepositoryLog, "InvoiceRepository", QtInfoMsg)

const QString kInvoiceRowMissing = QStringLiteral("الفاتورة غير موجودة");

// Sets all five columns even when they are absent, so rewriting a draft without insurance clears
// what an earlier save left there.
InvoicesCompanion& setInsurance(InvoicesCompanion& row, const InvoiceInsurance& insurance) {
    return row.set(&Invoice::insurerContactId, insurance.insurerContactId)
        .set(&Invoice::insuranceCoveragePercent, insurance.insuranceCoveragePercent)
        .set(&Invoice::insuranceCoverageAmount, insurance.insuranceCoverageAmount)
        .set(&Invoice::patientCopayAmount, insurance.patientCopayAmount)
        .set(&Invoice::claimReference, insurance.claimReference);
}

// The total is taken from the same InvoiceTotals as its parts, so the four columns move together.
// The paid amount is not touched here.
InvoicesCompanion& setTotals(InvoicesCompanion& row, const InvoiceTotals& totals) {
    return row.set(&Invoice::subtotal, totals.subtotal)
        .set(&Invoice::discountAmount, totals.discount)
        .set(&Invoice::taxAmount, totals.tax)
        .set(&Invoice::totalAmount, totals.total());
}

} // namespace

LineAmounts InvoiceLineInput::amounts() const {
    return lineAmounts(quantity, unitPrice, discountPercent, discountAmount, taxPercent);
}

// The test is on presence, not on value: a given inventoryQuantity of 0 is used as 0. Without one,
// 2 sold at a sale-unit factor of 3 and a unit factor of 10 move 60.
double InvoiceLineInput::baseQuantity() const {
    return inventoryQuantity ? *inventoryQuantity
                             : inventoryQuantityFor(quantity, saleUnitFactor, unitFactor);
}

// Leaves out the line's id, invoice, order and stored total, because _lineRows assigns or works
// out all four anew when the input is stored.
InvoiceLineInput InvoiceLineInput::fromLine(const InvoiceLine& line) {
    return {.productId = line.itemId,
            .description = line.description,
            .quantity = line.quantity,
            .unitPrice = line.unitPrice,
            .saleUnit = line.saleUnit,
            .saleUnitFactor = saleUnitFactorOf(line),
            .inventoryQuantity = line.inventoryQuantity,
            .discountPercent = line.discountPercent,
            .discountAmount = line.discountAmount,
            .taxPercent = line.taxPercent,
            .accountId = line.accountId,
            .unitName = line.unitName,
            .unitFactor = line.unitFactor};
}

// Database and clock are held by reference, so both must outlive the repository.
InvoiceRepository::InvoiceRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _clock(clock), _newId(std::move(newIdFn)) {}

namespace {

const QString kInvoicesTable = QStringLiteral("invoices");

} // namespace

// The year comes from the clock, not from the invoice date: an invoice dated December but entered
// in January is numbered in the new year. Nothing is reserved, so the number is taken only once a
// row with it is inserted; createInvoice does both in one transaction.
QString InvoiceRepository::generateInvoiceNumber(const QString& tenantId, const QString& invoiceType) {
    const QString stem = invoiceNumberStem(invoiceType, _clock.now().date().year());
    // The highest suffix only gives the starting point; the callback lets a candidate be checked
    // against the table itself.
    const QString number =
        firstFreeInvoiceNumber(stem, _highestNumberSuffix(tenantId, stem), [&](const QString& candidate) {
            return invoiceNumberTaken(_db, tenantId, candidate);
        });
    // The category is enabled from QtInfoMsg up, so this debug message appears, and its text is
    // built, only when logging rules switch debug on.
    if (invoiceType == u"purchase")
        qCDebug(invoiceRepositoryLog).noquote()
            << "generated invoiceNumber=" + number + " tenantId=" + tenantId + " invoiceType=" + invoiceType;
    return number;
}

std::optional<qint64> InvoiceRepository::_highestNumberSuffix(const QString& tenantId, const QString& stem) {
    // Read before the query, so the entry is never marked with a stamp newer than the data it was
    // read from.
    const quint64 stamp = _db.writeStamp(kInvoicesTable);
    auto kept = std::find_if(_keptHighest.begin(), _keptHighest.end(),
                             [&](const _KeptHighest& k) { return k.tenantId == tenantId && k.stem == stem; });
    // An empty highest is a valid kept answer too: it means no number was found for this stem, and
    // it spares the query just the same.
    if (kept != _keptHighest.end() && kept->stamp == stamp)
        return kept->highest;
    const std::optional<qint64> highest = highestInvoiceNumberSuffix(_db, tenantId, stem);
    if (kept == _keptHighest.end())
        kept = _keptHighest.insert(_keptHighest.end(), {tenantId, stem});
    kept->stamp = stamp;
    kept->highest = highest;
    return highest;
}

// Defined in this source file, so only code here can use the template. If `write` throws, no entry
// is changed.
template <class W>
void InvoiceRepository::_keepingNumbers(W&& write, const QString& tenantId, const QString& added) {
    const quint64 before = _db.writeStamp(kInvoicesTable);
    write();
    const quint64 after = _db.writeStamp(kInvoicesTable);
    for (_KeptHighest& kept : _keptHighest) {
        // An entry already out of date before this write must stay so; giving it the new stamp
        // would revive an old highest.
        if (kept.stamp != before)
            continue;
        // The stamp covers the whole table, so entries of other companies are carried forward as
        // well, before the company test.
        kept.stamp = after;
        if (kept.tenantId != tenantId)
            continue;
        // Only the stem that `added` belongs to is raised: a kept 41 becomes 42 when 42 is added,
        // a kept 50 stays 50, and an empty one takes 42.
        if (const auto suffix = invoiceNumberSuffix(added, kept.stem))
            kept.highest = std::max(kept.highest.value_or(*suffix), *suffix);
    }
}

void InvoiceRepository::setExchangeRate(const QString& invoiceId, std::optional<double> rate) {
    _keepingNumbers([&] {
        _db.invoices().update(InvoicesCompanion().set(&Invoice::exchangeRate, rate), QStringLiteral("id = ?"),
                              {invoiceId});
    });
}

// Builds the rows without writing anything, which lets callers work out the totals, and fail on
// them, before the database changes. Pass the same decimals here and to invoiceTotals.
std::vector<InvoiceLine> InvoiceRepository::_lineRows(const QString& invoiceId,
                                                      const std::vector<InvoiceLineInput>& lines, int decimals) {
    std::vector<InvoiceLine> rows;
    rows.reserve(lines.size());
    for (const InvoiceLineInput& in : lines) {
        InvoiceLine& row = rows.emplace_back();
        row.id = _newId();
        row.invoiceId = invoiceId;
        row.itemId = in.productId;
        row.description = in.description;
        row.quantity = in.quantity;
        row.unitPrice = in.unitPrice;
        row.saleUnit = in.saleUnit;
        row.saleUnitFactor = in.saleUnitFactor;
        row.inventoryQuantity = in.inventoryQuantity;
        row.discountPercent = in.discountPercent;
        row.discountAmount = in.discountAmount;
        row.unitName = in.unitName;
        row.unitFactor = in.unitFactor;
        row.taxPercent = in.taxPercent;
        row.accountId = in.accountId;
        row.lineTotal = storedLineTotal(in.amounts(), decimals);
        // The row is already in the vector, so the first line gets 0 and the third gets 2.
        row.lineOrder = static_cast<qint64>(rows.size() - 1);
    }
    return rows;
}

// Opens no transaction of its own; both callers run it inside theirs, after the header is written.
void InvoiceRepository::_insertLines(const std::vector<InvoiceLine>& rows) {
    for (const InvoiceLine& row : rows)
        _db.invoiceLines().insert(row);
}

Invoice InvoiceRepository::createInvoice(const NewInvoice& in) {
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        const QString number = generateInvoiceNumber(in.tenantId, in.invoiceType);
        const int decimals = currencyDecimals(in.currency);
        const std::vector<InvoiceLine> rows = _lineRows(id, in.lines, decimals);
        const InvoiceTotals totals = invoiceTotals(rows, decimals); // refuses a bad discount before any write

        InvoicesCompanion row;
        row.set(&Invoice::id, id)
            .set(&Invoice::tenantId, in.tenantId)
            .set(&Invoice::contactId, in.contactId)
            .set(&Invoice::invoiceNumber, number)
            .set(&Invoice::invoiceType, in.invoiceType)
            .set(&Invoice::invoiceDate, in.invoiceDate)
            .set(&Invoice::dueDate, in.dueDate)
            .set(&Invoice::paidAmount, 0.0)
            .set(&Invoice::currency, in.currency)
            .set(&Invoice::status, invoice_status::draft.toString())
            .set(&Invoice::notes, in.notes)
            .set(&Invoice::createdAt, now)
            .set(&Invoice::updatedAt, now);
        setTotals(row, totals);
        setInsurance(row, in.insurance);
        // Passing the new number raises the kept highest along with the stamp, so the next invoice
        // of this stem needs no fresh query for it.
        _keepingNumbers([&] { _db.invoices().insert(row); }, in.tenantId, number);
        _insertLines(rows);
        // As stored, without reading it back (a sale creates one and posts it at once).
        return row.asInserted();
    });
}

// The invoice number, type, status and paid amount are not among the columns written, so they stay
// as they were.
Invoice InvoiceRepository::updateDraftInvoice(const DraftInvoiceRewrite& in) {
    const auto current = _db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {in.invoiceId});
    if (!current)
        throw AppException(kInvoiceRowMissing);
    if (!isEditableDraft(*current))
        throw AppException(QStringLiteral("لا يمكن تعديل فاتورة مرحّلة؛ المسودات فقط تُعدَّل."));
    const QDateTime now = _clock.now();
    const int decimals = currencyDecimals(in.currency);
    const std::vector<InvoiceLine> rows = _lineRows(in.invoiceId, in.lines, decimals);
    // Worked out before the transaction starts, so a refused discount leaves the old lines in
    // place.
    const InvoiceTotals totals = invoiceTotals(rows, decimals);

    _db.transaction([&] {
        InvoicesCompanion row;
        row.set(&Invoice::contactId, in.contactId)
            .set(&Invoice::invoiceDate, in.invoiceDate)
            .set(&Invoice::dueDate, in.dueDate)
            .set(&Invoice::currency, in.currency)
            .set(&Invoice::notes, in.notes)
            .set(&Invoice::updatedAt, now)
            .set(&Invoice::isSynced, false);
        setTotals(row, totals);
        setInsurance(row, in.insurance);
        _db.invoices().update(row, QStringLiteral("id = ?"), {in.invoiceId});
        // Lines are replaced, not matched up: every line gets a new id on each save, even an
        // unchanged one, so line ids must not be held across a rewrite.
        _db.invoiceLines().deleteWhere(QStringLiteral("invoice_id = ?"), {in.invoiceId});
        _insertLines(rows);
    });
    return _read(in.invoiceId);
}

// Takes more than one column despite its name: _writePaidAmount sends the paid amount and the
// status together, so they change in one statement.
void InvoiceRepository::_setColumn(const QString& invoiceId, InvoicesCompanion changes) {
    changes.set(&Invoice::updatedAt, _clock.now()).set(&Invoice::isSynced, false);
    _db.invoices().update(changes, QStringLiteral("id = ?"), {invoiceId});
}

// `current` must match the stored row, since the result is `changes` laid over it; a stale copy
// would come back with its stale values.
Invoice InvoiceRepository::update(const Invoice& current, InvoicesCompanion changes) {
    changes.set(&Invoice::updatedAt, _clock.now()).set(&Invoice::isSynced, false);
    const auto write = [&] { _db.invoices().update(changes, QStringLiteral("id = ?"), {current.id}); };
    // A number changed, or moved to another company, is read again.
    if (changes.get(&Invoice::invoiceNumber) || changes.get(&Invoice::tenantId))
        write();
    else
        _keepingNumbers(write);
    return changes.storedOver(current);
}

// Writes the text as given, with no check of the move from the old status and no change to the
// paid amount.
Invoice InvoiceRepository::updateStatus(const QString& invoiceId, const QString& status) {
    _setColumn(invoiceId, InvoicesCompanion().set(&Invoice::status, status));
    return _read(invoiceId);
}

// The invoice keeps its number even when the new date falls in another year.
Invoice InvoiceRepository::setInvoiceDate(const QString& invoiceId, const QDateTime& date) {
    _setColumn(invoiceId, InvoicesCompanion().set(&Invoice::invoiceDate, date));
    return _read(invoiceId);
}

void InvoiceRepository::linkTransaction(const QString& invoiceId, const QString& transactionId) {
    _setColumn(invoiceId, InvoicesCompanion().set(&Invoice::transactionId, transactionId));
}

void InvoiceRepository::linkDebt(const QString& invoiceId, const QString& debtId) {
    _setColumn(invoiceId, InvoicesCompanion().set(&Invoice::debtId, debtId));
}

void InvoiceRepository::linkInsurerDebt(const QString& invoiceId, const QString& debtId) {
    _setColumn(invoiceId, InvoicesCompanion().set(&Invoice::insurerDebtId, debtId));
}

// For callers that need the row to exist: a missing one throws here, whereas getInvoiceWithLines
// returns nothing.
Invoice InvoiceRepository::_read(const QString& invoiceId) {
    auto invoice = _db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {invoiceId});
    if (!invoice)
        throw AppException(kInvoiceRowMissing);
    return std::move(*invoice);
}

} // namespace tamvoria
