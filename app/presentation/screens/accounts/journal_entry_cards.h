// The narrow journal list's cards: one painted card per entry over a keyed
// list of the entries, so a page of entries is one view and no widget per
// entry. A card reads as the entry's tile: at the leading side a round
// avatar with the status icon, then the title, the description on one line
// (cut with an ellipsis before a code rather than inside it) and the date,
// and the status badge at the trailing side. A click, or Enter on the
// keyboard's current card (moved with the arrows), opens the entry.
#pragma once

#include "core/models/keyed_list_model.h"
#include "tables/transactions.h"

#include <QLocale>

#include <functional>

class QListView;

namespace tamvoria {

// The entries of one page, by id; each row's display text is its title and
// its tooltip the whole description.
using EntryCardModel = KeyedListModel<Transaction, QString>;
EntryCardModel* newEntryCardModel(const QLocale& locale, QObject* parent);

// A list of cards over `model`, with room under the last card for a floating button.
QListView* entryCardList(EntryCardModel* model, const QLocale& locale, const QString& objectName,
                         std::function<void(const Transaction& entry)> onOpen, int bottomRoom);

} // namespace tamvoria
