// The preview dialog's widgets: a scrolling column of texts, the chips, the
// sample table in a framed box and the two actions.
#include "presentation/widgets/import/spreadsheet_import_preview_dialog.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/utils/bidi_text.h"
#include "core/localization/app_text.h"
#include "core/widgets/outside_press_dismissal.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/chip_flow_layout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tamvoria {

namespace import_preview_detail {

// Lays out an inspected spreadsheet in a dialog of fixed width: the title and the buttons stay in
// place while everything between them scrolls. The constructor passes the recognised columns to
// chipText() for the chips and to sampleBox() for the table, and both get their names from
// labelFor(). At the end it measures what it built to choose a height. Nothing is imported here:
// the buttons only set the dialog's result and the caller acts on it. unreadText() is static, so a
// refusal can use the same wording without a dialog.
constexpr int kWidth = 520;
constexpr int kSampleBoxHeight = 240;
// The widest a sample column may get. Texts are broken at 180 - 12 = 168 pixels, which leaves 12
// for the cell's margins.
constexpr int kMaxCellWidth = 180;

// Word wrap makes a label's height depend on its width, which is why the constructor measures with
// heightForWidth(). `name` is read as Latin-1.
QLabel* text(QWidget* parent, const QString& value, const char* name) {
    auto* label = new QLabel(value, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// The texts are in the interface's language.
QString say(const QString& arabic) {
    return AppText::of(QLocale(), arabic);
}

QString labelFor(const SpreadsheetImportPreview& preview, const QString& column) {
    // The first match wins. Without one the result is empty, and both callers then fall back to
    // the column's own name.
    for (const auto& [name, label] : preview.columnLabels)
        if (name == column)
            return say(label);
    return {};
}

// The cell's text on one line: the line breaks of a quoted CSV field or a
// wrapped xlsx cell count as spaces, so a cell of thousands of lines is no
// taller than any other.
QString oneLine(const QString& value) {
    // Compiled once and reused for every cell. Blanks around a break go with it, so "a", a break
    // and "  b" become "a b"; U+2028 and U+2029 are Unicode's line and paragraph separators.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n\\x{2028}\\x{2029}]+\\s*"));
    // replace() works in place, so it is given a copy of the const text.
    return QString(value).replace(breaks, QStringLiteral(" ")).trimmed();
}

// The tooltip shows the whole of a short cell; of a long one, as much as a
// screen holds: its first lines, each cut short.
QString toolTipOf(const QString& value) {
    // A cell of 5000 lines gives ten lines and a last one with only an ellipsis.
    constexpr qsizetype kLines = 10, kLineChars = 120;
    // The pair \r\n stands first in the pattern, so a Windows line end counts as one break and not
    // as two.
    const QStringList lines = value.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    QStringList shown;
    for (qsizetype i = 0; i < std::min(kLines, lines.size()); ++i)
        shown << (lines[i].size() > kLineChars ? lines[i].left(kLineChars) + QChar(0x2026) : lines[i]);
    if (lines.size() > kLines)
        shown << QString(QChar(0x2026));
    return shown.join(u'\n');
}

// At most two lines of the cell's text in its width, the rest cut with an ellipsis.
QString twoLines(const QFontMetrics& metrics, const QString& cell, int width) {
    const QString value = oneLine(cell);
    if (metrics.horizontalAdvance(value) <= width)
        return value;
    // The longest start that fits, broken at its last space when it has one.
    qsizetype end = 0;
    // Each round measures a start one character longer and stops before the first that is too
    // wide.
    while (end < value.size() && metrics.horizontalAdvance(value.left(end + 1)) <= width)
        ++end;
    // For "red cotton shirt" with end = 12 the start is "red cotton s" and its last space is at
    // 10, so the lines become "red cotton" and "shirt".
    const qsizetype space = value.left(end).lastIndexOf(u' ');
    // Without a space the word is cut where the width ends. The first line takes at least one
    // character, even when none fits.
    const qsizetype cut = space > 0 ? space : std::max<qsizetype>(end, 1);
    // trimmed() drops the space at the cut, so the second line does not begin with a blank.
    return value.left(cut) + u'\n' + metrics.elidedText(value.mid(cut).trimmed(), Qt::ElideRight, width);
}

QWidget* sampleBox(QWidget* parent, const SpreadsheetImportPreview& preview) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("previewSampleBox"));
    // With a fixed height the table scrolls inside its box, so a large sample does not stretch the
    // dialog.
    frame->setFixedHeight(kSampleBoxHeight);
    // The selector names this frame because a plain QFrame rule would also reach the table, which
    // is a QFrame too.
    frame->setStyleSheet(
        QStringLiteral("QFrame#previewSampleBox { border: 1px solid palette(mid); border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(frame);
    // One pixel on each side keeps the table from covering the border line.
    layout->setContentsMargins(1, 1, 1, 1);
    auto* table = new QTableWidget(static_cast<int>(preview.sampleRows.size()),
                                   static_cast<int>(preview.recognizedColumns.size()), frame);
    table->setObjectName(QStringLiteral("previewSampleTable"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabLeavesTable(table);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->hide();
    table->setWordWrap(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QStringList headers;
    // Headers and cells both follow the order of recognizedColumns, so column c of the table is
    // entry c of that list.
    for (const QString& column : preview.recognizedColumns) {
        const QString label = labelFor(preview, column);
        headers << (label.isEmpty() ? column : label);
    }
    table->setHorizontalHeaderLabels(headers);
    // Texts are measured in the table's own font, since another font would break the lines at the
    // wrong places.
    const QFontMetrics metrics(table->font());
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString value =
                preview.sampleRows[static_cast<size_t>(r)].value(preview.recognizedColumns[c]);
            auto* item = new QTableWidgetItem(twoLines(metrics, value, kMaxCellWidth - 12));
            item->setToolTip(toolTipOf(value));
            table->setItem(r, c, item);
        }
    // The order matters: columns first take their natural width, then the limit is applied, and
    // the rows come last because their height depends on the final widths.
    table->resizeColumnsToContents();
    for (int c = 0; c < table->columnCount(); ++c)
        table->setColumnWidth(c, std::min(table->columnWidth(c), kMaxCellWidth));
    table->resizeRowsToContents();
    layout->addWidget(table);
    return frame;
}

} // namespace import_preview_detail

QString SpreadsheetImportPreviewDialog::chipText(const SpreadsheetImportPreview& preview,
                                                 const QString& column) {
    const QString label = import_preview_detail::labelFor(preview, column);
    return label.isEmpty() ? column : label + QStringLiteral(" (") + column + u')';
}

QString SpreadsheetImportPreviewDialog::unreadText(const SpreadsheetImportPreview& preview) {
    if (preview.unreadHeaders.isEmpty())
        return {};
    QStringList headers;
    for (const QString& header : preview.unreadHeaders)
        headers << ownDirectionIsolated(header);
    // Only English gets the Latin comma; any other language code gets the Arabic one.
    const bool english = languageCode(QLocale()) == QStringLiteral("en");
    return import_preview_detail::say(QStringLiteral("أعمدة في الملف لن تُقرأ: ")) +
           headers.join(english ? QStringLiteral(", ") : QStringLiteral("، "));
}

SpreadsheetImportPreviewDialog::SpreadsheetImportPreviewDialog(QWidget* parent,
                                                               const SpreadsheetImportTarget& target,
                                                               const SpreadsheetImportPreview& preview)
    : QDialog(parent) {
    using namespace import_preview_detail;
    setObjectName(QStringLiteral("spreadsheetImportPreviewDialog"));
    setWindowTitle(say(target.titleAr));
    setModal(true);
    // A press outside answers no, as Escape does.
    dismissOnPressOutside(this);
    // The height worked out at the end of the constructor holds only for this width.
    setFixedWidth(kWidth);

    auto* outer = new QVBoxLayout(this);
    auto* title = text(this, say(target.titleAr), "previewTitleLabel");
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    outer->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("previewScrollArea"));
    // The content follows the width of the viewport and its labels wrap again to fit. Without
    // this, text wider than the view would be out of reach, as the horizontal bar is off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(text(content, say(target.descriptionAr), "previewDescriptionLabel"));
    // The path keeps its own left-to-right order inside an Arabic sentence.
    auto* file = text(content, say(QStringLiteral("الملف: ")) + ltrIsolated(preview.path),
                      "previewFileLabel");
    // Lets the user select the path with the mouse and copy it.
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(file);
    column->addWidget(text(content, say(QStringLiteral("عدد الصفوف: ")) + QString::number(preview.rowCount),
                           "previewRowCountLabel"));

    if (preview.recognizedColumns.isEmpty()) {
        column->addWidget(
            text(content, say(QStringLiteral("الأعمدة المعروفة: لا يوجد")), "previewNoColumnsLabel"));
    } else {
        auto* chips = new QWidget(content);
        chips->setObjectName(QStringLiteral("previewChips"));
        auto* flow = new ChipFlowLayout(chips, 8);
        for (const QString& name : preview.recognizedColumns) {
            auto* chip = new QLabel(chipText(preview, name), chips);
            chip->setObjectName(QStringLiteral("recognizedColumnChip"));
            chip->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 8px;"
                                               " padding: 4px 10px; }"));
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }

    // A notice only: it takes the error colour, but the import button stays enabled.
    if (const QString unread = unreadText(preview); !unread.isEmpty()) {
        auto* label = text(content, unread, "previewUnreadColumnsLabel");
        setTextColor(label, errorColor());
        column->addWidget(label);
    }

    auto* required = text(
        content, say(QStringLiteral("الأعمدة المطلوبة: ")) + target.requiredColumns.join(QStringLiteral(", ")),
        "previewRequiredLabel");
    QFont semiBold = required->font();
    semiBold.setWeight(QFont::DemiBold);
    required->setFont(semiBold);
    column->addWidget(required);

    // Without sample rows the heading is left out together with the table.
    if (!preview.sampleRows.empty()) {
        auto* heading = text(content, say(QStringLiteral("معاينة أولية للبيانات")), "previewSampleHeading");
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        column->addWidget(sampleBox(content, preview));
    }
    // The note belongs to this one target, recognised by comparing it with the predefined one.
    if (target == SpreadsheetImportTarget::openingBalances())
        column->addWidget(
            text(content,
                 say(QStringLiteral("سيتم إنشاء قيد مرحل واحد للأرصدة الافتتاحية. إذا لم يكن الملف متوازناً "
                                    "فسيتم استخدام حساب حقوق ملكية الأرصدة الافتتاحية للموازنة.")),
                 "previewOpeningNoteLabel"));
    // Takes up spare height, so the texts stay together at the top.
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // The buttons sit outside the scroll area and stay in view however long the content is.
    auto* actions = new QHBoxLayout();
    actions->addStretch();
    auto* cancel = new QPushButton(say(QStringLiteral("إلغاء")), this);
    cancel->setObjectName(QStringLiteral("previewCancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* accept = new QPushButton(say(QStringLiteral("استيراد")), this);
    accept->setObjectName(QStringLiteral("previewImportButton"));
    accept->setProperty("variant", QStringLiteral("filled"));
    // The default button, so Enter accepts the import.
    accept->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(accept);
    outer->addLayout(actions);

    // As tall as the content, but never taller than the screen; the content scrolls.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Leaves 80 pixels of the screen's usable height free; 720 is used when no screen is known.
    const int available = screen ? screen->availableGeometry().height() - 80 : 720;
    const QMargins margins = outer->contentsMargins();
    const int innerWidth = kWidth - margins.left() - margins.right();
    // Wrapped labels grow taller as they get narrower, so the height is asked for at the width the
    // content will have.
    const int contentHeight =
        content->hasHeightForWidth() ? content->heightForWidth(innerWidth) : content->sizeHint().height();
    // Everything outside the scroll area: the title, the taller button, the margins and the two
    // gaps between the three rows of the outer layout.
    const int chrome = title->heightForWidth(innerWidth) +
                       std::max(accept->sizeHint().height(), cancel->sizeHint().height()) + margins.top() +
                       margins.bottom() + 2 * outer->spacing();
    const int wanted = contentHeight + chrome + 16;
    // With wanted = 626, a usable height of 1080 allows 1000 and the dialog is 626 tall; 600
    // allows 520, so it is 520 and scrolls. A usable height of 380 would leave 300, which is
    // raised to 320.
    const int height = std::min(wanted, std::max(available, 320));
    // A scroll bar only when the content truly does not fit.
    scroll->setVerticalScrollBarPolicy(wanted <= height ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    resize(kWidth, height);
}

} // namespace tamvoria
