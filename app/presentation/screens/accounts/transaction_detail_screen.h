// TransactionDetailScreen: one journal entry (route /transactions/:id): its
// header, facts and lines, and what its status allows: a draft is edited,
// posted or voided, a posted entry reversed with a reason. It keeps no state
// of its own: it shows transactionDetailProvider for its id and asks it to
// load again after each action. One page for every width; fixed Arabic texts.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/async_value.h"
#include "providers/ledger_providers.h"
#include "providers/provider_container.h"

#include <QWidget>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tamvoria {

class FollowedCompanyCurrency;
class ScreenAppBar;

class TransactionDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    TransactionDetailScreen(const ScreenContext& context, const QString& transactionId,
                            QWidget* parent = nullptr);
    ~TransactionDetailScreen() override;

    // "post", "void" or "reverse", as the menu offers them.
    void runAction(const QString& action);

  private:
    using Detail = AsyncValue<std::optional<TransactionDetailData>>;
    void show(const Detail& detail);
    void showEntry(const TransactionDetailData& data);
    void reload();
    // The two answers' labels; empty: "إلغاء" and "تأكيد".
    struct ConfirmAnswers {
        QString no;
        QString yes;
    };
    void confirmThen(const QString& name, const QString& title, const QString& text,
                     std::function<void()> then, const ConfirmAnswers& answers = {});
    void post();
    void voidEntry();
    void reverse();
    void refused(std::exception_ptr error, bool ownMessage);

    ScreenContext _context;
    QString _id;
    std::optional<QString> _status;
    std::vector<ProviderSubscription> _subscriptions;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the entry's amounts are written in it
    ScreenAppBar* _header = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _content = nullptr;
};

} // namespace tamvoria
