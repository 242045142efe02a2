// The payroll run sheet of a 200-employee shop: from building the screen
// until all 200 lines are shown and the window is painted; a typed amount
// from Enter until its row shows the stored figures; and the run's payslips,
// built as the sheet builds them, alone and from the sheet's button until the
// actions sheet shows (the longest stretch the UI thread went without turning
// its event loop is reported: the PDF is made on a worker). Offscreen, on a
// scratch company in the build folder, removed after the run.
#include "bench_event_loop.h"
#include "scratch_folder.h"
#include "signed_in_shop.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pdf_service/pdf_actions_sheet.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/pin_hashing.h"
#include "database/app_database.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "presentation/widgets/common/commit_number_field.h"
#include "providers/cloud_providers.h"
#include "providers/people_providers.h"
#include "providers/providers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace tamvoria;
using tamvoria::bench::turnUntil;
using tamvoria::bench::UiGaps;

namespace {

constexpr int kStaff = 200;
const QString kTenant = QStringLiteral("payroll-bench");
const QDateTime kNow(QDate(2025, 3, 20), QTime(10, 0));

// A company of 200 employees (a quarter paid by bank, every tenth with an
// advance) and the draft run of March, in a file of the build folder.
struct PayrollShop {
    QString folder = bench::scratchFolder(QStringLiteral(TAMVORIA_PAYROLL_BENCH_DIR));
    QString path = folder + QStringLiteral("/payroll-bench.db");
    MemoryPreferenceStore prefs;
    FixedClock clock{kNow};
    bench::UnusedPins pins;
    OfflineAuthService accounts{prefs, clock, pins};
    std::unique_ptr<ProviderContainer> container;
    QString runId;

    PayrollShop() {
        QDir().mkpath(folder);
        removeFiles();
        {
            auto db = AppDatabase::forPath(path);
            PayrollService payroll(*db, clock);
            for (int i = 0; i < kStaff; ++i) {
                const Employee e = payroll.employees().createEmployee(
                    kTenant, {.name = QStringLiteral(u"موظف %1").arg(i, 3, 10, QLatin1Char('0')),
                              .hireDate = kNow.addDays(-30 * (i + 3)),
                              .basicSalary = 80000 + 500.0 * i,
                              .allowances = i % 3 == 0 ? 10000.0 : 0.0,
                              .paymentMethod = i % 4 == 0 ? QStringLiteral("bank") : QStringLiteral("cash"),
                              .jobTitle = QStringLiteral(u"بائع")});
                if (i % 10 == 0)
                    payroll.giveAdvance(e, {.amount = 20000, .monthlyInstallment = 5000});
            }
            runId = payroll.createRun(kTenant, 3, 2025).id;
        }
        container = bench::signedInContainer(
            path, prefs, clock, accounts, kTenant,
            {autoBackupProvider.overrideWith([](ProviderRef&) { return readyFuture(std::optional<QString>()); })});
    }
    ~PayrollShop() {
        container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        removeFiles();
    }
    void removeFiles() {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(suffix));
    }
};

PayrollRunDetailScreen* openSheet(PayrollShop& shop, QWidget& frame) {
    auto* screen =
        new PayrollRunDetailScreen(*shop.container, {}, QLocale(QLocale::Arabic), shop.runId, &frame);
    screen->resize(frame.size());
    screen->show();
    return screen;
}

bool sheetShown(PayrollRunDetailScreen* screen) {
    return screen->sheet()->isVisible() && screen->sheet()->model()->rowCount() == kStaff;
}

// The sheet in a shown window, once its lines are there; none (the run
// skipped) when they never come.
PayrollRunDetailScreen* openShownSheet(PayrollShop& shop, QWidget& frame, benchmark::State& state) {
    frame.resize(1280, 800);
    frame.show();
    PayrollRunDetailScreen* screen = openSheet(shop, frame);
    if (turnUntil([&] { return sheetShown(screen); }))
        return screen;
    state.SkipWithError("the run never came");
    return nullptr;
}

} // namespace

// From building the screen until the 200 lines are shown and painted.
static void BM_PayrollSheetOpen(benchmark::State& state) {
    PayrollShop shop;
    QWidget frame;
    frame.resize(1280, 800);
    frame.show();
    double longestGap = 0;
    for (auto _ : state) {
        UiGaps gaps;
        PayrollRunDetailScreen* screen = openSheet(shop, frame);
        if (!turnUntil([&] { return sheetShown(screen); })) {
            state.SkipWithError("the run never came");
            break;
        }
        frame.repaint();
        longestGap = std::max(longestGap, gaps.longestMs);
        state.PauseTiming();
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = kStaff;
    state.counters["longest_ui_gap_ms"] = longestGap;
}
BENCHMARK(BM_PayrollSheetOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A typed overtime amount, from Enter until its row shows the stored gross.
static void BM_PayrollCellCommit(benchmark::State& state) {
    PayrollShop shop;
    QWidget frame;
    PayrollRunDetailScreen* screen = openShownSheet(shop, frame, state);
    if (!screen)
        return;
    QTableView* sheet = screen->sheet();
    QAbstractItemModel* model = sheet->model();
    int changedRows = 0;
    QObject::connect(
        model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& a, const QModelIndex& b) { changedRows += b.row() - a.row() + 1; });
    int typed = 0;
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row = (row + 37) % kStaff;
        const QModelIndex cell = model->index(row, PayrollSheetModel::overtime);
        sheet->setFocus();
        sheet->setCurrentIndex(cell);
        QCoreApplication::processEvents();
        CommitNumberField* field = nullptr;
        for (auto* f : sheet->findChildren<CommitNumberField*>(QStringLiteral("payrollAmountEditor")))
            if (f->isVisible())
                field = f;
        field->setText(QString::number(++typed * 10));
        const QString grossBefore = model->index(row, PayrollSheetModel::gross).data().toString();
        state.ResumeTiming();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        if (!turnUntil([&] {
                return model->index(row, PayrollSheetModel::gross).data().toString() != grossBefore;
            })) {
            state.SkipWithError("the row never changed");
            break;
        }
        frame.repaint();
    }
    state.counters["rows_repainted_per_commit"] =
        double(changedRows) / double(std::max<int64_t>(1, state.iterations()));
    delete screen;
}
BENCHMARK(BM_PayrollCellCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The 200 payslips of the run as one PDF, on the calling thread.
static void BM_PayslipsPdf200(benchmark::State& state) {
    PayrollShop shop;
    const auto run = *shop.container->read(payrollServiceProvider).getRun(shop.runId);
    const std::vector<PayslipPdfData> slips = payrollPayslips(run, QStringLiteral("SDG"));
    for (auto _ : state)
        benchmark::DoNotOptimize(PdfService::generatePayslipsPdf(QStringLiteral(u"صيدلية النور"), slips));
    state.counters["pages"] = double(slips.size());
}
BENCHMARK(BM_PayslipsPdf200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From the payslips button until the actions sheet shows; the UI thread keeps turning.
static void BM_PayslipsFromSheet(benchmark::State& state) {
    PayrollShop shop;
    QWidget frame;
    PayrollRunDetailScreen* screen = openShownSheet(shop, frame, state);
    if (!screen)
        return;
    auto* button = screen->findChild<QAbstractButton*>(QStringLiteral("payrollPayslipsButton"));
    const auto actionsSheet = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<PdfActionsSheet*>(w); s && s->isVisible())
                return s;
        return static_cast<PdfActionsSheet*>(nullptr);
    };
    double longestGap = 0;
    for (auto _ : state) {
        UiGaps gaps;
        button->click();
        if (!turnUntil([&] { return actionsSheet() != nullptr; })) {
            state.SkipWithError("no actions sheet");
            break;
        }
        longestGap = std::max(longestGap, gaps.longestMs);
        state.PauseTiming();
        actionsSheet()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_ui_gap_ms"] = longestGap;
    delete screen;
}
BENCHMARK(BM_PayslipsFromSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
