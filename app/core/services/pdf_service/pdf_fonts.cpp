// Font slots of the PDF documents: filled once under a mutex, then only read.
#include "core/services/pdf_service/pdf_fonts.h"

#include "core/utils/app_logger.h"
#include "database/database_errors.h"

#include <QFile>
#include <QFontDatabase>

#include <atomic>
#include <mutex>

namespace tamvoria {

// Registers two embedded font files with Qt and builds fonts from the family names Qt reports for
// them. The shared state moves once from Empty to Filled or Failed and never back. The names are
// written before the state is published, which is what lets later callers read them without the
// mutex. font() goes through ensureLoaded() first, so it either has both names or throws.
const QString PdfFonts::kRegularAsset = QStringLiteral(":/assets/fonts/Cairo/Cairo-Regular.ttf");
const QString PdfFonts::kBoldAsset = QStringLiteral(":/assets/fonts/Cairo/Cairo-Bold.ttf");

namespace pdf_fonts_detail {

enum class SlotState { Empty, Filled, Failed };

struct Slots {
    std::mutex mutex;
    std::atomic<SlotState> state{SlotState::Empty};
    PdfFonts::Families families;
    std::atomic<int> assetReads{0};
};

// A function-local static is built on first use, and C++ makes that construction thread-safe, so
// the mutex exists before any caller can lock it.
Slots& fontSlots() {
    static Slots s;
    return s;
}

std::optional<QString> registerOne(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    // A negative id means Qt rejected the data; it becomes an empty list so that both failures
    // take the same branch below.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        *error = path + QStringLiteral(": not a usable font");
        return std::nullopt;
    }
    return families.constFirst();
}

AppException fontsMissingError() {
    return AppException(QStringLiteral("تعذر تحميل خطوط ملفات PDF"));
}

} // namespace pdf_fonts_detail

std::optional<PdfFonts::Families> PdfFonts::registerFiles(const QString& regularPath, const QString& boldPath,
                                                          QString* error) {
    using namespace pdf_fonts_detail;
    auto regular = registerOne(regularPath, error);
    if (!regular)
        return std::nullopt;
    auto bold = registerOne(boldPath, error);
    if (!bold)
        return std::nullopt;
    return Families{*regular, *bold};
}

void PdfFonts::ensureLoaded() {
    using namespace pdf_fonts_detail;
    Slots& s = fontSlots();
    SlotState state = s.state.load(std::memory_order_acquire);
    if (state == SlotState::Empty) {
        std::lock_guard lock(s.mutex);
        // Checked again under the lock: another thread may have finished loading while this one
        // waited. Relaxed order is enough because the mutex already orders the accesses.
        state = s.state.load(std::memory_order_relaxed);
        if (state == SlotState::Empty) {
            AppLogger::d(QStringLiteral("Loading the PDF fonts"));
            // Counts attempts at the pair, not files: one after a success or a failure.
            s.assetReads.fetch_add(1);
            QString error;
            if (auto families = registerFiles(kRegularAsset, kBoldAsset, &error)) {
                s.families = *families;
                state = SlotState::Filled;
                AppLogger::i(QStringLiteral("PDF fonts loaded"));
            } else {
                state = SlotState::Failed;
                AppLogger::w(QStringLiteral("PDF fonts could not be loaded"), error);
            }
            // Release pairs with the acquire load above, so a thread that sees Filled also sees
            // the family names.
            s.state.store(state, std::memory_order_release);
        }
    }
    if (state == SlotState::Failed)
        throw fontsMissingError();
}

QFont PdfFonts::font(double size, bool bold) {
    using namespace pdf_fonts_detail;
    ensureLoaded();
    // No lock is needed: ensureLoaded() returned without throwing, so the names are set and
    // nothing writes them again.
    const Families& families = fontSlots().families;
    QFont f(bold ? families.bold : families.regular);
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int PdfFonts::assetReads() {
    return pdf_fonts_detail::fontSlots().assetReads.load();
}

} // namespace tamvoria
