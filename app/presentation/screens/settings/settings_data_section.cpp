// The data section of the settings screen (desktop only): the local-storage
// note, the local-backup card, and the card that exports, imports, saves
// templates and deletes everything. Every button is always enabled; the
// export, the templates and the spreadsheet import are started here.
#include "core/localization/app_text.h"
#include "core/platform/package_info.h"
#include "core/services/spreadsheet_import_service.h"
#include "core/theme/app_theme.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_data_icons.h"
#include "presentation/screens/settings/settings_data_transfer.h"
#include "presentation/screens/settings/settings_blocking_dialog.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "presentation/widgets/import/chip_flow_layout.h"
#include "presentation/widgets/import/spreadsheet_import_flow.h"
#include "presentation/widgets/settings/backup_settings_card.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "providers/provider_await.h"
#include "providers/ledger_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_data_detail {

// In milliseconds, so six seconds: enough for the template's message, which has a single path to
// read.
constexpr int kSavedMessageMs = 6000;
// The export's message names the counts and what the package leaves out.
constexpr int kExportedMessageMs = 10000;

// The icon is painted here, once, in the primary colour read from the parent, so the parent has to
// be the widget whose colours the button should match.
QPushButton* outlinedButton(const QString& text, const QString& objectName, AppIcon icon, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    // Inside a dialog Qt makes push buttons auto-default, and Enter would then press one of them;
    // switching it off leaves these to an explicit click or key press.
    button->setAutoDefault(false);
    button->setIcon(AppIcons::icon(icon, 18, primaryColor(parent)));
    return button;
}

// A row of the card that shows and does nothing: icon, title, subtitle.
SettingsListRow* infoRow(AppIcon icon, const QString& title, const QString& subtitle, const QString& name,
                         QWidget* parent) {
    return new SettingsListRow({.icon = icon, .title = title, .subtitle = subtitle, .showTrailing = false},
                               name, parent);
}

// The "تخزين محلي" card: a save icon on the primary container, a green check.
QFrame* localStorageCard(SettingsScreen& screen, QWidget* parent) {
    QFrame* card = settingsCard(parent, QStringLiteral("localStorageCard"), 8);
    auto* row = new SettingsListRow(
        {.icon = settings_icons::save,
         .title = screen.lookedUp(QStringLiteral("تخزين محلي")),
         .subtitle = screen.lookedUp(QStringLiteral("كل البيانات محفوظة على هذا الجهاز فقط")),
         .color = AppTheme::current().colors.onPrimaryContainer,
         .trailing = AppIcon::checkCircle},
        QStringLiteral("localStorageRow"), card);
    // The colour passed to the row is the one meant for content on the primary container, which
    // suits the icon on its tile. The title lies on the card itself and needs the surface's text
    // colour instead.
    setTextColor(row->titleLabel(), onSurfaceColor(card));
    // The label is found by its object name. If the row stops using "rowIcon", nothing fails: the
    // tile is just not drawn, so a rename there has to be followed here. The same goes for
    // "rowTrailing" below.
    if (auto* icon = row->findChild<QLabel*>(QStringLiteral("rowIcon"))) {
        icon->setFixedSize(40, 40);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                .arg(cssColor(AppTheme::current().colors.primaryContainer)));
    }
    // Replaces the pixmap the row made for itself, so that the check is green (76, 175, 80)
    // whatever colour the row was given.
    if (auto* check = row->findChild<QLabel*>(QStringLiteral("rowTrailing")))
        check->setPixmap(AppIcons::pixmap(AppIcon::checkCircle, 20, QColor(0x4C, 0xAF, 0x50)));
    cardLayout(card)->addWidget(row);
    return card;
}

// Lays the buttons side by side with 8 pixels between them and lets them wrap when the card is
// narrow. Used for the import buttons and the template buttons alike.
QWidget* wrappingRow(const std::vector<QPushButton*>& buttons, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* flow = new ChipFlowLayout(holder, 8);
    flow->setContentsMargins(16, 0, 16, 0);
    for (QPushButton* b : buttons) {
        // The buttons were made as children of the card. Moving them under the holder ties their
        // position and their lifetime to it.
        b->setParent(holder);
        flow->addWidget(b);
    }
    return holder;
}

// Builds the card from top to bottom: export, import, templates, then deletion, with a divider
// between the groups. It does no work itself; each click starts a coroutine flow and drops the
// returned future, so a flow has to report its own outcome on the screen.
QFrame* dataCard(SettingsScreen& screen, QWidget* parent) {
    // The click handlers copy this pointer. The screen is also the context object of their
    // connections, so Qt disconnects them when the screen is destroyed and they never run with a
    // dangling pointer.
    SettingsScreen* s = &screen;
    QFrame* card = settingsCard(parent, QStringLiteral("dataTransferCard"), 8);
    QVBoxLayout* column = cardLayout(card);
    // The package is not the whole company: the card says what it holds and what not.
    column->addWidget(infoRow(settings_icons::share, screen.lookedUp(QStringLiteral("تصدير حزمة نقل البيانات")),
                              screen.lookedUp(QStringLiteral("ملف JSON لنقل البيانات إلى جهاز أو نسخة أخرى")),
                              QStringLiteral("exportInfoRow"), card));
    // Both names deduce to const char* although the literals differ in length, which gives the two
    // pairs one common type and lets the loop run over a plain initializer list.
    for (const auto& [text, name] : {std::pair{packageCarriesLine(screen.locale()), "packageCarriesLabel"},
                                     std::pair{packageLeavesOutLine(screen.locale()), "packageLeavesOutLabel"}}) {
        QLabel* label = styledLabel(text, TextStyle::bodySmall, card, mutedTextColor(card), QString::fromLatin1(name));
        label->setWordWrap(true);
        column->addWidget(padded(label, QMargins(16, 0, 16, 4), card));
    }
    QPushButton* exporting = filledButton(screen.lookedUp(QStringLiteral("تصدير البيانات")), QStringLiteral("exportDataButton"),
                                          card, AppIcon::download);
    QObject::connect(exporting, &QPushButton::clicked, s, [s] { exportDataPackageFlow(s); });
    // In a right-to-left layout Qt mirrors AlignRight to the left side; AlignAbsolute turns that
    // off, so the button stays at the physical right in every language.
    column->addWidget(padded(exporting, QMargins(16, 0, 16, 8), card), 0, Qt::AlignRight | Qt::AlignAbsolute);
    column->addWidget(dividerLine(card));

    column->addWidget(infoRow(settings_icons::uploadFile, screen.lookedUp(QStringLiteral("استيراد بيانات قديمة")),
                              screen.lookedUp(QStringLiteral("استيراد من حزمة JSON أو من قاعدة بيانات SQLite أقدم")),
                              QStringLiteral("importInfoRow"), card));
    // The captions of the two import buttons are names of file formats, so they are not passed
    // through lookedUp as the other texts of the card are.
    QPushButton* package =
        outlinedButton(QStringLiteral("JSON / DB"), QStringLiteral("importPackageButton"), settings_icons::fileOpen, card);
    QObject::connect(package, &QPushButton::clicked, s, [s] { dataImportWizardFlow(s); });
    QPushButton* sheet = outlinedButton(QStringLiteral("Excel / CSV"), QStringLiteral("importSpreadsheetButton"),
                                        settings_icons::tableChart, card);
    QObject::connect(sheet, &QPushButton::clicked, s, [s] { spreadsheetImportFlow(s); });
    column->addWidget(wrappingRow({package, sheet}, card));

    QLabel* templates = styledLabel(screen.lookedUp(QStringLiteral("قوالب جاهزة للاستيراد")), TextStyle::bodyMedium, card,
                                    QColor(), QStringLiteral("templatesLabel"));
    QFont semiBold = templates->font();
    // The weight is changed on a copy of the label's font, which keeps the family and size that
    // styledLabel chose; the label only changes once the copy is set back.
    semiBold.setWeight(QFont::DemiBold);
    templates->setFont(semiBold);
    column->addWidget(padded(templates, QMargins(16, 8, 16, 0), card));
    struct TemplateButton {
        const char* text;
        const char* name;
        AppIcon icon;
        const SpreadsheetImportTarget& target;
    };
    const TemplateButton kinds[] = {
        {"قالب العملاء", "contactsTemplateButton", AppIcon::people, SpreadsheetImportTarget::contacts()},
        {"قالب الأصناف", "productsTemplateButton", AppIcon::inventory2, SpreadsheetImportTarget::products()},
        {"قالب الأرصدة", "balancesTemplateButton", AppIcon::accountBalance,
         SpreadsheetImportTarget::openingBalances()},
    };
    std::vector<QPushButton*> buttons;
    for (const TemplateButton& kind : kinds) {
        QPushButton* b =
            outlinedButton(screen.lookedUp(QString::fromUtf8(kind.text)), QString::fromLatin1(kind.name), kind.icon, card);
        // The handler outlives both the loop variable and the kinds array, so it must not capture
        // either by reference. It keeps the address of the target instead, which means the target
        // has to live at least as long as the card's buttons.
        const SpreadsheetImportTarget* target = &kind.target;
        QObject::connect(b, &QPushButton::clicked, s, [s, target] { saveTemplateFlow(s, *target); });
        buttons.push_back(b);
    }
    column->addWidget(wrappingRow(buttons, card));
    column->addWidget(dividerLine(card));

    // Here the whole row is the control: the last argument is the tap handler, which infoRow
    // leaves out for the rows that only inform.
    auto* wipe = new SettingsListRow({.icon = AppIcon::deleteForever,
                                      .title = screen.lookedUp(QStringLiteral("حذف جميع البيانات")),
                                      .subtitle = screen.lookedUp(QStringLiteral("لا يمكن التراجع عن هذا الإجراء")),
                                      .color = errorColor()},
                                     QStringLiteral("deleteAllDataRow"), card, [s] { deleteAllDataFlow(s); });
    column->addWidget(wipe);
    return card;
}

// The three targets in the order the choice lists them.
const std::vector<SpreadsheetImportTarget>& spreadsheetTargets() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order is a contract: askSpreadsheetTarget answers with an index into this list
    // and spreadsheetImportFlow looks the target up by it.
    static const std::vector<SpreadsheetImportTarget> targets = {SpreadsheetImportTarget::contacts(),
                                                                 SpreadsheetImportTarget::products(),
                                                                 SpreadsheetImportTarget::openingBalances()};
    return targets;
}

// The spreadsheet import's choice of target: the index chosen, or none.
QFuture<std::optional<int>> askSpreadsheetTarget(QWidget* parent) {
    // Shows one tappable frame for each target and turns the dialog's integer result into an
    // optional index. There is no confirm button; tapping a frame closes the dialog with that
    // choice.
    auto* dialog = new AppDialog(parent, QStringLiteral("spreadsheetTargetDialog"),
                                 QStringLiteral("استيراد من Excel / CSV"), QString());
    const auto& targets = spreadsheetTargets();
    for (int i = 0; i < int(targets.size()); ++i) {
        auto* option = new TappableFrame(dialog);
        option->setObjectName(QStringLiteral("spreadsheetTarget_") + targets[size_t(i)].key);
        auto* texts = new QVBoxLayout(option);
        texts->setContentsMargins(8, 8, 8, 8);
        texts->setSpacing(2);
        QLabel* title = styledLabel(targets[size_t(i)].titleAr, TextStyle::bodyLarge, option);
        QFont semiBold = title->font();
        semiBold.setWeight(QFont::DemiBold);
        title->setFont(semiBold);
        texts->addWidget(title);
        texts->addWidget(
            styledLabel(targets[size_t(i)].descriptionAr, TextStyle::bodySmall, option, mutedTextColor(option)));
        // The result is shifted by one because 0 is what a dialog gives when it is rejected. The
        // first option finishes with 1 and becomes index 0 below, the third finishes with 3 and
        // becomes index 2, and 0 becomes no choice.
        QObject::connect(option, &TappableFrame::tapped, dialog, [dialog, i] { dialog->done(i + 1); });
        dialog->body()->addWidget(option);
    }
    return dialogAnswer(dialog).then([](int answer) {
        return answer > 0 ? std::optional<int>(answer - 1) : std::nullopt;
    });
}

// What the spreadsheet import takes from the container, held until it ends.
struct SpreadsheetImportHold {
    // The dependencies handed to the import are references and raw pointers and own nothing. These
    // shared pointers are the owners, so a member added to the dependencies from the container
    // needs its owner here as well.
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<FileDialogs> dialogs;
    std::shared_ptr<AccountRepository> accounts;
    std::shared_ptr<ContactRepository> contacts;
    std::shared_ptr<ProductRepository> products;
    std::shared_ptr<TransactionRepository> transactions;
    std::shared_ptr<StockService> stock;
    std::shared_ptr<InventoryRepository> inventory;
};

} // namespace settings_data_detail

// Reads all it needs from the screen before the first wait. After the wait the screen may be gone,
// so only the guard is used from there on.
QFuture<void> exportDataPackageFlow(SettingsScreen* screen) {
    using namespace settings_data_detail;
    QPointer<SettingsScreen> guard(screen);
    ProviderContainer& c = screen->container();
    // The shared pointers are copied into the closure and also stay in the coroutine's frame until
    // the flow ends, so the references the export works with remain valid even if the container
    // lets go of its own.
    auto db = holdValue(c, databaseProvider);
    auto dialogs = holdValue(c, fileDialogsProvider);
    auto clock = holdValue(c, clockProvider);
    // Without package information the version is passed on as absent; no placeholder is written in
    // its place.
    const std::optional<QString> version =
        screen->packageInfo() ? std::optional(screen->packageInfo()->version) : std::nullopt;
    // Two levels of optional: the outer one is added by runWithBlockingDialog, the inner one is
    // the export's own answer. Only when both are filled is there a package to report, hence the
    // double dereference in the message.
    QFuture<std::optional<std::optional<DataPackageExport>>> exporting = runWithBlockingDialog(
        screen, [db, dialogs, clock, version] { return DataTransferService::exportDataPackage(*db, version, *dialogs, *clock); },
        QStringLiteral("جاري تجهيز حزمة نقل البيانات..."));
    const std::optional<std::optional<DataPackageExport>> saved = co_await exporting;
    if (!guard || !saved || !*saved)
        co_return;
    guard->showMessage({dataExportMessage(guard->locale(), **saved), MessageTone::info, kExportedMessageMs});
}

QFuture<void> saveTemplateFlow(SettingsScreen* screen, const SpreadsheetImportTarget& target) {
    using namespace settings_data_detail;
    QPointer<SettingsScreen> guard(screen);
    auto dialogs = holdValue(screen->container(), fileDialogsProvider);
    // A coroutine keeps a reference parameter as a reference, so the caller's target might be gone
    // after a wait. The closure works on this copy.
    const SpreadsheetImportTarget kind = target;
    QFuture<std::optional<std::optional<QString>>> saving = runWithBlockingDialog(
        screen, [dialogs, kind] { return SpreadsheetImportService::saveTemplate(*dialogs, kind); },
        QStringLiteral("جاري إنشاء القالب..."));
    const std::optional<std::optional<QString>> saved = co_await saving;
    if (!guard || !saved || !*saved)
        co_return;
    // The path is isolated as left-to-right text; inside the right-to-left sentence its separators
    // and names could otherwise be displayed in the wrong order.
    guard->showMessage({QStringLiteral("تم حفظ القالب في: ") + ltrIsolated(**saved), MessageTone::info,
                        kSavedMessageMs});
}

// Runs in three steps: ask for the target, collect the services from the container, run the import
// over them. Nothing is taken from the container until a target is chosen, so a cancelled choice
// costs nothing.
QFuture<void> spreadsheetImportFlow(SettingsScreen* screen) {
    using namespace settings_data_detail;
    QPointer<SettingsScreen> guard(screen);
    QFuture<std::optional<int>> choosing = askSpreadsheetTarget(screen->window());
    std::optional<int> chosen;
    // An exception from the wait leaves the choice empty, and the flow then ends as if the user
    // had closed the dialog.
    try {
        chosen = co_await choosing;
    } catch (const std::exception&) {
    }
    if (!chosen || !guard)
        co_return;
    // The index is within the list because the dialog made its options from the same list. The
    // target is copied, so the import has its own.
    const SpreadsheetImportTarget target = spreadsheetTargets()[size_t(*chosen)];
    ProviderContainer& c = guard->container();
    // Taken before the import starts and kept in the coroutine's frame. The import's callback
    // refreshes the providers, after which the container builds new services; the import goes on
    // with the ones held here.
    const SpreadsheetImportHold hold{
        .db = holdValue(c, databaseProvider),
        .clock = holdValue(c, clockProvider),
        .dialogs = holdValue(c, fileDialogsProvider),
        .accounts = holdValue(c, accountRepositoryProvider),
        .contacts = holdValue(c, contactRepositoryProvider),
        .products = holdValue(c, productRepositoryProvider),
        .transactions = holdValue(c, transactionRepositoryProvider),
        .stock = holdValue(c, stockServiceProvider),
        .inventory = holdValue(c, inventoryRepositoryProvider)};
    // The closures below can run late in the import, when the container may already be destroyed,
    // so they go through a guarded pointer and test it at each call.
    QPointer<ProviderContainer> container(&c);
    const SpreadsheetImportDependencies deps{
        .database = *hold.db,
        .clock = *hold.clock,
        .fileDialogs = *hold.dialogs,
        .currentTenantId = [container]() -> std::optional<QString> {
            return container ? container->read(currentTenantIdProvider) : std::nullopt;
        },
        .companyCurrency = [container]() -> QFuture<QString> {
            // The caller awaits a future in either case, so the fallback currency is wrapped in
            // one that is already finished.
            if (!container)
                return QtFuture::makeReadyFuture(QStringLiteral("SDG"));
            return loadedValue(*container, companyCurrencyProvider);
        },
        .accountRepository = *hold.accounts,
        .contactRepository = *hold.contacts,
        .productRepository = *hold.products,
        .transactionRepository = *hold.transactions,
        .stockService = hold.stock.get(),
        .inventoryRepository = hold.inventory.get()};
    // The callback lets the import have the lists and services rebuilt so that screens show the
    // new rows. deps and hold both live in this frame, which is why the flow has to wait for the
    // import and cannot just start it.
    QFuture<void> importing = runSpreadsheetImport({.screen = guard.data()}, deps, target, [container] {
        if (container)
            refreshDataProviders(*container);
    });
    co_await importing;
    // The services the import wrote through lived until here.
    (void)hold;
}

// Stacks the three cards in one column, each with the content widget as its parent, and puts the
// content in the pane's scroll area. The backup card takes the container directly; the other two
// need the screen for its texts and flows.
QWidget* buildDataSection(SettingsScreen& screen) {
    using namespace settings_data_detail;
    const auto [content, column] = paneColumn(screen.lookedUp(QStringLiteral("البيانات والنسخ الاحتياطي")),
                                              QStringLiteral("dataSectionTitle"));
    column->addWidget(localStorageCard(screen, content));
    column->addWidget(new BackupSettingsCard(screen.container(), content));
    column->addWidget(dataCard(screen, content));
    return settingsPaneScroll(content, QStringLiteral("dataSection"));
}

} // namespace tamvoria
