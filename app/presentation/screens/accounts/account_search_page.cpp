// The narrow chart's search page.
#include "presentation/screens/accounts/account_search_page.h"

#include "database/app_database.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/providers.h"
#include "repositories/account_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Shows a search field over one scrolling body, and replaces that whole body at each step: hint,
// spinner, result rows, or a centred note for no match, no tenant or a failure. Each text change
// goes through ask(), which starts a search on the database worker; the two callbacks then build
// the next body. A generation counter shared by ask() and the callbacks decides whether an answer
// still belongs to the current query. The page does not close itself or open an account: it only
// emits signals for its owner to act on.
QWidget* centredNote(AppIcon icon, const QString& text, const QString& name) {
    auto* page = new QWidget();
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    if (icon != AppIcon::error)
        column->addWidget(iconLabel(icon, 56, mutedTextColor(page), page), 0, Qt::AlignHCenter);
    QLabel* label =
        styledLabel(text, TextStyle::bodyLarge, page, mutedTextColor(page), name + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(2);
    return page;
}

} // namespace

AccountSearchPage::AccountSearchPage(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("accountSearchPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("searchBackButton"));
    back->setAutoRaise(true);
    // The arrow is picked once, at construction: in a right-to-left layout "back" points to the
    // right, so the forward arrow is used.
    back->setIcon(
        AppIcons::icon(layoutDirection() == Qt::RightToLeft ? AppIcon::arrowForward : AppIcon::arrowBack, 22,
                       onSurfaceColor(this)));
    connect(back, &QToolButton::clicked, this, &AccountSearchPage::closed);
    row->addWidget(back);
    _field = new QLineEdit(bar);
    _field->setObjectName(QStringLiteral("accountSearchField"));
    _field->setPlaceholderText(QStringLiteral(u"بحث"));
    // textChanged, unlike textEdited, also fires for changes made in code, so setQuery() and the
    // clear button reach ask() by this same path.
    connect(_field, &QLineEdit::textChanged, this, [this](const QString& q) { ask(q); });
    row->addWidget(_field, 1);
    _clear = new QToolButton(bar);
    _clear->setObjectName(QStringLiteral("searchClearButton"));
    _clear->setAutoRaise(true);
    _clear->setIcon(AppIcons::icon(AppIcon::close, 20, onSurfaceColor(this)));
    connect(_clear, &QToolButton::clicked, _field, &QLineEdit::clear);
    row->addWidget(_clear);
    column->addWidget(bar);
    _body = new QScrollArea(this);
    _body->setFrameShape(QFrame::NoFrame);
    // Lets the body grow to the viewport; the stretches in centredNote() and under the result rows
    // have spare height to share only because of this.
    _body->setWidgetResizable(true);
    column->addWidget(_body, 1);
    // The field starts empty and has emitted nothing, so the hint must be asked for here. It has
    // to come last, since ask() uses both _clear and _body.
    ask(QString());
}

// Setting the text already in the field emits no textChanged, so it starts no new search.
void AccountSearchPage::setQuery(const QString& query) {
    _field->setText(query);
}

QString AccountSearchPage::query() const {
    return _field->text();
}

void AccountSearchPage::showBody(QWidget* body) {
    // The scroll area takes ownership of the new body and deletes the former one, so callers pass
    // a fresh widget without a parent and keep no pointer to an old body.
    _body->setWidget(body);
}

void AccountSearchPage::ask(const QString& query) {
    // Raised before the early returns, so emptying the field also outdates a running search. The
    // constructor's call takes 1; typing "1" takes 2 and "12" takes 3, so the answer for 2 finds 3
    // and is ignored.
    const quint64 generation = ++_generation;
    _clear->setVisible(!query.isEmpty());
    _results.clear();
    _searching = false;
    if (query.isEmpty()) {
        showBody(centredNote(AppIcon::search, QStringLiteral(u"ابحث برقم الحساب أو اسمه"),
                             QStringLiteral("searchHint")));
        return;
    }
    // Read anew for each query, so a tenant change takes effect from the next search.
    const auto tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant) {
        showBody(centredNote(AppIcon::error, QStringLiteral("No tenant selected"),
                             QStringLiteral("searchNoTenant")));
        return;
    }
    _searching = true;
    auto* waiting = new QWidget();
    auto* waitColumn = new QVBoxLayout(waiting);
    waitColumn->addWidget(new BusySpinner(32, QColor(), waiting), 0, Qt::AlignHCenter | Qt::AlignTop);
    showBody(waiting);
    auto repo = holdValue(_context.container, accountRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    whenSettled(
        this, db->run([repo, tenantId = *tenant, query] { return repo->searchAccounts(tenantId, query); }),
        [this, generation, query](std::vector<Account> found) {
            // Leaves _searching alone, because by now it describes the newer query.
            if (generation != _generation)
                return;
            _searching = false;
            _results = std::move(found);
            if (_results.empty()) {
                showBody(centredNote(AppIcon::search,
                                     QStringLiteral(u"لا توجد نتائج لـ ") + u'"' + query + u'"',
                                     QStringLiteral("searchEmpty")));
                return;
            }
            auto* list = new QWidget();
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(8, 8, 8, 8);
            rows->setSpacing(4);
            for (const Account& account : _results) {
                auto* item = new TappableFrame(list);
                item->setObjectName(QStringLiteral("searchResult_") + account.id);
                auto* line = new QHBoxLayout(item);
                line->setContentsMargins(12, 8, 12, 8);
                line->setSpacing(12);
                line->addWidget(iconLabel(AppIcon::accountBalance, 22, primaryColor(item), item));
                auto* texts = new QVBoxLayout();
                texts->setSpacing(0);
                texts->addWidget(
                    styledLabel(accountDisplayName(account, _context.locale), TextStyle::bodyLarge, item));
                texts->addWidget(styledLabel(account.code, TextStyle::bodySmall, item, mutedTextColor(item)));
                line->addLayout(texts, 1);
                // The id is copied into the handler, since account refers into _results, which the
                // next ask() empties.
                connect(item, &TappableFrame::tapped, this, [this, id = account.id] { emit chosen(id); });
                rows->addWidget(item);
            }
            // Takes up the spare height, so a short list stays at the top instead of spreading its
            // rows apart.
            rows->addStretch(1);
            showBody(list);
        },
        [this, generation](std::exception_ptr error) {
            if (generation != _generation)
                return;
            _searching = false;
            // _results is still empty here, as ask() cleared it before searching, so no earlier
            // matches remain beside the error.
            showBody(centredNote(AppIcon::error, errorMessage(error), QStringLiteral("searchError")));
        });
}

} // namespace tamvoria
