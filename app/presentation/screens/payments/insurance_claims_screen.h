// InsuranceClaimsScreen ("/insurance-claims"): the insurers' claims of insured
// sales with their sums, narrowed by a search, an insurer and "open only", and
// the settling of a claim by bank, cash or cheque. Each claim shows in its
// invoice's currency, the sums in the company's. The rows follow one query of
// the insured sales; the summary always covers every claim. A window 1200 wide
// or more shows the toolbar and the table, a narrower one the title bar and
// one card per claim.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/insurance_claims.h"
#include "providers/provider_container.h"

#include <QFuture>
#include <QSet>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QStackedWidget;

namespace tamvoria {

class ChipGroup;
class DataTableView;
class FollowedCompanyCurrency;
class InsuranceClaimListModel;
template <class T> class AdaptiveDataTable;

class InsuranceClaimsScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit InsuranceClaimsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~InsuranceClaimsScreen() override;

    // The filtered rows shown, in order.
    const std::vector<InsuranceClaimRow>& shownClaims() const { return _shown; }
    const InsuranceClaimFilter& filter() const { return _filter; }
    // Settling a claim (the row's button; the tests await it).
    QFuture<void> settle(InsuranceClaimRow claim);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildFilters();
    void onClaims();
    void showSummary(bool known);
    void applyFilters();
    void setInsurerFilter(const QString& insurerId);
    void showInsurerChosen();
    void updateForm();
    void openInvoice(const QString& invoiceId);
    void goBack();
    QString tr(const QString& text) const;

    ScreenContext _context;
    InsuranceClaimFilter _filter;
    InsuranceClaims _claims; // as the provider last gave them
    // Copies, as the table and the cards hold theirs: the next claims replace
    // _claims while a layout may still ask the lists for the rows they show.
    std::vector<InsuranceClaimRow> _shown;
    QSet<QString> _settling; // invoice ids whose settlement is being written
    bool _desktop = false;

    QWidget* _toolbar = nullptr;
    QBoxLayout* _filterRow = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _appBar = nullptr;
    QLineEdit* _search = nullptr;
    QComboBox* _insurers = nullptr;
    ChipGroup* _openOnly = nullptr;
    QStackedWidget* _state = nullptr; // loading, error, content
    QLabel* _error = nullptr;
    QWidget* _summary = nullptr;
    QWidget* _insurerCard = nullptr;
    ChipGroup* _insurerChips = nullptr;
    QWidget* _empty = nullptr;
    QLabel* _emptyText = nullptr;
    QWidget* _tableCard = nullptr;
    AdaptiveDataTable<InsuranceClaimRow>* _table = nullptr;
    QListView* _cards = nullptr;
    InsuranceClaimListModel* _cardModel = nullptr;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the sums are in it; each claim in its own
    std::vector<ProviderSubscription> _subscriptions;
};

QWidget* buildInsuranceClaimsScreen(const ScreenRequest& request, const RouteState& state,
                                    const ScreenContext& context);

} // namespace tamvoria
