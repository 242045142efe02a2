// The chips of a ChipGroup: themed checkable buttons in a flow layout, the
// choice kept by key so that replacing the chips keeps what is still there.
#include "presentation/widgets/common/chip_group.h"

#include "core/theme/themed_icons.h"
#include "presentation/widgets/import/chip_flow_layout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace tamvoria {

ChipGroup::ChipGroup(Mode mode, QWidget* parent) : QWidget(parent), _mode(mode) {
    setObjectName(QStringLiteral("chipGroup"));
    _flow = new ChipFlowLayout(this, 8);
}

void ChipGroup::setChips(std::vector<ChipItem> chips) {
    // The same chips again (a list that follows every write read them again)
    // keep their buttons: building them again is a busy machine's whole turn.
    if (chips == _items && std::all_of(_selected.cbegin(), _selected.cend(), [this](const QString& k) {
            return chip(k) != nullptr;
        }))
        return;
    // Later, not now: the chips may be replaced from one of their own clicks.
    for (QPushButton* b : _buttons) {
        _flow->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    _buttons.clear();
    _items = std::move(chips);
    for (const ChipItem& item : _items) {
        // A label is plain text: its "&" is shown, never taken as a shortcut mark.
        auto* b = new QPushButton(QString(item.label).replace(u'&', QStringLiteral("&&")), this);
        b->setObjectName(item.objectName.isEmpty() ? QStringLiteral("chip_") + item.key : item.objectName);
        b->setProperty("variant", QStringLiteral("chip"));
        b->setCheckable(_mode != Mode::action);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
        if (item.icon) // in the text's colour of whichever theme is on, also after a switch
            setThemedIcon(b, *item.icon, 18, IconTone::onSurface);
        b->installEventFilter(this);
        // The group decides what is checked; the button's own toggle is undone at once.
        connect(b, &QPushButton::clicked, this, [this, key = item.key] { press(key); });
        _flow->addWidget(b);
        _buttons.push_back(b);
    }
    QStringList kept;
    for (const QString& k : _selected)
        if (chip(k))
            kept << k;
    applySelection(kept, kept != _selected);
    updateGeometry();
}

QPushButton* ChipGroup::chip(const QString& key) const {
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i].key == key)
            return _buttons[i];
    return nullptr;
}

QStringList ChipGroup::selectedKeys() const {
    return _selected;
}

std::optional<QString> ChipGroup::selectedKey() const {
    if (_selected.isEmpty())
        return std::nullopt;
    return _selected.constFirst();
}

void ChipGroup::setSelectedKeys(const QStringList& keys) {
    applySelection(keys, true);
}

void ChipGroup::setSelectedKey(const std::optional<QString>& key) {
    applySelection(key ? QStringList{*key} : QStringList{}, true);
}

void ChipGroup::press(const QString& key) {
    QStringList next = _selected;
    switch (_mode) {
    case Mode::action:
        break;
    case Mode::single:
        next = {key};
        break;
    case Mode::singleOrNone:
        next = _selected.contains(key) ? QStringList{} : QStringList{key};
        break;
    case Mode::multiple:
        if (next.contains(key))
            next.removeAll(key);
        else
            next << key;
        break;
    }
    applySelection(next, true);
    emit chipActivated(key);
}

void ChipGroup::applySelection(QStringList keys, bool announce) {
    QStringList ordered; // chip order, known keys only, no repeats
    if (_mode != Mode::action)
        for (const ChipItem& item : _items)
            if (keys.contains(item.key) && !ordered.contains(item.key))
                ordered << item.key;
    if ((_mode == Mode::single || _mode == Mode::singleOrNone) && ordered.size() > 1) {
        const QString first = keys.constFirst();
        ordered = {ordered.contains(first) ? first : ordered.constFirst()};
    }
    const bool changed = ordered != _selected;
    _selected = ordered;
    refreshChecks();
    if (changed && announce)
        emit selectionChanged(_selected);
}

void ChipGroup::refreshChecks() {
    for (size_t i = 0; i < _items.size(); ++i)
        _buttons[i]->setChecked(_selected.contains(_items[i].key));
}

void ChipGroup::moveFocus(int from, int step) {
    const int n = int(_buttons.size());
    for (int i = from + step; i >= 0 && i < n; i += step) {
        if (_buttons[size_t(i)]->isEnabled() && _buttons[size_t(i)]->isVisible()) {
            _buttons[size_t(i)]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool ChipGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto it = std::find(_buttons.begin(), _buttons.end(), watched);
        if (it != _buttons.end()) {
            const int index = int(it - _buttons.begin());
            // The chips run in reading order: the forward arrow points left in Arabic.
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) {
                const bool forward = (key->key() == Qt::Key_Right) != rtl;
                moveFocus(index, forward ? 1 : -1);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                _buttons[size_t(index)]->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChipGroup::changeEvent(QEvent* event) {
    // The layout lays rows out from the side the reading direction starts.
    if (event->type() == QEvent::LayoutDirectionChange)
        _flow->invalidate();
    QWidget::changeEvent(event);
}

} // namespace tamvoria
