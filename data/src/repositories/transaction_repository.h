// TransactionRepository: the service through which every journal entry is
// written and moved on: numbering per company, rounding of the lines, creation
// as a draft, posting, voiding, reversal by a mirror entry, and the owner check
// in front of the reversal offered on the journal-entry screens.
#pragma once

#include "dao/transaction_dao.h"

#include <nlohmann/json.hpp>

namespace tamvoria {

// The header values of a new entry; the number, status and times are the repository's.
struct NewTransaction {
    QString tenantId;
    QString journalId;
    QDateTime transactionDate;
    std::vector<TransactionLineInput> lines;
    std::optional<QString> description = std::nullopt;
    std::optional<QString> reference = std::nullopt;
    // Stored as its JSON text; key order and doubles such as 12.0 are kept as given.
    std::optional<nlohmann::ordered_json> metadata = std::nullopt;
};

struct NewJournal {
    QString tenantId;
    QString code;
    QString nameEn;
    QString nameAr;
};

class TransactionRepository {
  public:
    TransactionRepository(AppDatabase& db, Clock& clock);

    TransactionDao& dao() { return _dao; }

    // Numbers, rounds, validates and stores a draft in one database transaction
    // (a savepoint inside the caller's), so a refused entry leaves nothing
    // behind, not even a used number. Returns the stored entry with its lines.
    TransactionWithLines createTransaction(const NewTransaction& entry);
    // createTransaction and postTransaction in one savepoint: refused as either
    // would refuse, leaving nothing behind. Returns the posted entry as stored.
    TransactionWithLines createPostedTransaction(const NewTransaction& entry);

    // Rewrites a draft of entry.tenantId in place: its journal, date, texts and
    // every line (rounded and checked as on creation); number, status,
    // metadata and creation time stay (entry.metadata is not read). Refused, writing nothing, for a missing
    // entry ("Transaction not found: " + id), another company's ("القيد غير
    // موجود"), one that is not a draft, and lines creation would refuse.
    TransactionWithLines replaceDraft(const QString& id, const NewTransaction& entry);

    // Nothing for a missing id. With tenantId, another company's entry is refused
    // with "القيد غير موجود". Rows marked deleted are returned.
    std::optional<TransactionWithLines> getTransactionById(const QString& id,
                                                           const std::optional<QString>& tenantId = {});
    std::vector<Transaction> getTransactions(const QString& tenantId);
    // Over every entry of the company, not only the latest ones getTransactions lists.
    bool hasTransactionWithReference(const QString& tenantId, const QString& reference);
    // The query behind the journal-entry list that the screens watch.
    std::vector<Transaction> latestTransactions(const QString& tenantId,
                                                const std::optional<QString>& status = {});

    // Never checks for an existing journal with the same code.
    Journal createJournal(const NewJournal& journal);
    std::vector<Journal> getJournals(const QString& tenantId);

    // Rounds each amount to 3 decimals, drops lines that became zero (unless
    // fewer than two would remain) and lets the largest line of the heavier side
    // absorb a difference of at most 0.005. Pure.
    static std::vector<TransactionLineInput> roundLines(const std::vector<TransactionLineInput>& lines);

    Transaction postTransaction(const QString& id);
    void voidTransaction(const QString& id);
    // Creates, links and posts the mirror entry of a posted entry, dated now,
    // in one database transaction. Refuses an entry not posted or already reversed.
    // `extra` adds its keys to the reversal's metadata beside "reversal_of" and "reason".
    TransactionWithLines reverseTransaction(const QString& id, const QString& reason,
                                            const nlohmann::ordered_json& extra = {});

    // The label of the first kind of document that owns the entry, or nothing.
    std::optional<QString> systemSourceOf(const QString& id);
    // reverseTransaction for entries that no document owns; owned entries are refused.
    TransactionWithLines reverseManualEntry(const QString& id, const QString& reason);

  private:
    QString _nextNumber(const QString& tenantId);
    // Numbers the entry and writes it as a draft inside the transaction the
    // caller holds; returns it as stored.
    TransactionWithLines _writeDraft(const NewTransaction& entry);
    TransactionWithLines _read(const QString& id);

    AppDatabase& _db;
    Clock& _clock;
    TransactionDao _dao;
};

} // namespace tamvoria
