// Info panels and the statement tab of the contact detail screen.
#include "presentation/screens/contacts/contact_detail_parts.h"

#include "core/utils/bidi_text.h"

#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/screens/contacts/contacts_chrome.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/party_providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds a contact's balance and details as two widgets, a card for wide windows and a page for
// phones, and keeps a statement table in step with its provider. Both info builders take the net
// as receivable minus payable and return a scrolling tree that is not updated afterwards, so new
// data needs a new call. The statement tab is live instead: its listeners call refresh, which
// picks one of the stacked pages and makes a new table page from the entries. The helpers style
// cards, labels and rows; a card's name is also its style sheet selector, which keeps the border
// off its child widgets.
QFrame* detailCard(const QString& name, QWidget* parent, const QColor& fill = QColor()) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    const ThemeColors& colors = AppTheme::current().colors;
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(name, cssColor(fill.isValid() ? fill : colors.card), cssColor(colors.divider)));
    return card;
}

// A pixelSize of 0 keeps the size that comes with the text style; an invalid colour is passed on
// to styledLabel as "no colour asked for".
QLabel* boldLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color = QColor(),
                  const QString& name = QString(), int pixelSize = 0) {
    QLabel* l = styledLabel(text, style, parent, color, name);
    QFont f = l->font();
    f.setWeight(QFont::Bold);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

// "label: value" with a small grey icon.
QWidget* infoRow(AppIcon icon, const QString& label, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(iconLabel(icon, 16, mutedTextColor(row), row), 0, Qt::AlignTop);
    auto* name = styledLabel(label + QStringLiteral(": "), TextStyle::bodyMedium, row, mutedTextColor(row));
    name->setWordWrap(false);
    layout->addWidget(name, 0, Qt::AlignTop);
    // Phones, e-mails and codes keep their order inside Arabic text.
    layout->addWidget(
        styledLabel(isolatedLtrRuns(value), TextStyle::bodyMedium, row, QColor(), QStringLiteral("infoValue")), 1);
    return row;
}

// The title is added even when rows is empty, so a caller that wants no bare heading has to test
// its fields first, as the address and financial sections do. The rows must already be children of
// the widget that col lays out.
void addSection(QVBoxLayout* col, const QString& title, const std::vector<QWidget*>& rows, QWidget* parent) {
    col->addSpacing(8);
    col->addWidget(boldLabel(title, TextStyle::titleSmall, parent));
    for (QWidget* r : rows)
        col->addWidget(r);
}

// Zero gives an invalid QColor, which the labels and cells take as "no special colour": 120 is
// green, -120 is red, and a settled 0 is neither.
QColor signColor(double value) {
    return value > 0 ? contact_colors::green() : value < 0 ? contact_colors::red() : QColor();
}

} // namespace

// Fills one column from top to bottom: the two balances, the net, then the sections that have
// data. The card's size is left to the caller, and the content scrolls inside it when it is too
// tall.
QWidget* contactInfoPanel(const ContactWithBalance& item, const QString& currency, const QLocale& locale,
                          QWidget* parent) {
    const auto looked = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };
    const Contact& c = item.contact;
    auto* card = detailCard(QStringLiteral("contactInfoPanel"), parent);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Has no parent yet because setWidget hands it to the scroll area at the end, once its layout
    // is in place. QScrollArea needs the layout to be set before that call, or the content may not
    // show.
    auto* inner = new QWidget();
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(6);

    // One line with the label at the start and the amount pushed to the far edge by the stretch.
    // The colour is used for a positive value alone, so a zero balance stays neutral.
    const auto amountRow = [&](const QString& label, double value, const QColor& color, const QString& name) {
        auto* row = new QHBoxLayout();
        row->addWidget(styledLabel(label, TextStyle::bodyMedium, inner));
        row->addStretch(1);
        row->addWidget(boldLabel(companyMoneyOnScreen(locale, currency, value), TextStyle::bodyMedium, inner,
                                 value > 0 ? color : QColor(), name));
        col->addLayout(row);
    };
    amountRow(looked(QStringLiteral("عليه (مدين):")), item.receivableBalance, contact_colors::green(), QStringLiteral("receivableValue"));
    amountRow(looked(QStringLiteral("له (دائن):")), item.payableBalance, contact_colors::red(), QStringLiteral("payableValue"));
    auto* line = new QFrame(inner);
    line->setFrameShape(QFrame::HLine);
    col->addWidget(line);
    // Positive means the contact owes the company, negative that the company owes the contact.
    // With 500 receivable and 200 payable the net is 300, green; with 200 and 500 it is -300, red.
    const double net = item.receivableBalance - item.payableBalance;
    auto* netRow = new QHBoxLayout();
    netRow->addWidget(boldLabel(looked(QStringLiteral("الصافي:")), TextStyle::bodyMedium, inner));
    netRow->addStretch(1);
    // The amount is written without its sign, so -300 shows as 300; the colour and the side label
    // under it are what tell the two directions apart.
    netRow->addWidget(boldLabel(companyMoneyOnScreen(locale, currency, std::abs(net)), TextStyle::titleMedium, inner,
                                signColor(net), QStringLiteral("netValue"), 18));
    col->addLayout(netRow);
    // A net of exactly zero has no side to name, so the label is left out.
    if (net != 0.0)
        col->addWidget(styledLabel(net > 0 ? looked(QStringLiteral("(عليه)")) : looked(QStringLiteral("(له)")), TextStyle::bodySmall, inner,
                                   signColor(net), QStringLiteral("netSide")));

    // A field that is set gets a row, whatever its text. This section's heading is shown even when
    // none of the three is set.
    std::vector<QWidget*> contactRows;
    if (c.phone)
        contactRows.push_back(infoRow(AppIcon::phone, looked(QStringLiteral("هاتف")), *c.phone, inner));
    if (c.mobile)
        contactRows.push_back(infoRow(AppIcon::smartphone, looked(QStringLiteral("جوال")), *c.mobile, inner));
    if (c.email)
        contactRows.push_back(infoRow(AppIcon::email, looked(QStringLiteral("بريد")), *c.email, inner));
    addSection(col, looked(QStringLiteral("معلومات الاتصال")), contactRows, inner);
    // The outer test repeats the three inner ones so that the heading never stands without a row
    // beneath it.
    if (c.address || c.city || c.country) {
        std::vector<QWidget*> rows;
        if (c.address)
            rows.push_back(infoRow(AppIcon::locationOn, looked(QStringLiteral("عنوان")), *c.address, inner));
        if (c.city)
            rows.push_back(infoRow(AppIcon::locationCity, looked(QStringLiteral("مدينة")), *c.city, inner));
        if (c.country)
            rows.push_back(infoRow(AppIcon::flag, looked(QStringLiteral("دولة")), *c.country, inner));
        addSection(col, looked(QStringLiteral("العنوان")), rows, inner);
    }
    // A limit or a term of 0 counts as not given and gets no row. With a tax number missing, a
    // limit of 0 and a term of 30 days, the section holds the term alone.
    if (c.taxNumber || c.creditLimit > 0 || c.paymentTermDays > 0) {
        std::vector<QWidget*> rows;
        if (c.taxNumber)
            rows.push_back(infoRow(AppIcon::receipt, looked(QStringLiteral("الرقم الضريبي")), *c.taxNumber, inner));
        if (c.creditLimit > 0)
            rows.push_back(infoRow(AppIcon::creditCard, looked(QStringLiteral("حد الائتمان")),
                                   companyMoneyOnScreen(locale, currency, c.creditLimit), inner));
        if (c.paymentTermDays > 0)
            rows.push_back(infoRow(AppIcon::accessTime, looked(QStringLiteral("مدة السداد")),
                                   countText(locale, QStringLiteral("%1 يوم"), c.paymentTermDays), inner));
        addSection(col, looked(QStringLiteral("معلومات مالية")), rows, inner);
    }
    // Notes are also tested for being empty, since an empty text would leave a heading over a
    // blank label.
    if (c.notes && !c.notes->isEmpty())
        addSection(col, looked(QStringLiteral("ملاحظات")), {styledLabel(*c.notes, TextStyle::bodyMedium, inner)}, inner);
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // over the card.
    col->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return card;
}

// The phone's counterpart of contactInfoPanel: it shows the net alone, not the two balances behind
// it, and leaves out city, country, tax number, credit limit and payment term. The scroll area
// itself is the returned root, without a card around it.
QWidget* contactInfoMobile(const ContactWithBalance& item, const QString& currency, const QLocale& locale,
                           QWidget* parent) {
    const auto looked = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };
    const Contact& c = item.contact;
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("contactInfoMobile"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget();
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    const ThemeColors& colors = AppTheme::current().colors;
    // This card has its own fill, so its texts take the matching onPrimaryContainer colour instead
    // of green or red; here the side label alone tells who owes whom.
    auto* balance = detailCard(QStringLiteral("balanceCard"), inner, colors.primaryContainer);
    auto* balanceCol = new QVBoxLayout(balance);
    balanceCol->setContentsMargins(16, 16, 16, 16);
    auto* title = styledLabel(looked(QStringLiteral("الرصيد")), TextStyle::titleSmall, balance, colors.onPrimaryContainer);
    title->setAlignment(Qt::AlignCenter);
    balanceCol->addWidget(title);
    const double net = item.receivableBalance - item.payableBalance;
    auto* value = boldLabel(companyMoneyOnScreen(locale, currency, std::abs(net)), TextStyle::headlineSmall, balance,
                            colors.onPrimaryContainer, QStringLiteral("netValue"));
    value->setAlignment(Qt::AlignCenter);
    balanceCol->addWidget(value);
    // Comparing the two balances gives the same answer as the sign of net: 200 against 500 is not
    // greater, so the payable wording is used.
    if (net != 0.0) {
        auto* side = styledLabel(item.receivableBalance > item.payableBalance ? looked(QStringLiteral("عليه (مدين)"))
                                                                             : looked(QStringLiteral("له (دائن)")),
                                 TextStyle::bodyMedium, balance, colors.onPrimaryContainer, QStringLiteral("netSide"));
        side->setAlignment(Qt::AlignCenter);
        balanceCol->addWidget(side);
    }
    col->addWidget(balance);
    auto* badgeRow = new QHBoxLayout();
    badgeRow->addStretch(1);
    badgeRow->addWidget(contactTypeChip(c.contactType, locale, true, inner));
    badgeRow->addStretch(1);
    col->addLayout(badgeRow);
    // The rows are collected first, because whether a card is needed is known only after the
    // fields have been tested.
    std::vector<QWidget*> rows;
    if (c.code)
        rows.push_back(infoRow(AppIcon::badge, looked(QStringLiteral("الكود")), *c.code, inner));
    if (c.phone)
        rows.push_back(infoRow(AppIcon::phone, looked(QStringLiteral("هاتف")), *c.phone, inner));
    if (c.mobile)
        rows.push_back(infoRow(AppIcon::smartphone, looked(QStringLiteral("جوال")), *c.mobile, inner));
    if (c.email)
        rows.push_back(infoRow(AppIcon::email, looked(QStringLiteral("بريد إلكتروني")), *c.email, inner));
    if (c.address)
        rows.push_back(infoRow(AppIcon::locationOn, looked(QStringLiteral("العنوان")), *c.address, inner));
    if (!rows.empty()) {
        auto* card = detailCard(QStringLiteral("contactRowsCard"), inner);
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(16, 12, 16, 12);
        for (QWidget* r : rows) {
            // The rows were made as children of inner; they move under the card so that they are
            // laid out, shown and deleted with it.
            r->setParent(card);
            cardCol->addWidget(r);
        }
        col->addWidget(card);
    }
    if (c.notes && !c.notes->isEmpty()) {
        auto* card = detailCard(QStringLiteral("notesCard"), inner);
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(16, 12, 16, 12);
        cardCol->addWidget(boldLabel(looked(QStringLiteral("ملاحظات")), TextStyle::titleSmall, card));
        cardCol->addWidget(styledLabel(*c.notes, TextStyle::bodyMedium, card));
        col->addWidget(card);
    }
    col->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

// The container is kept by reference and has to outlive the tab. The tab loads by itself: whoever
// creates it has nothing more to call.
ContactStatementTab::ContactStatementTab(ProviderContainer& container, QString contactId, QLocale locale,
                                         QWidget* parent)
    : QWidget(parent), _container(container), _contactId(std::move(contactId)), _locale(std::move(locale)) {
    const auto looked = [this](const QString& arabic) { return AppText::of(_locale, arabic); };
    setObjectName(QStringLiteral("contactStatementTab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _states = new QStackedWidget(this);
    col->addWidget(_states);
    // The order of these three pages is fixed, because refresh picks them by number: 0 is loading,
    // 1 is failed, 2 is empty. The table page is added behind them later, so it does not shift
    // these numbers.
    _states->addWidget(spinnerState(_states, QStringLiteral("statementLoading")));
    _states->addWidget(messageState(QString(), std::nullopt, _states, QStringLiteral("statementFailed")));
    _states->addWidget(messageState(looked(QStringLiteral("لا توجد حركات")), AppIcon::receiptLong, _states,
                                    QStringLiteral("statementEmpty")));
    // The statement is kept in the company's currency, as the balance card above it.
    _currency = std::make_unique<FollowedCompanyCurrency>(container, [this] { refresh(); });
    _subscription = container.listen(contactStatementProvider(_contactId), [this](const auto&) { refresh(); });
    // Shows the state the provider is in right now; the listeners take care of the changes after
    // it.
    refresh();
}

// Defined here and not in the header because the header only forward declares
// FollowedCompanyCurrency, and unique_ptr needs the full type to delete it.
ContactStatementTab::~ContactStatementTab() = default;

// Maps the provider's state to a page: failed, loading, empty or table. The first two leave
// _entries and _loaded as they were; a value replaces the entries and builds the table page from
// nothing, so no old row or total can remain in it.
void ContactStatementTab::refresh() {
    const auto looked = [this](const QString& arabic) { return AppText::of(_locale, arabic); };
    const auto& value = _container.read(contactStatementProvider(_contactId));
    // The error is tested first, so it is shown even if the provider still holds an earlier value.
    if (value.hasError()) {
        _states->widget(1)->findChild<QLabel*>(QStringLiteral("stateText"))->setText(friendlyError(value.error()));
        _states->setCurrentIndex(1);
        return;
    }
    if (!value.hasValue()) {
        _states->setCurrentIndex(0);
        return;
    }
    _loaded = true;
    _entries = value.value();
    // Returning here also protects the footer below, which reads the last entry and would be
    // undefined on an empty list. A table page from an earlier call stays in the stack, unseen,
    // until the next list with rows replaces it.
    if (_entries.empty()) {
        _states->setCurrentIndex(2);
        return;
    }
    // removeWidget takes the page out of the stack but does not delete it. The deletion waits for
    // the event loop, so that code still running in the old table can finish first.
    if (_tablePage) {
        _states->removeWidget(_tablePage);
        _tablePage->deleteLater();
    }
    _tablePage = new QWidget(_states);
    _tablePage->setObjectName(QStringLiteral("statementTable"));
    auto* col = new QVBoxLayout(_tablePage);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const Qt::Alignment end = Qt::AlignTrailing | Qt::AlignVCenter;
    // The cell functions go into the table and can be called after refresh has returned, so the
    // locale and the currency pointer are captured by value; references to locals would dangle.
    const auto money = [locale = _locale, currency = _currency.get()](double v) {
        return currency->money(locale, v);
    };
    // An amount that is not above zero gives an empty cell. A row with debit 150 and credit 0
    // shows 150 in green under debit and nothing under credit.
    const auto amount = [end, money](double v, const QColor& color) {
        return v > 0 ? AdaptiveCell{.text = money(v), .color = color, .alignment = end}
                     : AdaptiveCell{.alignment = end};
    };
    AdaptiveDataTableConfig<ContactStatementEntry> config;
    config.columns = {
        {looked(QStringLiteral("التاريخ")), [](const ContactStatementEntry& e) { return AdaptiveCell{.text = contactDateText(e.date)}; }, 2},
        {looked(QStringLiteral("البيان")),
         // What the program wrote for a row ("دين" for a debt, "سداد" for a payment without
         // notes, a sale's "فاتورة بيع رقم ...") follows the language; what a person typed shows as typed.
         [locale = _locale](const ContactStatementEntry& e) {
             // The text is translated first and isolated second, so the isolation works on the
             // words that are really shown.
             return AdaptiveCell{.text = isolatedLtrRuns(storedText(locale, e.description)), .subtitle = u'#' + e.reference};
         },
         3},
        {looked(QStringLiteral("مدين")), [amount](const ContactStatementEntry& e) { return amount(e.debit, contact_colors::green()); }, 2},
        {looked(QStringLiteral("دائن")), [amount](const ContactStatementEntry& e) { return amount(e.credit, contact_colors::red()); }, 2},
        {looked(QStringLiteral("الرصيد")),
         [end, money](const ContactStatementEntry& e) {
             // The running balance comes ready with the entry and is not worked out here. Unlike
             // the net in the info panels it goes to money with its sign, and a zero is written
             // too.
             return AdaptiveCell{.text = money(e.runningBalance),
                                 .color = signColor(e.runningBalance),
                                 .alignment = end,
                                 .bold = true};
         },
         2},
    };
    auto* table = new AdaptiveDataTable<ContactStatementEntry>(config, _entries, _tablePage);
    col->addWidget(table, 1);
    // The totals band.
    double debit = 0, credit = 0;
    for (const auto& e : _entries)
        debit += e.debit, credit += e.credit;
    // Taken from the last row instead of debit minus credit, so the footer agrees with the line
    // above it. This relies on the entries being in the order in which the balance runs.
    const double last = _entries.back().runningBalance;
    auto* footer = new QWidget(_tablePage);
    footer->setObjectName(QStringLiteral("statementFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("#statementFooter { background: %1; }").arg(cssColor(AppTheme::current().colors.primaryContainer)));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(0);
    // Each total stands under its column, at the edge where the column's
    // amounts stand, whatever the direction of its own text (digits alone read
    // left to right); the title at the start of the reading direction.
    const bool rtl = footer->layoutDirection() == Qt::RightToLeft;
    // Makes one footer label and appends it to the row, so the order of the calls is the order on
    // screen. AlignAbsolute stops Qt from mirroring left and right by text direction; the edge
    // passed in is already the final one.
    const auto cell = [&](const QString& text, const QColor& color, Qt::Alignment edge, const QString& name) {
        QLabel* l = boldLabel(text, TextStyle::bodyMedium, footer, color, name);
        l->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | edge);
        l->setContentsMargins(8, 0, 8, 0); // the headings' own padding
        row->addWidget(l);
        return l;
    };
    // These follow the layout by hand because of AlignAbsolute: from right to left the title
    // stands right and the amounts left, which is where AlignTrailing puts the amounts in the
    // table cells.
    const Qt::Alignment readingStart = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment amountEdge = rtl ? Qt::AlignLeft : Qt::AlignRight;
    // The braces evaluate the calls from left to right, so labels enter the row in this order. The
    // positions matter to fit as well: 0 is the title, 1 debit, 2 credit, 3 balance.
    const QList<QLabel*> totals = {
        cell(looked(QStringLiteral("الإجمالي")), QColor(), readingStart, QStringLiteral("footerTitle")),
        cell(money(debit), contact_colors::green(), amountEdge, QStringLiteral("footerDebit")),
        cell(money(credit), contact_colors::red(), amountEdge, QStringLiteral("footerCredit")),
        cell(money(last), signColor(last), amountEdge,
             QStringLiteral("footerBalance"))};
    // Takes the width that the fixed labels leave over, so they stay packed at the start and keep
    // standing under their columns.
    row->addStretch(1);
    // The title spans the date and the description; each total its own column.
    QHeaderView* columns = table->findChild<QTableView*>()->horizontalHeader();
    // Label i belongs to section i + 1, because the title covers sections 0 and 1. With sections
    // of 100, 150, 90, 90 and 110 the title gets 250 and the totals 90, 90 and 110. Adding or
    // moving a column means changing this mapping.
    const auto fit = [columns, totals] {
        totals[0]->setFixedWidth(columns->sectionSize(0) + columns->sectionSize(1));
        for (int i = 1; i < totals.size(); ++i)
            totals[i]->setFixedWidth(columns->sectionSize(i + 1));
    };
    // The footer is the context object, so the connection ends with it and fit cannot touch labels
    // that are gone.
    connect(columns, &QHeaderView::sectionResized, footer, fit);
    // Covers the widths the sections have already; the signal reports later changes alone.
    fit();
    col->addWidget(footer);
    _states->addWidget(_tablePage);
    _states->setCurrentWidget(_tablePage);
}

} // namespace tamvoria
