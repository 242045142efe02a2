// The contact detail screen: its layouts and actions.
#include "presentation/screens/contacts/contact_detail_screen.h"

#include "core/utils/bidi_text.h"

#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_widgets.h"
#include "database/app_database.h"
#include "presentation/screens/contacts/contact_detail_actions.h"
#include "presentation/screens/contacts/contact_detail_parts.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/screens/contacts/contacts_chrome.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/contacts/collect_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Shows one contact with its balance, statement and actions, in a desktop or a phone arrangement.
// Provider changes and layout switches lead to rebuild, which makes a whole new page from the
// current state and deletes the old one. What has to survive that lives in the screen itself: the
// last contact, the chosen tab and the statement widget, which is moved from page to page. The
// role decides which buttons a page gets, and the editing, collecting and paying actions test it
// again when they run. Database work runs through coroutines that resume here to reload, leave or
// report an error.
QString lookup(const QLocale& l, const char16_t* text) {
    return AppText::of(l, QString::fromUtf16(text));
}

// The name is the object name and also the selector of the button's own style sheet, so it must be
// usable as a style sheet id. The icon is painted in a theme colour read now; it does not follow a
// later theme change by itself.
QPushButton* actionButton(const QString& text, AppIcon icon, const QString& name, bool filled, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    const QColor color = filled ? AppTheme::current().colors.onPrimary : AppTheme::current().colors.primaryText;
    b->setIcon(AppIcons::icon(icon, 18, color));
    b->setCursor(Qt::PointingHandCursor);
    // A toolbar is 48 high: the button keeps inside it.
    b->setStyleSheet(QStringLiteral("#%1 { min-height: 34px; max-height: 34px; padding: 0 16px; }").arg(name));
    return b;
}

} // namespace

// The order matters: the parking place and the statement must exist before followLayout, because
// its first call runs rebuild, which moves the statement.
ContactDetailScreen::ContactDetailScreen(const ScreenContext& context, QString contactId, QWidget* parent)
    : QWidget(parent), _context(context), _contactId(std::move(contactId)) {
    setObjectName(QStringLiteral("contactDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // A hidden home for the statement between two pages. It keeps the tab, with its subscription
    // and loaded rows, alive while the page around it is deleted.
    _parking = new QWidget(this);
    _parking->hide();
    _statement = new ContactStatementTab(context.container, _contactId, context.locale, _parking);
    ProviderContainer& c = context.container;
    // The three listeners cover what a page is built from: the contact, the currency of its
    // amounts, and the role that decides its buttons.
    _subscriptions.push_back(c.listen(contactWithBalanceProvider(_contactId), [this](const auto&) { rebuild(); }));
    _subscriptions.push_back(c.listen(companyCurrencyProvider, [this](const auto&) { rebuild(); }));
    _subscriptions.push_back(c.listen(activeRoleProvider, [this](const auto&) { rebuild(); }));
    // Chooses the layout and builds the first page, so the screen has content before it is shown.
    followLayout();
}

ContactDetailScreen::~ContactDetailScreen() = default;

// Gives an empty text while the currency is not known; the listener on companyCurrencyProvider
// builds the page again when it changes.
QString ContactDetailScreen::currency() const {
    return knownCompanyCurrency(_context.container).value_or(QString());
}

// Reads the role anew at every call, so a button or menu entry made under an earlier role is still
// judged by the present one.
bool ContactDetailScreen::canEdit() const {
    const AppRole role = _context.container.read(activeRoleProvider);
    return role == AppRole::owner || role == AppRole::accountant;
}

// Excludes the two supplier types instead of asking for "customer", so a type that is none of the
// three is offered both collecting and paying. It is also false without a contact, which lets
// collect use _contact directly after this test.
bool ContactDetailScreen::offersCollect() const {
    if (!_contact || _context.container.read(activeRoleProvider) == AppRole::viewer)
        return false;
    const QString& t = _contact->contact.contactType;
    return t != u"vendor" && t != u"supplier";
}

// The mirror of offersCollect: "customer" can be collected from but not paid, while "vendor" and
// "supplier" can be paid but not collected from, as far as the role permits.
bool ContactDetailScreen::offersPay() const {
    // Paying a supplier lowers what is owed to suppliers: not the counter's role.
    if (!_contact || !RolePermissions::canWriteStockAndPayables(_context.container.read(activeRoleProvider)))
        return false;
    return _contact->contact.contactType != u"customer";
}

// The constructor chose a layout before the widget was placed and sized, so the choice is checked
// again when it appears.
void ContactDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followLayout();
}

void ContactDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// Rebuilds only when the answer changes, which keeps resizing cheap. _desktop starts without a
// value, and an empty optional differs from both true and false, so the first call gets past the
// comparison and builds a page.
void ContactDetailScreen::followLayout() {
    const bool desktop = useDesktopLayout(this);
    if (_desktop == desktop)
        return;
    _desktop = desktop;
    rebuild();
}

// Brings the position into 0 to 1: -1 becomes 0 and 5 becomes 1. If the page has no tab bar, as
// while loading, the number is just kept and the next full page starts with it. Otherwise the tab
// bar's own signal moves the stack. The number counts tabs, not contents: 1 is the debts on the
// desktop and the statement on the phone.
void ContactDetailScreen::setTabPosition(int position) {
    _tab = std::clamp(position, 0, 1);
    if (auto* tabs = findChild<QTabBar*>(QStringLiteral("detailTabs")))
        tabs->setCurrentIndex(_tab);
}

// The page for loading, failure and a missing contact. It brings its own title bar because it
// replaces the whole page, toolbar included. With spinner set the text is not used.
QWidget* ContactDetailScreen::stateView(const QString& text, bool spinner) {
    auto* page = new QWidget(this);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(narrowTitleBar(lookup(_context.locale, u"جهة الاتصال"), nullptr, {}, page));
    col->addWidget(spinner ? spinnerState(page, QStringLiteral("detailLoading"))
                           : messageState(text, std::nullopt, page, QStringLiteral("detailMessage")),
                   1);
    return page;
}

// Replaces the page in a fixed order: rescue the statement, build the new page, delete the old
// one, show the new one. Both layouts and the three state pages go through here, so this is where
// _page changes.
void ContactDetailScreen::rebuild() {
    // Tests whether a layout has been chosen at all, not whether it is the desktop one. A provider
    // that reports before that has nothing to build yet.
    if (!_desktop)
        return;
    const auto& value = _context.container.read(contactWithBalanceProvider(_contactId));
    // The statement is a child of the old page's stack and would be deleted with it. It has to
    // leave before the delete below; the builders then take it from the parking place, and on a
    // state page it stays there.
    _statement->setParent(_parking);
    QWidget* next = nullptr;
    // An error counts only when there is no value. If a reload fails after the contact was loaded,
    // the page goes on showing the contact it has.
    if (value.hasError() && !value.hasValue()) {
        next = stateView(friendlyError(value.error()), false);
    } else if (!value.hasValue()) {
        next = stateView(QString(), true);
    } else if (!value.value()) {
        // The load succeeded but found no contact, so the stored one is dropped and share,
        // collect, pay and the menu do nothing from here on. The two branches above leave it in
        // place.
        _contact.reset();
        next = stateView(lookup(_context.locale, u"جهة الاتصال غير موجودة"), false);
    } else {
        // Must be stored before building, because offersCollect and offersPay look at _contact
        // while the builders choose their buttons.
        _contact = *value.value();
        next = *_desktop ? buildDesktop(*_contact) : buildPhone(*_contact);
    }
    // Deleted at once and not through deleteLater, so two tab bars named "detailTabs" do not
    // linger side by side for setTabPosition to find. On the first run _page is null and the
    // delete does nothing.
    delete _page;
    _page = next;
    layout()->addWidget(_page);
    // A child made under a parent that is already on screen starts hidden, so it is shown
    // explicitly.
    _page->show();
}

// Stacks a toolbar, a body and a status bar. The toolbar's widgets are made without a parent and
// gathered in start, centre and end, then handed over together.
QWidget* ContactDetailScreen::buildDesktop(const ContactWithBalance& item) {
    const QLocale& l = _context.locale;
    const Contact& c = item.contact;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("detailDesktop"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    std::vector<QWidget*> start;
    // Goes back in the history if there is some. A screen opened directly by its route has none,
    // and then the contact list takes its place.
    auto* back = new ToolbarButton(AppIcon::arrowBack, lookup(l, u"رجوع"), [this] {
        if (_context.router.canPop())
            _context.router.pop();
        else
            _context.router.go(QStringLiteral("/contacts"));
    });
    back->setObjectName(QStringLiteral("detailBack"));
    start.push_back(back);
    // The editing buttons are left out for other roles, not greyed out. A role change rebuilds the
    // page, so the set follows it.
    if (canEdit()) {
        start.push_back(new ToolbarSeparator());
        auto* edit = new ToolbarButton(AppIcon::edit, lookup(l, u"تعديل"), [this] { this->edit(); }, QStringLiteral("Ctrl+E"));
        edit->setObjectName(QStringLiteral("detailEdit"));
        start.push_back(edit);
        // Icon and label name what a click will do, not the present state: an active contact shows
        // the disabling action.
        auto* toggle = new ToolbarButton(c.isActive ? AppIcon::block : AppIcon::checkCircle,
                                         lookup(l, c.isActive ? u"تعطيل" : u"تفعيل"), [this] { toggleActive(); });
        toggle->setObjectName(QStringLiteral("detailToggle"));
        start.push_back(toggle);
        start.push_back(new ToolbarSeparator());
        auto* remove = new ToolbarButton(AppIcon::trash, lookup(l, u"حذف"), [this] { confirmDelete(); });
        remove->setObjectName(QStringLiteral("detailDelete"));
        start.push_back(remove);
    }
    auto* centre = new QWidget();
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(8, 0, 8, 0);
    centreRow->addWidget(contactTypeChip(c.contactType, _context.locale, true, centre));
    auto* name = styledLabel(c.name, TextStyle::titleMedium, centre, QColor(), QStringLiteral("detailName"));
    name->setWordWrap(false);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    centreRow->addWidget(name);
    if (c.code) {
        // The brackets and the code are isolated together; in a right-to-left line the brackets
        // could otherwise turn round or end up away from the code.
        auto* code = styledLabel(ltrIsolated(QStringLiteral("(") + *c.code + u')'), TextStyle::bodyMedium, centre, mutedTextColor(centre),
                                 QStringLiteral("detailCode"));
        code->setFont(QFont(QStringLiteral("monospace")));
        code->setWordWrap(false);
        centreRow->addWidget(code);
    }
    centreRow->addStretch(1);
    std::vector<QWidget*> end;
    if (offersCollect()) {
        auto* b = actionButton(lookup(l, u"تحصيل من العميل"), AppIcon::callReceived, QStringLiteral("detailCollect"), true, nullptr);
        connect(b, &QPushButton::clicked, this, [this] { collect(); });
        end.push_back(b);
    }
    if (offersPay()) {
        auto* b = actionButton(lookup(l, u"سداد للمورد"), AppIcon::callMade, QStringLiteral("detailPay"), false, nullptr);
        connect(b, &QPushButton::clicked, this, [this] { pay(); });
        end.push_back(b);
    }
    // Printing and sharing depend on neither the role nor the type of contact, so they are on
    // every desktop page.
    auto* print =
        new ToolbarButton(AppIcon::print, AppText::of(_context.locale, QStringLiteral("طباعة كشف الحساب")),
                          [this] { printStatement(); });
    print->setObjectName(QStringLiteral("detailPrint"));
    end.push_back(print);
    auto* shareButton = new ToolbarButton(
        AppIcon::share, AppText::of(_context.locale, QStringLiteral("مشاركة")), [this] { share(); });
    shareButton->setObjectName(QStringLiteral("detailShare"));
    end.push_back(shareButton);
    col->addWidget(new DesktopToolbar(start, centre, end, page));

    auto* body = new QHBoxLayout();
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    QWidget* panel = contactInfoPanel(item, currency(), _context.locale, page);
    // The panel keeps 350 pixels and the tabs take the rest of the width, through the stretch of 1
    // given to the right side.
    panel->setFixedWidth(350);
    body->addWidget(panel);
    auto* right = new QVBoxLayout();
    auto* tabs = underlineTabs({AppText::of(_context.locale, QStringLiteral("كشف الحساب")),
                                AppText::of(_context.locale, QStringLiteral("الديون"))},
                               QStringLiteral("detailTabs"), page);
    right->addWidget(tabs);
    auto* stack = new QStackedWidget(page);
    // Fetches the statement out of the parking place. The stack's order has to match the tab
    // titles above, since one index drives both: 0 is the statement, 1 the debts.
    _statement->setParent(stack);
    stack->addWidget(_statement);
    stack->addWidget(messageState(AppText::of(_context.locale, QStringLiteral("قائمة الديون - قيد التطوير")),
                                  std::nullopt, stack, QStringLiteral("debtsTabPlaceholder")));
    right->addWidget(stack, 1);
    body->addLayout(right, 1);
    col->addLayout(body, 1);
    // Restores the tab chosen before the rebuild. Both are set by hand because the signal that
    // links them is connected afterwards; that way the bar's first changes do not overwrite _tab.
    tabs->setCurrentIndex(_tab);
    stack->setCurrentIndex(_tab);
    connect(tabs, &QTabBar::currentChanged, this, [this, stack](int i) {
        _tab = i;
        stack->setCurrentIndex(i);
    });

    std::vector<QWidget*> statusEnd;
    // The marker appears for a contact that is not synced yet; otherwise the end of the status bar
    // stays empty.
    if (!c.isSynced) {
        auto* unsynced = new QWidget();
        auto* row = new QHBoxLayout(unsynced);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(iconLabel(AppIcon::cloudOff, 14, contact_colors::orange(), unsynced));
        auto* text = DesktopStatusBar::item(AppText::of(_context.locale, QStringLiteral("غير مزامن")),
                                            QStringLiteral("statusUnsynced"));
        setTextColor(text, contact_colors::orange());
        row->addWidget(text);
        statusEnd.push_back(unsynced);
    }
    col->addWidget(new DesktopStatusBar(
        {DesktopStatusBar::item(AppText::of(_context.locale, QStringLiteral("آخر تحديث: ")) +
                                    contactDateText(c.updatedAt),
                                QStringLiteral("statusUpdated"))},
        statusEnd, page));
    return page;
}

// Holds the same contact under a title bar with icon buttons. The less frequent actions move into
// the menu, and printing has no entry in either. Here the info is the first tab and the statement
// the second, since there is no room for a panel beside them.
QWidget* ContactDetailScreen::buildPhone(const ContactWithBalance& item) {
    const QLocale& l = _context.locale;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("detailPhone"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    std::vector<QWidget*> actions;
    const QColor iconColor = onSurfaceColor(page);
    if (offersCollect()) {
        auto* b = barIconButton(AppIcon::callReceived, contact_colors::green(), QStringLiteral("phoneCollect"),
                                lookup(l, u"تحصيل من العميل"), nullptr);
        connect(b, &QToolButton::clicked, this, [this] { collect(); });
        actions.push_back(b);
    }
    if (offersPay()) {
        auto* b = barIconButton(AppIcon::callMade, contact_colors::red(), QStringLiteral("phonePay"),
                                lookup(l, u"سداد للمورد"), nullptr);
        connect(b, &QToolButton::clicked, this, [this] { pay(); });
        actions.push_back(b);
    }
    if (canEdit()) {
        auto* b = barIconButton(AppIcon::edit, iconColor, QStringLiteral("phoneEdit"), lookup(l, u"تعديل"), nullptr);
        connect(b, &QToolButton::clicked, this, [this] { edit(); });
        actions.push_back(b);
    }
    auto* more = barIconButton(AppIcon::moreVert, iconColor, QStringLiteral("phoneMenu"), QString(), nullptr);
    // The button is passed along as the anchor the menu opens under. It belongs to the page, so it
    // exists whenever it can be clicked.
    connect(more, &QToolButton::clicked, this, [this, more] { openMenu(more); });
    actions.push_back(more);
    col->addWidget(narrowTitleBar(item.contact.name, nullptr, actions, page));
    auto* tabs = underlineTabs({AppText::of(_context.locale, QStringLiteral("المعلومات")),
                                AppText::of(_context.locale, QStringLiteral("كشف الحساب"))},
                               QStringLiteral("detailTabs"), page);
    col->addWidget(tabs);
    auto* stack = new QStackedWidget(page);
    stack->addWidget(contactInfoMobile(item, currency(), _context.locale, stack));
    // Added second to match the tab titles: index 1 is the statement here, while on the desktop it
    // is 0.
    _statement->setParent(stack);
    stack->addWidget(_statement);
    col->addWidget(stack, 1);
    tabs->setCurrentIndex(_tab);
    stack->setCurrentIndex(_tab);
    connect(tabs, &QTabBar::currentChanged, this, [this, stack](int i) {
        _tab = i;
        stack->setCurrentIndex(i);
    });
    return page;
}

// Built afresh at each opening, so its entries follow the role and the contact's state at that
// moment.
void ContactDetailScreen::openMenu(QWidget* anchor) {
    if (!_contact)
        return;
    const QLocale& l = _context.locale;
    // A child of the screen and not of the page, so a rebuild while the menu is open does not
    // delete it. WA_DeleteOnClose frees it on closing; without that, one menu per opening would
    // pile up under the screen.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("detailMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (canEdit()) {
        const bool active = _contact->contact.isActive;
        QAction* toggle = menu->addAction(AppIcons::icon(active ? AppIcon::block : AppIcon::checkCircle, 18,
                                                         active ? contact_colors::red() : contact_colors::green()),
                                          lookup(l, active ? u"تعطيل" : u"تفعيل"), this, [this] { toggleActive(); });
        toggle->setObjectName(QStringLiteral("menuToggle"));
    }
    menu->addAction(AppIcons::icon(AppIcon::share, 18, onSurfaceColor(this)),
                    AppText::of(_context.locale, QStringLiteral("مشاركة")), this, [this] { share(); })
        ->setObjectName(QStringLiteral("menuShare"));
    // Asked a second time so that deleting comes last, after sharing, which has no role condition.
    if (canEdit())
        menu->addAction(AppIcons::icon(AppIcon::trash, 18, contact_colors::red()), lookup(l, u"حذف"), this,
                        [this] { confirmDelete(); })
            ->setObjectName(QStringLiteral("menuDelete"));
    // Opens at the button's lower edge and returns at once; the chosen action arrives later
    // through its own function.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Takes an exception_ptr so that the coroutines can hand over whatever they caught without knowing
// its type.
void ContactDetailScreen::showError(std::exception_ptr error) {
    SnackBar::show(this,
                   {.text = AppText::of(_context.locale, QStringLiteral("خطأ: ")) + friendlyError(error),
                    .tone = MessageTone::error,
                    .durationMs = 4000});
}

void ContactDetailScreen::edit() {
    if (canEdit())
        _context.router.push(QStringLiteral("/contacts/") + _contactId + QStringLiteral("/edit"));
}

// Changes the state in the database and lets the provider do the rest: after the invalidation the
// reload reaches the listener, and rebuild shows the new icon and label. On failure nothing is
// invalidated and the page stays as it was.
QFuture<void> ContactDetailScreen::toggleActive() {
    if (!canEdit())
        co_return;
    ProviderContainer& c = _context.container;
    const std::shared_ptr<ContactRepository> contacts = holdValue(c, contactRepositoryProvider);
    // The job holds its own shared pointer and a copy of the id, so it does not depend on this
    // screen or on the provider keeping the repository.
    QFuture<Contact> job = c.read(databaseProvider).run([contacts, id = _contactId] { return contacts->toggleActive(id); });
    try {
        co_await job;
        c.invalidate(contactWithBalanceProvider(_contactId));
    } catch (...) {
        showError(std::current_exception());
    }
}

// Sharing means copying the contact's text to the clipboard; the message is the user's sign that
// it happened.
void ContactDetailScreen::share() {
    if (!_contact)
        return;
    QGuiApplication::clipboard()->setText(contactShareText(_contact->contact));
    SnackBar::show(this, {.text = AppText::of(_context.locale, QStringLiteral("تم نسخ المعلومات")),
                          .tone = MessageTone::success,
                          .durationMs = 4000});
}

// Goes through three stages, each of which can end it: the check for open debts, the question to
// the user, and the deletion itself.
QFuture<void> ContactDetailScreen::confirmDelete() {
    if (!_contact || !canEdit())
        co_return;
    // A copy, where the other methods take a reference, since this one is used across several
    // suspensions.
    const QLocale l = _context.locale;
    ProviderContainer& c = _context.container;
    AppDatabase& db = c.read(databaseProvider);
    if (const std::optional<QString> tenant = c.read(currentTenantIdProvider)) {
        const std::shared_ptr<CollectionService> collections = holdValue(c, collectionServiceProvider);
        // Both directions are read in one job, so a contact that owes nothing but is still owed
        // money is held back too.
        QFuture<double> open = db.run([collections, tenantId = *tenant, id = _contactId] {
            return openTotalsForDeletion(collections->totalsByCurrency(tenantId, id, QStringLiteral("receivable")),
                                         collections->totalsByCurrency(tenantId, id, QStringLiteral("payable")));
        });
        const double openTotal = co_await open;
        // The tolerance lets a tiny remainder from rounding pass as settled. The comparison is
        // strict: a total equal to the tolerance does not block.
        if (openTotal > kDeleteTolerance) {
            SnackBar::show(this, {.text = lookup(l, u"لا يمكن حذف جهة عليها أو لها ديون مفتوحة. سوِّ الديون أولاً، أو عطّلها بدل الحذف."),
                                  .tone = MessageTone::warning,
                                  .durationMs = 4000});
            co_return;
        }
    }
    auto* dialog =
        new AppDialog(this, QStringLiteral("deleteContactDialog"),
                      AppText::of(_context.locale, QStringLiteral("حذف جهة الاتصال؟")),
                      AppText::of(_context.locale, QStringLiteral("هل أنت متأكد من حذف \"")) +
                          _contact->contact.name + AppText::of(_context.locale, QStringLiteral("\"؟")));
    // The buttons answer with numbers, 1 for cancel and 2 for delete, and the test further down
    // relies on the 2.
    dialog->makeQuestion(dialog->addButton(lookup(l, u"إلغاء"), 1, QStringLiteral("deleteCancel")));
    QPushButton* yes = dialog->addButton(lookup(l, u"حذف"), 2, QStringLiteral("deleteConfirm"));
    yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(cssColor(contact_colors::red())));
    QFuture<int> answer = dialogAnswer(dialog);
    int chosen = 0;
    // A question that ends in an exception instead of an answer counts as a no: nothing is deleted
    // and no error is shown.
    try {
        chosen = co_await answer;
    } catch (...) {
        co_return;
    }
    // Anything other than an explicit 2 ends here, so a new button or another way of closing does
    // not delete by accident.
    if (chosen != 2)
        co_return;
    const std::shared_ptr<ContactRepository> contacts = holdValue(c, contactRepositoryProvider);
    QFuture<void> job = db.run([contacts, id = _contactId] { contacts->deleteContact(id); });
    try {
        co_await job;
        // Reached only after the deletion succeeded. The contact this screen stands for is gone,
        // so it is left for the list; after a failure the user stays and sees the error.
        _context.router.leave(this, QStringLiteral("/contacts"));
    } catch (...) {
        showError(std::current_exception());
    }
}

QFuture<void> ContactDetailScreen::printStatement() {
    return printContactStatement(_context, this, _contactId);
}

// The check comes first for two reasons: the button may be older than the present role, and a true
// answer guarantees that _contact holds a value.
void ContactDetailScreen::collect() {
    if (offersCollect())
        showCollectDialog(_context, this, _contact->contact, QStringLiteral("receivable"));
}

// The same dialog as for collecting; the last argument turns it to the payable side.
void ContactDetailScreen::pay() {
    if (offersPay())
        showCollectDialog(_context, this, _contact->contact, QStringLiteral("payable"));
}

} // namespace tamvoria
