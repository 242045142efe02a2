// Fixture of the invoice form's screen tests: a window holding a router of
// the application's routes whose invoice pages are the real form and whose
// other pages are labels, except the contact form, which stores a contact
// (when one is queued) and pops its id. Dates come from a recording picker;
// every synchronous database call on the UI thread fails the test.
#pragma once

#include "invoices/invoice_form_test_support.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/widgets/common/autocomplete_field.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "routed_host.h"

#include <QListView>
#include <QTableView>

namespace tamvoria::test {

class InvoiceScreenTest : public RoutedWindowTest<InvoiceFormTest> {
  protected:
    void SetUp() override {
        PosTest::SetUp();
        make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&dates))});
        companyIn(QStringLiteral("SDG"));
    }
    // The window at `location`, pushed over a list page so the form can go back.
    InvoiceFormScreen* openAt(const QString& location, QSize size = {1280, 900}) {
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("invoiceHost"));
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/invoices")};
        config.pageFactory = [this](const ScreenRequest& r, const RouteState&,
                                    AppRouter& router) -> QWidget* {
            if (r.screen == QStringLiteral("InvoiceFormScreen")) {
                const auto text = [&r](const char* name) {
                    const QVariant v = r.argument(QString::fromLatin1(name));
                    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
                };
                return new InvoiceFormScreen(ScreenContext{c(), router, locale}, text("invoiceId"),
                                             text("type"));
            }
            if (r.screen == QStringLiteral("ContactFormScreen"))
                return contactPage(router);
            return standInPage(r.screen);
        };
        router = routedHost(std::move(config), host.get(), size);
        settle();
        router->push(location);
        settle();
        everythingChecked.emplace(UiThreadDatabaseCheck::Scope::everything);
        EXPECT_TRUE(waitUntil([this] {
            InvoiceFormScreen* s = screen();
            return s && s->controller().products().isLoaded() && s->controller().contacts().hasValue() &&
                   !s->controller().isLoading();
        }));
        settle();
        return screen();
    }
    InvoiceFormScreen* screen() const {
        return host ? host->findChild<InvoiceFormScreen*>(QStringLiteral("invoiceFormScreen")) : nullptr;
    }
    InvoiceFormController& formOf() { return screen()->controller(); }

    // The shown widget of that name inside the form (or the window).
    template <class W = QWidget> W* part(const char* name) const {
        QWidget* root = host.get();
        for (W* w : root->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(root))
                return w;
        return nullptr;
    }
    static void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    void resizeTo(int width) {
        host->resize(width, host->height());
        settle();
    }
    QString shoot(const QString& scene) const {
        const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString file = dir + u'/' + scene + QStringLiteral(".png");
        EXPECT_TRUE(host->grab().toImage().save(file)) << file.toStdString();
        return file;
    }

    // The fake contact form: stores the queued contact on the worker and pops its id.
    QWidget* contactPage(AppRouter& router) {
        auto* page = new QLabel(QStringLiteral("contact form"));
        page->setObjectName(QStringLiteral("ContactFormScreen"));
        QTimer::singleShot(0, page, [this, page, r = &router] {
            if (!newContact) {
                r->pop();
                return;
            }
            const auto contacts =
                std::static_pointer_cast<ContactRepository>(c().readKey(contactRepositoryProvider.key()));
            NewContact made = *newContact;
            made.tenantId = tenant;
            db().run([contacts, made] { return contacts->createContact(made).id; })
                .then(page, [r](const QString& id) { r->pop(id); });
        });
        return page;
    }

    RecordingDatePicker dates;
    std::optional<NewContact> newContact;
};

} // namespace tamvoria::test
