// The search field, its floating option panel and the two-line option rows.
#include "presentation/widgets/common/autocomplete_field.h"
#include "core/models/model_index.h"

#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

// Turns typed text into a choice of one record, keeping nothing of the records but their keys.
// Edits, focus and key presses reach the field through textEdited and an event filter on its line
// edit; they open a panel whose model is refilled from the owner's Source callbacks. The model
// holds keys and asks the Source for the title and subtitle when a row is drawn by the delegate. A
// pick by click, arrows or best match ends in choose(), which emits the key; the owner answers
// with setChosenLabel(), and the text returns to that label when focus leaves.
class AutocompleteOptionsModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces all rows in one model reset. The reset also makes the view drop its current index,
    // so an arrow pick made on the old rows can't be submitted against the new ones. The source is
    // kept as a pointer and must outlive its use here; the field passes its own member.
    void setOptions(std::vector<AutocompleteField::Key> keys, const AutocompleteField::Source* source) {
        beginResetModel();
        _keys = std::move(keys);
        _source = source;
        endResetModel();
    }
    // Has no range check: callers pass the row of a valid index of this model.
    AutocompleteField::Key keyAt(int row) const { return _keys[size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_keys.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!_source || !holdsIndex(*this, index))
            return {};
        const AutocompleteField::Key key = _keys[size_t(index.row())];
        // Codes and barcodes in an option keep their own order among Arabic words.
        if (role == Qt::DisplayRole)
            return _source->title ? isolatedLtrRuns(_source->title(key)) : QString();
        // UserRole carries the subtitle to the delegate; a source without that callback gives an
        // empty line.
        if (role == Qt::UserRole)
            return _source->subtitle ? isolatedLtrRuns(_source->subtitle(key)) : QString();
        return {};
    }

  private:
    std::vector<AutocompleteField::Key> _keys;
    const AutocompleteField::Source* _source = nullptr;
};

namespace autocomplete_field_detail {

// A title line and a subtitle of at most two lines, the second cut with an ellipsis.
class OptionDelegate final : public QStyledItemDelegate {
  public:
    OptionDelegate(bool dense, QObject* parent) : QStyledItemDelegate(parent), _dense(dense) {}

    // The heights 56 and 64 are repeated in placePanel(), which works out the panel's height from
    // them; change both together.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, _dense ? 56 : 64};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeColors& c = AppTheme::current().colors;
        // The view paints its other rows with the same painter, so the font and pen set here are
        // undone at the end.
        p->save();
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillRect(option.rect, c.primaryContainer);
        p->setPen(c.divider);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRect area = option.rect.adjusted(12, 6, -12, -6);
        const Qt::LayoutDirection dir = option.direction;
        const QFont titleFont = AppFonts::font(TextStyle::bodyMedium);
        const QFont subFont = AppFonts::font(TextStyle::bodySmall);
        const QFontMetrics tm(titleFont);
        p->setFont(titleFont);
        p->setPen(c.onSurface);
        const QString title =
            tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
        p->drawText(QRect(area.left(), area.top(), area.width(), tm.height()),
                    int(Qt::AlignVCenter) | int(QStyle::visualAlignment(dir, Qt::AlignLeft)), title);
        p->setFont(subFont);
        p->setPen(c.mutedText);
        drawTwoLines(
            p, index.data(Qt::UserRole).toString(),
            QRect(area.left(), area.top() + tm.height() + 2, area.width(), area.height() - tm.height()),
            subFont, dir);
        p->restore();
    }

  private:
    // Lays the text out by hand so that it can stop after two lines. If the second line doesn't
    // reach the end, it is replaced by everything from its start, elided to the box. For a
    // 90-character text broken at 40 and 80, the second line ends at 80 < 90, so characters 40 to
    // 89 are elided into it.
    static void drawTwoLines(QPainter* p, const QString& text, const QRect& box, const QFont& font,
                             Qt::LayoutDirection dir) {
        const QFontMetrics fm(font);
        QTextLayout layout(text, font);
        QTextOption opt(QStyle::visualAlignment(dir, Qt::AlignLeft));
        opt.setTextDirection(dir);
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        QStringList lines;
        for (int i = 0; i < 2; ++i) {
            // The line is invalid once the text is used up, so a short subtitle ends with one
            // line.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            lines << text.mid(line.textStart(), line.textLength());
            if (i == 1 && line.textStart() + line.textLength() < text.size())
                lines.last() = fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
        }
        layout.endLayout();
        for (int i = 0; i < lines.size(); ++i)
            p->drawText(QRect(box.left(), box.top() + i * fm.lineSpacing(), box.width(), fm.lineSpacing()),
                        int(Qt::AlignVCenter) | int(QStyle::visualAlignment(dir, Qt::AlignLeft)),
                        lines[i].trimmed());
    }

    bool _dense;
};

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace autocomplete_field_detail

using namespace autocomplete_field_detail;

AutocompleteField::AutocompleteField(const QLocale& locale, QWidget* parent)
    : QFrame(parent), _locale(locale) {
    setObjectName(QStringLiteral("autocompleteField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    _edit = new QLineEdit(this);
    _edit->setObjectName(QStringLiteral("autocompleteText"));
    _edit->addAction(AppIcons::icon(AppIcon::search, 18, AppTheme::current().colors.mutedText),
                     QLineEdit::LeadingPosition);
    row->addWidget(_edit, 1);
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("autocompleteClear"));
    _clear->setIcon(AppIcons::icon(AppIcon::close, 18, AppTheme::current().colors.mutedText));
    _clear->setVisible(false);
    row->addWidget(_clear);
    // Clearing by code emits no textEdited, so this path reports clearPressed and not cleared. The
    // chosen label stays until the owner sets another, and would come back when the field loses
    // focus.
    connect(_clear, &QToolButton::clicked, this, [this] {
        _edit->clear();
        emit clearPressed();
    });
    // textEdited fires for the user's edits but not for setText(), so restoring a label neither
    // opens the panel nor reports cleared.
    connect(_edit, &QLineEdit::textEdited, this, &AutocompleteField::onEdited);
    _edit->installEventFilter(this);
    setFocusProxy(_edit);
}

// The panel is a child of the window, not of the field, so it has to be removed here. The QPointer
// is null if the window has already destroyed it.
AutocompleteField::~AutocompleteField() {
    if (_panel)
        _panel->deleteLater();
}

// Assigning into the same member keeps the model's pointer to it valid; a panel on screen is
// refilled at once.
void AutocompleteField::setSource(Source source) {
    _source = std::move(source);
    if (panelShown())
        refreshOptions();
}

void AutocompleteField::setPlaceholder(const QString& hint) {
    _edit->setPlaceholderText(hint);
}

// Call it before the panel is first shown: the row delegate takes the density when the panel is
// built, while placePanel() reads it each time.
void AutocompleteField::setCompact(bool compact) {
    _compact = compact;
    _edit->setProperty("compact", compact);
}

void AutocompleteField::setClearButton(const QString& tooltip) {
    _clear->setToolTip(tooltip);
    _clear->setProperty("wanted", true);
    updateClearButton();
}

// Needs both conditions: the owner asked for the button through setClearButton(), and a label is
// set.
void AutocompleteField::updateClearButton() {
    _clear->setVisible(_clear->property("wanted").toBool() && !_chosenLabel.isEmpty());
}

void AutocompleteField::setChosenLabel(const QString& label) {
    // "أرز (117-B2026)" keeps its code in the code's own order.
    _chosenLabel = isolatedLtrRuns(label);
    updateClearButton();
    // With focus in the edit the text is left alone, so typing isn't overwritten; the FocusOut
    // handler writes the label later.
    if (!_edit->hasFocus())
        restoreLabel();
}

void AutocompleteField::restoreLabel() {
    // Skipped when the text already matches, since setText() would drop the selection and move the
    // cursor.
    if (_edit->text() != _chosenLabel) {
        _edit->setText(_chosenLabel);
        _edit->setCursorPosition(int(_chosenLabel.size()));
    }
}

bool AutocompleteField::panelShown() const {
    return _panel && _panel->isVisible();
}

// Text of nothing but spaces counts as empty too. The signal goes out before the panel is filled,
// so the options reflect what the owner changed in answer to it.
void AutocompleteField::onEdited(const QString& text) {
    _arrowPicked = false;
    if (text.trimmed().isEmpty())
        emit cleared();
    showPanel();
}

bool AutocompleteField::showsChosenLabel() const {
    return !_chosenLabel.isEmpty() && _edit->text() == _chosenLabel;
}

void AutocompleteField::refreshOptions() {
    if (!_panel)
        return;
    // The chosen record's label is no search: the options are all records.
    const QString query = showsChosenLabel() ? QString() : _edit->text();
    const std::vector<Key> keys = _source.options ? _source.options(query) : std::vector<Key>();
    const bool none = keys.empty();
    _model->setOptions(keys, &_source);
    _view->setVisible(!none);
    _empty->setVisible(none);
    placePanel();
}

// Builds the panel on first use, and again if the field has since moved to another window, because
// the panel must be a child of the window it floats in. A field that is itself the window has
// nowhere to put one.
void AutocompleteField::showPanel() {
    QWidget* host = window();
    if (!host || host == this)
        return;
    if (!_panel || _panel->parentWidget() != host) {
        if (_panel)
            _panel->deleteLater();
        _panel = new QFrame(host);
        _panel->setObjectName(QStringLiteral("autocompletePanel"));
        _panel->setProperty("card", true);
        _panel->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(_panel);
        layout->setContentsMargins(4, 4, 4, 4);
        _model = new AutocompleteOptionsModel(_panel);
        _view = new QListView(_panel);
        _view->setObjectName(QStringLiteral("autocompleteOptions"));
        _view->setModel(_model);
        // Holds because the delegate gives every row the same size; the view then needn't measure
        // each one.
        _view->setUniformItemSizes(true);
        // A click that took focus from the edit would trigger FocusOut, which hides the panel
        // before the click could choose an option.
        _view->setFocusPolicy(Qt::NoFocus);
        _view->setMouseTracking(true);
        _view->setFrameShape(QFrame::NoFrame);
        _view->setItemDelegate(new OptionDelegate(_compact, _view));
        _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        layout->addWidget(_view);
        _empty = new QLabel(AppText::of(_locale, QStringLiteral("لا توجد نتائج مطابقة")), _panel);
        _empty->setObjectName(QStringLiteral("autocompleteNoResults"));
        _empty->setAlignment(Qt::AlignCenter);
        _empty->setMinimumHeight(48);
        layout->addWidget(_empty);
        connect(_view, &QListView::clicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                choose(_model->keyAt(index.row()), false);
        });
    }
    // Filling also sizes and places the panel, so it first appears with its final geometry.
    refreshOptions();
    _panel->show();
    _panel->raise();
}

void AutocompleteField::placePanel() {
    if (!_panel)
        return;
    QWidget* host = _panel->parentWidget();
    const int maxWidth = _compact ? kCompactPanelWidth : kPanelWidth;
    // Leaves 8 pixels on either side in a narrow window: a host 400 wide gives 384, and x is then
    // clamped to 8.
    const int width = std::min(maxWidth, std::max(host->width() - 16, 120));
    const int rowHeight = _compact ? 56 : 64;
    const int rows = _model ? _model->rowCount() : 0;
    // The extra 10 covers the layout's margins of 4 above and below, plus 2. Three normal rows
    // give 3 * 64 + 10 = 202; five would give 330 and are cut to 320, with the rest scrolled. With
    // no rows, 56 is the label's 48 plus the margins.
    const int height = rows == 0 ? 56 : std::min(kPanelHeight, rows * rowHeight + 10);
    const QPoint below = _edit->mapTo(host, QPoint(0, _edit->height() + 2));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Anchored at the field's leading edge, kept inside the window.
    int x = rtl ? _edit->mapTo(host, QPoint(_edit->width(), 0)).x() - width : below.x();
    x = std::clamp(x, 8, std::max(8, host->width() - width - 8));
    int y = below.y();
    // Too little room below moves the panel above the field. In a host 600 high with y at 402 and
    // a height of 320, 722 passes 596, so a field whose top is at 364 gets y = 364 - 320 - 2 = 42.
    if (y + height > host->height() - 4)
        y = std::max(4, _edit->mapTo(host, QPoint(0, 0)).y() - height - 2);
    _panel->setGeometry(x, y, width, height);
}

void AutocompleteField::hidePanel() {
    if (_panel)
        _panel->hide();
}

// With `leave`, the loss of focus that follows the signal is what writes the owner's new label
// into the edit, so the signal must come first. A click passes false and only moves the cursor to
// the end.
void AutocompleteField::choose(Key key, bool leave) {
    hidePanel();
    emit chosen(key); // the owner sets the chosen label
    if (leave)
        leaveField();
    else
        _edit->setCursorPosition(int(_edit->text().size()));
}

// Climbs the parents up to, but not including, the window, and stops at the nearest item view.
void AutocompleteField::leaveField() {
    // A field that edits a cell of a table gives the keyboard back to that
    // cell, so Tab goes on along the row; elsewhere the field lets it go.
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
    _edit->clearFocus();
}

// The highlighted row counts only if the arrows picked it and the panel is still open; otherwise
// the owner's best match for the text is taken. With no match nothing changes and the field keeps
// the focus.
void AutocompleteField::submit() {
    if (_arrowPicked && panelShown() && _view->currentIndex().isValid()) {
        choose(_model->keyAt(_view->currentIndex().row()), true);
        return;
    }
    const std::optional<Key> best = _source.best ? _source.best(_edit->text()) : std::nullopt;
    if (!best)
        return;
    choose(*best, true);
}

void AutocompleteField::moveCurrent(int step) {
    if (!panelShown())
        showPanel();
    // The model is still null when showPanel() found no window to use, which counts as no rows.
    const int rows = _model ? _model->rowCount() : 0;
    if (rows == 0)
        return;
    // With no current row the start lies just outside the list, so Down lands on row 0 and Up on
    // the last: with 5 rows, 5 - 1 = 4. At either end the clamp stops the move instead of wrapping
    // round.
    const int now = _view->currentIndex().isValid() ? _view->currentIndex().row() : (step > 0 ? -1 : rows);
    const int next = std::clamp(now + step, 0, rows - 1);
    _view->setCurrentIndex(_model->index(next));
    _arrowPicked = true;
}

bool AutocompleteField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _edit)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed even when nothing gets chosen, so it doesn't go on to press a dialog's
        // default button.
        if (isEnter(key->key())) {
            submit();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            moveCurrent(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        // Escape is taken only to close an open panel; otherwise it passes on, for instance to a
        // dialog around the field.
        if (key->key() == Qt::Key_Escape && panelShown()) {
            hidePanel();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        _arrowPicked = false;
        // A field reached while it shows its record offers nothing until a
        // key asks (typing replaces the label, Down lists every record).
        if (showsChosenLabel())
            QTimer::singleShot(0, _edit, [e = _edit] { e->selectAll(); });
        else
            showPanel();
        break;
    case QEvent::FocusOut:
        hidePanel();
        // Typed text that led to no choice is discarded here in favour of the chosen label, or of
        // nothing when there is none.
        restoreLabel();
        break;
    // Covers a click in a field that already has focus, where no FocusIn arrives to select the
    // label.
    case QEvent::MouseButtonPress:
        if (!_chosenLabel.isEmpty() && _edit->text() == _chosenLabel)
            QTimer::singleShot(0, _edit, [e = _edit] { e->selectAll(); });
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tamvoria
