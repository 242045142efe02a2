// Fixture of the tests that look at the invoice screens in the routed window:
// contacts of company "t1" made by name, and the invoices list at a location
// in a window of its own, its list read.
#pragma once

#include "core/models/paged_list.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "repositories/contact_repository.h"
#include "window_test_support.h"

namespace tamvoria::test {

class InvoiceWindowTest : public WindowTest {
  protected:
    Contact addContact(const QString& name, const QString& type,
                       const std::optional<QString>& phone = std::nullopt) {
        AllowDatabaseOnUiThread seeding;
        return c()
            .read(contactRepositoryProvider)
            .createContact(
                {.tenantId = QStringLiteral("t1"), .name = name, .contactType = type, .phone = phone});
    }

    // Routes there, until the screen's reads (the invoices list's among them) are in.
    void go(const QString& location) {
        window->router().go(location);
        waitForReads();
    }

    // A new window in this look on its routed screens, at `size`; false when they did not come.
    bool openRouted(const QLocale& locale, AppThemePreference theme, QSize size) {
        window.reset();
        open(locale, theme);
        if (!waitForView(GuardView::routed))
            return false;
        window->resize(size);
        settle();
        return true;
    }

    // The invoices list in a new desktop window in this language; none when it did not show.
    InvoicesScreen* invoicesIn(const QLocale& locale) {
        if (!openRouted(locale, AppThemePreference::light, {1280, 760}))
            return nullptr;
        go(QStringLiteral("/invoices"));
        return window->findChild<InvoicesScreen*>();
    }
};

} // namespace tamvoria::test
