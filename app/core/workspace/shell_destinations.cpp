// The shell's destination list and its highlighted entry.
#include "core/workspace/shell_destinations.h"

#include "core/business/business_profile.h"
#include "core/localization/app_text.h"
#include "core/providers/workspace_preferences.h"

#include <QRegularExpression>

#include <algorithm>

namespace tamvoria {

namespace shell_destinations_detail {

using V = DestinationVisibility;

// Decides which navigation entries a person gets and which of them is lit. The list is made in
// stages whose order matters: fixed entries are filtered by preferences and role, extra entries of
// the business profile are inserted next to their neighbours, and a last pass drops what the
// role's route permissions refuse. Highlighting works on the finished list only, matching paths by
// whole segments and falling back to a table that ties screens without an entry to a section.
// Everything here is computed from the arguments, with no state kept between calls.
ShellDestination entry(const QString& path, AppIcon icon, const QString& label, V visibility,
                       std::optional<std::vector<AppRole>> roles) {
    return ShellDestination{.path = path,
                            .destination = {.icon = icon, .selectedIcon = icon, .label = label},
                            .visibility = visibility,
                            .roles = std::move(roles)};
}

// Inserts after the entry with exactly `afterPath`, or at the end when it is gone.
void insertAfter(std::vector<ShellDestination>& list, const QString& afterPath, ShellDestination d) {
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.path == afterPath; });
    list.insert(at == list.end() ? list.end() : at + 1, std::move(d));
}

// Cuts at whichever of the two marks comes first: "/contacts/new?from=pos#top" gives
// "/contacts/new".
QString pathOf(const QString& location) {
    const qsizetype cut = location.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    return cut >= 0 ? location.left(cut) : location;
}

// At the section's path or below it; a path that merely begins with the same
// letters is not under it.
bool under(const QString& path, const QString& section) {
    return path == section || path.startsWith(section + u'/');
}

// Screens outside the menu and the entry of the section each belongs to.
constexpr std::pair<const char*, const char*> kSections[] = {
    {"/stock-counts", "/products"},   {"/warehouses", "/products"}, {"/expiry-report", "/products"},
    {"/debts", "/contacts"},          {"/insurance-claims", "/invoices"}, {"/verify-transfer", "/invoices"},
    {"/shifts", "/pos"},              {"/payroll", "/employees"},  {"/daily-summary", "/reports"},
    {"/exchange-rates", "/accounts"},
};

} // namespace shell_destinations_detail

// No list at all admits every role, while a list that is present but empty admits none.
bool ShellDestination::isAllowedForRole(AppRole role) const {
    return !roles || std::find(roles->begin(), roles->end(), role) != roles->end();
}

bool destinationVisible(DestinationVisibility visibility, const WorkspacePreferences& p) {
    switch (visibility) {
    case DestinationVisibility::always:
        return true;
    case DestinationVisibility::accounts:
        return p.showAccountsNav;
    case DestinationVisibility::transactions:
        return p.showTransactionsNav;
    case DestinationVisibility::invoices:
        return p.showInvoicesNav;
    case DestinationVisibility::pos:
        return p.showPosNav;
    case DestinationVisibility::contacts:
        return p.showContactsNav;
    case DestinationVisibility::products:
        return p.showProductsNav;
    case DestinationVisibility::reports:
        return p.showReportsNav;
    }
    // Reached only by a value outside the enumerators, which then shows. With no default case
    // above, compilers can warn when a new enumerator is left out.
    return true;
}

std::vector<ShellDestination> fixedShellDestinations(const QLocale& locale) {
    using namespace shell_destinations_detail;
    // The paired labels know two languages: English takes the second text and every other locale
    // the Arabic one. The employees entry goes through AppText instead.
    const bool en = languageCode(locale) == QStringLiteral("en");
    auto pick = [en](const char* ar, const char* english) {
        return en ? QString::fromUtf8(english) : QString::fromUtf8(ar);
    };
    using R = AppRole;
    const std::vector<R> ownerAccountantViewer{R::owner, R::accountant, R::viewer};
    const std::vector<R> ownerAccountant{R::owner, R::accountant};
    return {
        entry(QStringLiteral("/"), AppIcon::dashboard, pick("الرئيسية", "Home"), V::always,
              ownerAccountantViewer),
        entry(QStringLiteral("/accounts"), AppIcon::accountTree, pick("الحسابات", "Accounts"), V::accounts,
              ownerAccountant),
        entry(QStringLiteral("/transactions"), AppIcon::receiptLong, pick("القيود", "Journal Entries"),
              V::transactions, ownerAccountant),
        entry(QStringLiteral("/invoices"), AppIcon::description, pick("الفواتير", "Invoices"), V::invoices,
              std::nullopt),
        entry(QStringLiteral("/pos"), AppIcon::pointOfSale, pick("نقطة البيع", "Point of Sale"), V::pos,
              std::vector<R>{R::owner, R::cashier}),
        entry(QStringLiteral("/contacts"), AppIcon::people, pick("جهات الاتصال", "Contacts"), V::contacts,
              std::nullopt),
        entry(QStringLiteral("/products"), AppIcon::inventory2, pick("الأصناف", "Products"), V::products,
              std::nullopt),
        entry(QStringLiteral("/reports"), AppIcon::barChart, pick("التقارير", "Reports"), V::reports,
              ownerAccountantViewer),
        entry(QStringLiteral("/employees"), AppIcon::badge, AppText::of(locale, QStringLiteral("الموظفون")),
              V::always, ownerAccountant),
    };
}

std::vector<ShellDestination> shellDestinations(const ShellDestinationInputs& in) {
    using namespace shell_destinations_detail;
    std::vector<ShellDestination> list;
    for (ShellDestination& d : fixedShellDestinations(in.locale)) {
        // Both tests must pass. Moving out of the element is fine because the fixed list is a
        // temporary made for this loop.
        if (destinationVisible(d.visibility, in.preferences) && d.isAllowedForRole(in.role))
            list.push_back(std::move(d));
    }
    // Added after the filter above, with visibility "always" and no role list, so neither the
    // preferences nor the role test can hide this entry; only the route permissions below can. If
    // the products entry was filtered out, it lands at the end.
    if (in.profile.hasScreen(ExtraScreen::expiryReport)) {
        const bool en = languageCode(in.locale) == QStringLiteral("en");
        insertAfter(list, QStringLiteral("/products"),
                    entry(QStringLiteral("/expiry-report"), AppIcon::eventBusy,
                          en ? QStringLiteral("Expiry") : QStringLiteral("الصلاحية"), V::always,
                          std::nullopt));
    }
    if (in.profile.hasScreen(ExtraScreen::insuranceClaimsReport)) {
        insertAfter(list, QStringLiteral("/invoices"),
                    entry(QStringLiteral("/insurance-claims"), AppIcon::healthAndSafety,
                          AppText::of(in.locale, QStringLiteral("مطالبات التأمين")), V::always,
                          std::nullopt));
    }
    // Has to run last, so that it also covers the two inserted entries.
    std::erase_if(
        list, [&](const ShellDestination& d) { return !RolePermissions::canAccessRoute(in.role, d.path); });
    return list;
}

int destinationIndexAt(const QString& location, const std::vector<ShellDestination>& destinations) {
    const QString path = shell_destinations_detail::pathOf(location);
    for (size_t i = 0; i < destinations.size(); ++i) {
        const QString& p = destinations[i].path;
        // Home needs its own comparison: under() would look for paths starting with "//". For the
        // rest, "/products/12" matches "/products" but "/products-old" does not. The first match
        // in list order wins.
        if (p == QStringLiteral("/") ? path == p : shell_destinations_detail::under(path, p))
            return int(i);
    }
    return -1;
}

int selectedDestinationIndex(const QStringList& pages, const std::vector<ShellDestination>& destinations) {
    using namespace shell_destinations_detail;
    const auto entryOf = [&](const QString& location) {
        // An entry of its own beats the section table: "/expiry-report" lights itself when the
        // profile added it and Products otherwise.
        if (const int own = destinationIndexAt(location, destinations); own >= 0)
            return own;
        const QString path = pathOf(location);
        for (const auto& [screen, section] : kSections) {
            // The first matching screen settles it, even with -1 when its section's entry is not
            // in the list; the callers then go on to the page below.
            if (under(path, QString::fromLatin1(screen)))
                return destinationIndexAt(QString::fromLatin1(section), destinations);
        }
        return -1;
    };
    const auto isHome = [&](int entry) {
        return entry >= 0 && destinations[size_t(entry)].path == QStringLiteral("/");
    };
    // A new record's form opened from another page (a customer added while
    // making an invoice) is part of the work on that page and returns to it.
    if (pages.size() > 1 && pathOf(pages.back()).endsWith(QStringLiteral("/new"))) {
        // From {"/invoices", "/contacts/new"} this returns Invoices. From {"/", "/contacts/new"}
        // it stops at Home, and the loop below lights Contacts. Pages with no entry are passed
        // over.
        for (qsizetype i = pages.size() - 2; i >= 0; --i) {
            const int entry = entryOf(pages[i]);
            if (isHome(entry))
                break;
            if (entry >= 0)
                return entry;
        }
    }
    // Home counts only as the front page: {"/"} lights it, but {"/", "/settings"} ends at -1. The
    // signed index lets an empty list start at -1 and skip the loop.
    for (qsizetype i = pages.size() - 1; i >= 0; --i) {
        const int entry = entryOf(pages[i]);
        if (entry >= 0 && (i == pages.size() - 1 || !isHome(entry)))
            return entry;
    }
    return -1;
}

} // namespace tamvoria
