// What the benchmarks of whole screens share: the shop set copied into the
// build folder for a run (TAMVORIA_SHOP_FILE names the set; the small set is
// built without it) and removed at exit, a container signed in to the shop as
// the application builds it, turning the event loop until a condition holds,
// the longest stretch the UI thread went without turning it, and a window.
#pragma once

#include "bench_event_loop.h"
#include "bench_shop.h"
#include "scratch_folder.h"
#include "signed_in_shop.h"
#include "core/business/business_type.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "database/app_database.h"
#include "providers/business_profile_provider.h"
#include "providers/cloud_providers.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "services/invoice_service.h"
#include "shop_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

namespace tamvoria::bench {

// The last busy day of the set.
inline const QDateTime kShopNow(QDate(2025, 12, 30), QTime(18, 0));


// The set, copied once per run under `name` into TAMVORIA_SCRATCH_DIR, else
// the build folder; removed at exit.
class ShopCopy {
  public:
    explicit ShopCopy(const QString& name) {
        const QString dir = QStringLiteral(TAMVORIA_BENCH_DATA_DIR);
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        const QString source = given.isEmpty() ? ensureShopFile(dir, shopSizeNamed(QStringLiteral("small")), 1) : given;
        path = scratchFile(dir, name);
        // A run killed before it cleaned up leaves its journal beside the
        // copy: SQLite would take it for the fresh copy's own.
        removeFiles();
        QFile::copy(source, path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~ShopCopy() { removeFiles(); }
    QString path;

  private:
    void removeFiles() const {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(suffix));
    }
};

// The program's copy named `name`, made on first use.
inline ShopCopy& shopCopyNamed(const QString& name) {
    static std::map<QString, std::unique_ptr<ShopCopy>> copies;
    auto& copy = copies[name];
    if (!copy)
        copy = std::make_unique<ShopCopy>(name);
    return *copy;
}

// A container signed in to the shop, as the application builds it.
struct ShopContainer {
    MemoryPreferenceStore prefs;
    FixedClock clock{kShopNow};
    UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;

    explicit ShopContainer(const QString& file, BusinessType type = BusinessType::supermarket) {
        // The daily copy of the whole file is not the screens' to time.
        container = signedInContainer(
            file, prefs, clock, accounts, kShopTenant,
            {autoBackupProvider.overrideWith([](ProviderRef&) { return readyFuture(std::optional<QString>()); })});
        setState(*container, businessTypeProvider, type);
    }
    ~ShopContainer() {
        container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A credit sale of `lines` to `customer` in the company currency, as the counter
// makes it: on the worker, waited for.
inline void sellOnCredit(ProviderContainer& c, const Clock& clock, const QString& customer,
                         std::vector<InvoiceLineInput> lines) {
    InvoiceService& invoices = c.read(invoiceServiceProvider);
    c.read(databaseProvider)
        .run([&invoices, lines = std::move(lines), customer, now = clock.now()] {
            return invoices.createSalesInvoice({.customerId = customer,
                                                .currency = QStringLiteral("SDG"),
                                                .invoiceDate = now,
                                                .lines = lines,
                                                .tenantId = kShopTenant});
        })
        .waitForFinished();
}

struct BenchWindow {
    QWidget frame;
    BenchWindow() {
        frame.resize(1400, 1000);
        frame.show();
    }
};

} // namespace tamvoria::bench
