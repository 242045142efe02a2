// The invoice form's pages and its two layouts, the save commands and what
// follows a save.
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "core/widgets/key_hint.h"
#include "core/theme/app_theme.h"

#include "core/widgets/adaptive_layout.h"
#include "core/utils/future_coro.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/invoices/invoice_bulk_add_dialog.h"
#include "presentation/screens/invoices/invoice_form_parts.h"
#include "presentation/screens/invoices/invoice_line_cards.h"
#include "presentation/screens/invoices/invoice_lines_table.h"
#include "presentation/screens/invoices/invoice_party_cards.h"
#include "presentation/screens/pos/checkout_price_dialog.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

using invoice_form::formText;

namespace invoice_form_screen_detail {

// Any tone other than success and error, including one added to the enum later, falls through to
// warning without a compile error.
MessageTone toneOf(InvoiceFormMessage::Tone tone) {
    switch (tone) {
    case InvoiceFormMessage::Tone::success:
        return MessageTone::success;
    case InvoiceFormMessage::Tone::error:
        return MessageTone::error;
    default:
        return MessageTone::warning;
    }
}

} // namespace invoice_form_screen_detail

using namespace invoice_form_screen_detail;

// Only the loading page is built here. The wide and narrow layouts wait for showPage(), because
// the width that chooses between them is read first when the screen is shown or resized.
InvoiceFormScreen::InvoiceFormScreen(const ScreenContext& context, std::optional<QString> invoiceId,
                                     std::optional<QString> type, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("invoiceFormScreen"));
    // The controller is a QObject child of the screen and is deleted with it. Parts receive it by
    // reference, so they must not outlive the screen.
    _form = new InvoiceFormController(context.container, {invoiceId, type, context.locale}, this);
    // The lambda keeps the router's address rather than the context parameter, which is only a
    // reference to the caller's object and may be gone when a push happens.
    _form->setPush([router = &context.router](const QString& location) { return router->push(location); });
    // The dialog answers with an int, and the controller wants yes or no. Just the proceed answer
    // becomes true; every other value counts as a refusal to save at these prices.
    _form->setPriceQuestion([this](const std::vector<PriceWarning>& warnings) {
        QFuture<int> answer = pos::askAboutPrices(window(), _context.locale, _form->currency(), warnings);
        return answer.then([](int chosen) { return chosen == pos::PriceAnswer::proceed; });
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    layout->addWidget(_pages);
    // A page not shown (the desktop layout kept while the window is narrow)
    // must not hold the window wider than the page shown.
    connect(_pages, &QStackedWidget::currentChanged, this,
            [this](int current) { showOnlyPage(_pages, current); });
    // The first page added to a stack becomes current by itself. Adding it after the
    // currentChanged connection lets showOnlyPage() run for it too.
    _loadingPage = buildLoadingPage();
    _pages->addWidget(_loadingPage);

    connect(_form, &InvoiceFormController::changed, this, &InvoiceFormScreen::refresh);
    connect(_form, &InvoiceFormController::message, this, &InvoiceFormScreen::onMessage);
    connect(_form, &InvoiceFormController::saved, this, &InvoiceFormScreen::onSaved);
    // The rate error has a place on the wide layout's information card alone. That pointer is null
    // until buildDesktop() has run, so the check is needed on a screen that has only been narrow.
    connect(_form, &InvoiceFormController::validationFailed, this, [this] {
        if (_wide.info)
            _wide.info->showRateError(true);
    });
    // The lines card follows the product list as it loads or fails.
    connect(&_form->products(), &InvoiceProductSearch::changed, this, &InvoiceFormScreen::refresh);
    connect(&_form->products().catalogue(), &ProductCatalogue::failed, this, &InvoiceFormScreen::refresh);
    tabInLayoutOrder(this);
}

InvoiceFormScreen::~InvoiceFormScreen() = default;

// An existing invoice gets the edit title at either width. A new one is named by its type, with
// the longer wording on the wide layout. refreshLayout() asks again on each pass, so the title
// follows the type switch.
QString InvoiceFormScreen::titleText(bool wide) const {
    if (_form->invoiceId())
        return formText(_context.locale, "تعديل الفاتورة");
    if (wide)
        return _form->isSales() ? formText(_context.locale, "فاتورة بيع جديدة")
                                : formText(_context.locale, "فاتورة شراء جديدة");
    return _form->isSales() ? formText(_context.locale, "فاتورة بيع")
                            : formText(_context.locale, "فاتورة شراء");
}

// ---- pages --------------------------------------------------------------------------

QWidget* InvoiceFormScreen::buildLoadingPage() {
    auto* page = new QWidget(_pages);
    page->setObjectName(QStringLiteral("invoiceLoadingPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new BusySpinner(36, QColor(), page), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

// The page for a posted invoice. Its text is fixed, so it has no refresh part. showPage() builds
// it once, when first needed, and keeps it.
QWidget* InvoiceFormScreen::buildLockedPage() {
    auto* page = new QWidget(_pages);
    page->setObjectName(QStringLiteral("invoiceLockedPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appBar(formText(_context.locale, "تعديل الفاتورة"), page));
    // The stretches of 1 above and 2 below place the text a third of the way down the free height:
    // of 600 spare pixels, 200 go above it and 400 below.
    layout->addStretch(1);
    QLabel* text =
        styledLabel(formText(_context.locale,
                             "الفاتورة مرحّلة ولا يمكن تعديلها. لتصحيحها استخدم قيد عكسي أو فاتورة جديدة."),
                    TextStyle::bodyLarge, page, QColor(), QStringLiteral("invoiceLockedText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(padded(text, {24, 0, 24, 0}, page));
    layout->addStretch(2);
    return page;
}

// Each layout has its own banner, since a widget can have one parent only. It is built regardless
// of the invoice's state; refreshLayout() decides whether it shows and disables the inputs along
// with it.
QWidget* InvoiceFormScreen::banner(QWidget* parent) {
    const ThemeColors& c = AppTheme::current().colors;
    QLabel* text =
        styledLabel(formText(_context.locale, "يمكن تعديل الفواتير المسودة فقط. إذا كانت الفاتورة مرحّلة أو "
                                              "عليها دفعات، أنشئ فاتورة تصحيح أو فاتورة جديدة بدلاً من "
                                              "تعديلها مباشرة."),
                    TextStyle::bodyMedium, parent, c.errorText, QStringLiteral("editBannerText"));
    QFont semi = text->font();
    semi.setWeight(QFont::DemiBold);
    text->setFont(semi);
    QWidget* box = padded(text, {14, 10, 14, 10}, parent);
    box->setObjectName(QStringLiteral("editBanner"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box by its object name, so the border and background do not spread to
    // the label inside. The name set above and the one in the selector must stay the same. The
    // fill is the error colour at alpha 30 of 255, about 12 percent.
    box->setStyleSheet(
        QStringLiteral("QWidget#editBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(cssColor(QColor(c.error.red(), c.error.green(), c.error.blue(), 30)),
                 cssColor(c.errorText)));
    return box;
}

// Makes a filled button with a hidden spinner and records the pair in the layout's saveButtons,
// through which refreshLayout() enables it and shows progress. The caller connects the click.
// After a save refreshLayout() puts the check icon back whatever icon was passed here, so a button
// with another icon needs a change there as well.
QPushButton* InvoiceFormScreen::saveButton(const QString& text, AppIcon icon, const QString& name,
                                           Layout& layout, QWidget* parent) {
    auto* button = new QPushButton(invoice_form::buttonText(text), parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, 18, AppTheme::current().colors.onPrimary));
    button->setProperty("variant", QStringLiteral("filled"));
    // The spinner is a child of the button but in no layout, so refreshLayout() has to position it
    // by hand.
    auto* spinner = new BusySpinner(16, AppTheme::current().colors.onPrimary, button);
    spinner->setObjectName(name + QStringLiteral("Busy"));
    spinner->hide();
    layout.saveButtons.emplace_back(button, spinner);
    return button;
}

// Fills _wide and adds its root to the stack without switching to it. showPage() calls this once,
// then refreshes the layout and makes it current, so the parts need not hold final values here.
void InvoiceFormScreen::buildDesktop() {
    Layout& w = _wide;
    const QLocale& l = _context.locale;
    w.root = new QWidget(_pages);
    w.root->setObjectName(QStringLiteral("invoiceDesktopLayout"));
    auto* root = new QVBoxLayout(w.root);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* close = new ToolbarButton(AppIcon::close, formText(l, "إلغاء"), [this] { handleClose(); });
    close->setObjectName(QStringLiteral("closeButton"));
    w.title = styledLabel(titleText(true), TextStyle::titleMedium, w.root, QColor(),
                          QStringLiteral("invoiceFormTitle"));
    w.title->setWordWrap(false);
    QFont semi = w.title->font();
    semi.setWeight(QFont::DemiBold);
    w.title->setFont(semi);
    auto* draft = new QPushButton(AppIcons::icon(AppIcon::save, 18, primaryColor(w.root)),
                                  invoice_form::buttonText(formText(l, "حفظ كمسودة")), w.root);
    draft->setObjectName(QStringLiteral("saveDraftButton"));
    // The key saves the draft: posting stays a press of its own.
    showKeyHint(draft, formText(l, "حفظ كمسودة"), QString::fromLatin1(kSaveKey));
    draft->setProperty("variant", QStringLiteral("text"));
    connect(draft, &QPushButton::clicked, this, [this] { save(true); });
    // The draft button goes into editOnly, not saveButtons: it is enabled and disabled with the
    // others but has no spinner.
    w.editOnly.push_back(draft);
    QPushButton* post =
        saveButton(formText(l, "حفظ وترحيل"), AppIcon::check, QStringLiteral("savePostButton"), w, w.root);
    connect(post, &QPushButton::clicked, this, [this] { save(false); });
    // Inside the 48-pixel strip the filled button keeps its own, lower height.
    post->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 20px; padding: 6px 18px; border-radius: 14px; }"));
    root->addWidget(new DesktopToolbar({close}, w.title, {draft, post}, w.root));

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    w.banner = banner(content);
    column->addWidget(w.banner);
    // The form's fields share this one parent so that refreshLayout() can disable them together.
    // The banner stays outside it to remain readable. A new field belongs inside, or it would stay
    // editable while the banner shows.
    w.inputs = new QWidget(content);
    auto* inputs = new QVBoxLayout(w.inputs);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(16);
    auto* top = new QHBoxLayout();
    top->setSpacing(16);
    w.info = new InvoiceInfoCard(_context, *_form, w.inputs);
    auto* contact = new InvoiceContactCard(l, *_form, false, w.inputs);
    // Equal stretch gives both cards half the width, and the top alignment lets the shorter one
    // keep its own height.
    top->addWidget(w.info, 1, Qt::AlignTop);
    top->addWidget(contact, 1, Qt::AlignTop);
    inputs->addLayout(top);
    auto* lines = new InvoiceLinesCard(_context, *_form, w.inputs);
    // Codes the guard takes from the lines card's fields go to takeScan(), which adds a line for
    // the product instead of leaving the code in a field.
    NumberFieldGuard::takeScansIn(lines, [this](const QString& code) { takeScan(code); });
    connect(lines, &InvoiceLinesCard::bulkAddRequested, this, [this] { bulkAdd(); });
    inputs->addWidget(lines);
    w.insurance = new InvoiceInsuranceCard(l, *_form, w.inputs);
    inputs->addWidget(w.insurance);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(16);
    auto* notes = new InvoiceNotesField(l, *_form, false, w.inputs);
    auto* totals = new InvoiceTotalsCard(l, *_form, false, w.inputs);
    bottom->addWidget(notes, 2, Qt::AlignTop);
    bottom->addWidget(totals, 1, Qt::AlignTop);
    inputs->addLayout(bottom);
    column->addWidget(w.inputs);
    column->addStretch(1);
    root->addWidget(verticalScroll(centredColumn(content, 1200), w.root), 1);

    // What refreshLayout() runs, in this order. A part that has to follow the controller must be
    // listed here. The lambdas copy the pointers, not the local reference w.
    w.parts = {[i = w.info] { i->refresh(); }, [contact] { contact->refresh(); },
               [lines] { lines->refresh(); },  [ins = w.insurance] { ins->refresh(); },
               [notes] { notes->refresh(); },  [totals] { totals->refresh(); }};
    _pages->addWidget(w.root);
}

// The narrow counterpart of buildDesktop(), under the same terms: called once by showPage(), which
// refreshes and shows the result. It has no draft button; both of its save buttons call
// save(false).
void InvoiceFormScreen::buildNarrow() {
    Layout& n = _narrow;
    const QLocale& l = _context.locale;
    n.root = new QWidget(_pages);
    n.root->setObjectName(QStringLiteral("invoiceNarrowLayout"));
    auto* root = new QVBoxLayout(n.root);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QWidget* bar = appBar(titleText(false), n.root);
    // The app bar makes the label itself, so it is found by object name. refreshLayout() uses the
    // pointer without a null check, so the name must match the one appBar() gives.
    n.title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    auto* check = new QToolButton(bar);
    check->setObjectName(QStringLiteral("titleSaveButton"));
    check->setIcon(AppIcons::icon(AppIcon::check, 22, primaryColor(bar)));
    auto* checkBusy = new BusySpinner(18, QColor(), check);
    checkBusy->hide();
    // Registered by hand because saveButton() makes only QPushButtons. refreshLayout() tells the
    // two kinds apart by class when it chooses the icon's colour.
    n.saveButtons.emplace_back(check, checkBusy);
    // In a bar without a horizontal layout the button would have no position, so it is then placed
    // at a fixed 8 pixels from the corner.
    if (auto* barLayout = qobject_cast<QHBoxLayout*>(bar->layout()))
        barLayout->addWidget(check);
    else
        check->move(8, 8);
    connect(check, &QToolButton::clicked, this, [this] { save(false); });
    root->addWidget(bar);

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(12);
    n.banner = banner(content);
    column->addWidget(n.banner);
    n.inputs = new QWidget(content);
    auto* inputs = new QVBoxLayout(n.inputs);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(12);
    // Decided once, while the layout is built; later refreshes neither add nor remove the switch.
    if (invoice_form::offersTypeChoice(*_form, _context))
        inputs->addWidget(
            invoice_form::typeSwitch(*_form, formText(l, "بيع"), formText(l, "شراء"), n.inputs));
    auto* date = new InvoiceDateRow(_context, *_form, n.inputs);
    inputs->addWidget(date);
    auto* contact = new InvoiceContactCard(l, *_form, true, n.inputs);
    inputs->addWidget(contact);
    QLabel* heading = styledLabel(formText(l, "البنود"), TextStyle::titleMedium, n.inputs);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    inputs->addWidget(heading);
    auto* cards = new InvoiceLineCards(l, *_form, n.inputs);
    NumberFieldGuard::takeScansIn(cards, [this](const QString& code) { takeScan(code); });
    inputs->addWidget(cards);
    auto* buttons = new QHBoxLayout();
    auto* add = new QPushButton(AppIcons::icon(AppIcon::add, 18, primaryColor(n.inputs)),
                                invoice_form::buttonText(formText(l, "إضافة بند")), n.inputs);
    add->setObjectName(QStringLiteral("addLineButton"));
    add->setProperty("variant", QStringLiteral("outlined"));
    auto* bulk = new QPushButton(AppIcons::icon(AppIcon::list, 18, primaryColor(n.inputs)),
                                 invoice_form::buttonText(formText(l, "إضافة متعددة")), n.inputs);
    bulk->setObjectName(QStringLiteral("bulkAddButton"));
    bulk->setProperty("variant", QStringLiteral("outlined"));
    buttons->addWidget(add, 1);
    buttons->addWidget(bulk, 1);
    inputs->addLayout(buttons);
    // The new line is taken to be the last one: if the list grows from 2 lines to 3, the card
    // asked for is number 2, counting from 0. Without a card at that place the focus stays where
    // it is.
    connect(add, &QPushButton::clicked, this, [this, cards] {
        _form->addBlankLine();
        // The new line's card takes the keyboard at its first field.
        if (InvoiceLineCard* card = cards->cardAt(_form->lines()->size() - 1))
            card->takeFocus();
    });
    connect(bulk, &QPushButton::clicked, this, [this] { bulkAdd(); });
    n.insurance = new InvoiceInsuranceCard(l, *_form, n.inputs);
    inputs->addWidget(n.insurance);
    auto* totals = new InvoiceTotalsCard(l, *_form, true, n.inputs);
    inputs->addWidget(totals);
    auto* notes = new InvoiceNotesField(l, *_form, true, n.inputs);
    inputs->addWidget(notes);
    column->addWidget(n.inputs);
    // This button lies outside n.inputs, so disabling the inputs does not reach it; canSave()
    // alone governs it through refreshLayout().
    QPushButton* saveAll = saveButton(formText(l, "حفظ الفاتورة"), AppIcon::check,
                                      QStringLiteral("saveInvoiceButton"), n, content);
    connect(saveAll, &QPushButton::clicked, this, [this] { save(false); });
    column->addWidget(saveAll);
    column->addStretch(1);
    root->addWidget(verticalScroll(content, n.root), 1);

    n.parts = {[date] { date->refresh(); },
               [contact] { contact->refresh(); },
               [cards] { cards->refreshAll(); },
               [ins = n.insurance] { ins->refresh(); },
               [totals] { totals->refresh(); },
               [notes] { notes->refresh(); },
               [this, bulk] {
                   const InvoiceProductSearch& s = _form->products();
                   bulk->setEnabled(s.isLoaded() && !s.error());
               }};
    _pages->addWidget(n.root);
}

// ---- following the state ------------------------------------------------------------

void InvoiceFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followLayout();
}

void InvoiceFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// An empty _desktop equals neither true nor false, so the first call always goes on to showPage().
// After that, only a resize that crosses between the two layouts does; the rest return here.
void InvoiceFormScreen::followLayout() {
    const bool desktop = useDesktopLayout(this);
    if (_desktop == desktop)
        return;
    _desktop = desktop;
    showPage();
}

// Chooses the page in a fixed order: loading, then locked, then the layout for the width. The
// loading test comes first so that isPosted() is asked only once the invoice is there. An
// undecided width also shows the loading page, which makes the dereferences of _desktop below
// valid.
void InvoiceFormScreen::showPage() {
    if (_form->isLoading() || !_desktop) {
        _pages->setCurrentWidget(_loadingPage);
        return;
    }
    if (_form->isPosted()) {
        if (!_lockedPage) {
            _lockedPage = buildLockedPage();
            _pages->addWidget(_lockedPage);
        }
        _pages->setCurrentWidget(_lockedPage);
        return;
    }
    // Each layout is built the first time its width is met, so a window that never crosses over
    // pays for one. Both work on the same controller, so edits carry over when the layout changes.
    Layout& layout = *_desktop ? _wide : _narrow;
    if (!layout.root) {
        if (*_desktop)
            buildDesktop();
        else
            buildNarrow();
    }
    // A layout that is not current gets no refreshes, so it may be out of date. Refreshing before
    // the switch keeps old values from appearing.
    refreshLayout(layout);
    _pages->setCurrentWidget(layout.root);
}

// Runs on every change of the controller or the product list. Before the width is known there is
// nothing to update, and nothing is lost: the first followLayout() reads the whole state through
// showPage().
void InvoiceFormScreen::refresh() {
    if (!_desktop)
        return;
    QWidget* before = _pages->currentWidget();
    showPage();
    // showPage refreshed a layout it switched to; the current one follows here.
    if (_pages->currentWidget() == before && (before == _wide.root || before == _narrow.root))
        refreshLayout(before == _wide.root ? _wide : _narrow);
}

void InvoiceFormScreen::refreshLayout(Layout& layout) {
    // The layout's address tells which of the two it is, so only _wide and _narrow themselves may
    // be passed, not copies.
    layout.title->setText(titleText(&layout == &_wide));
    const bool banner = _form->showsEditBanner();
    layout.banner->setVisible(banner);
    layout.inputs->setEnabled(!banner);
    layout.insurance->setVisible(_form->showInsurance());
    const bool canSave = _form->canSave();
    for (auto& [button, spinner] : layout.saveButtons) {
        button->setEnabled(canSave);
        const bool busy = _form->isSaving();
        spinner->setVisible(busy);
        // While saving, the spinner takes the icon's place at the leading edge, 12 pixels in. In a
        // right-to-left button 200 wide with a 16-pixel spinner, x is 200 - 16 - 12 = 172; left to
        // right it is 12. It is worked out on each pass because the button's size can change.
        if (busy) {
            const int x =
                button->layoutDirection() == Qt::RightToLeft ? button->width() - spinner->width() - 12 : 12;
            spinner->move(x, (button->height() - spinner->height()) / 2);
            button->setIcon(QIcon());
        } else if (button->icon().isNull()) {
            const QColor color = qobject_cast<QPushButton*>(button) ? AppTheme::current().colors.onPrimary
                                                                    : primaryColor(button);
            button->setIcon(AppIcons::icon(AppIcon::check, 18, color));
        }
    }
    for (QAbstractButton* b : layout.editOnly)
        b->setEnabled(canSave);
    for (const auto& part : layout.parts)
        part();
}

// ---- commands -----------------------------------------------------------------------

void InvoiceFormScreen::save(bool asDraft) {
    // The rate field exists only on the wide layout and matters only for a foreign currency. The
    // controller is told whether the user has it in view; an undecided width counts as not shown.
    const bool rateFieldShown = _desktop.value_or(false) && _form->isForeign();
    _form->saveInvoice(asDraft, rateFieldShown);
}

bool InvoiceFormScreen::holdsUnsavedWork() const {
    return _form->hasUnsavedLines();
}

QFuture<bool> InvoiceFormScreen::askToDiscardWork() {
    return askToDiscardTyped(window(), _context.locale, QStringLiteral("invoiceDiscardDialog"));
}

// Closes at once when there is no unsaved work, else only after the user agrees to discard it.
void InvoiceFormScreen::handleClose() {
    if (!holdsUnsavedWork()) {
        leave();
        return;
    }
    // The question does not block, so close can be pressed again while it is open. The flag stops
    // a second dialog and is cleared as soon as the answer arrives, so a refusal leaves the button
    // usable.
    if (_askingToClose)
        return;
    _askingToClose = true;
    // Passing this as the context runs the answer in the screen's thread and ties it to the
    // screen's lifetime, so it is not run on a destroyed screen.
    askToDiscardWork().then(this, [this](QFuture<bool> answer) {
        _askingToClose = false;
        // A future can finish without a result, and result() may not be called then. That case
        // counts as staying on the form.
        if (answer.resultCount() > 0 && answer.result())
            leave();
    });
}

void InvoiceFormScreen::leave() {
    _context.router.leave(this, QStringLiteral("/invoices"));
}

// Goes straight to leave(), past handleClose(), so no question about unsaved work comes up after a
// successful save.
void InvoiceFormScreen::onSaved(const QString& text) {
    // The page goes with the pop; the window it was in shows the message.
    QWidget* host = window();
    leave();
    SnackBar::show(host, {.text = text, .tone = MessageTone::success});
}

// Unlike the message after a save, these are shown on the screen itself, which stays open.
void InvoiceFormScreen::onMessage(const InvoiceFormMessage& message) {
    SnackBar::show(this, {.text = message.text, .tone = toneOf(message.tone)});
}

void InvoiceFormScreen::takeScan(const QString& code) {
    // The product whose code or barcode the scan is, added as the lines' own product search adds it.
    const InvoiceProductSearch& search = _form->products();
    // The first suggestion is only the best ranked and may merely resemble the scan, so it is
    // checked for an exact match below. With "1234" as the suggested barcode, a scan of "123" is
    // refused rather than adding the wrong product.
    const auto key = search.firstSuggestion(code);
    const auto product = key ? search.product(*key) : nullptr;
    // Only the stored value is trimmed: a stored " 123 " matches the scan "123". A missing barcode
    // or code never matches, and letter case counts.
    const auto names = [&code](const std::optional<QString>& value) { return value && value->trimmed() == code; };
    if (!product || !(names(product->barcode) || names(product->code))) {
        SnackBar::show(this, {formText(_context.locale, "لم يتم العثور على الصنف"), MessageTone::warning, 4000});
        return;
    }
    _form->appendProductsAsLines({product});
}

// Serves the bulk button of both layouts. The coroutine gives control back at co_await while the
// dialog is open and appends the chosen products once it is answered, by the same call a scan
// uses.
QFuture<void> InvoiceFormScreen::bulkAdd() {
    QFuture<ChosenProducts> chosen = showBulkAddProductsDialog(window(), _context.locale, _form->products());
    const ChosenProducts products = co_await chosen;
    _form->appendProductsAsLines(products);
}

} // namespace tamvoria
