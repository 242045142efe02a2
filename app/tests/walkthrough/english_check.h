// The check of an English interface: the texts a widget shows of its own,
// and those under a window that still hold an Arabic letter once the texts
// the company stored itself are taken out.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace tamvoria::test {

inline bool hasArabic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar ch) { return ch.script() == QChar::Script_Arabic; });
}

// The texts a widget shows of its own: its text, hint, tooltip, tabs, choices,
// menu entries, headings and the entries of the rows it shows first.
inline QStringList textsOf(QWidget* w) {
    QStringList texts{w->toolTip()};
    if (auto* label = qobject_cast<QLabel*>(w))
        texts << label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        texts << button->text();
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        texts << line->placeholderText();
    else if (auto* tabs = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    else if (auto* menu = qobject_cast<QMenu*>(w))
        for (QAction* action : menu->actions())
            texts << action->text() << action->toolTip();
    else if (auto* box = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    else if (auto* header = qobject_cast<QHeaderView*>(w)) {
        if (QAbstractItemModel* model = header->model())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    texts << model->headerData(i, header->orientation()).toString();
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        if (QAbstractItemModel* model = view->model())
            for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 40); ++row)
                for (int col = 0; col < model->columnCount(view->rootIndex()); ++col)
                    texts << model->index(row, col, view->rootIndex()).data().toString();
    }
    return texts;
}

// Every visible text under `root` with an Arabic letter left once the
// company's own texts are taken out, named by its widget.
inline QStringList arabicTextsShown(QWidget* root, const QStringList& stored) {
    // Longest first, so that a phrase goes before a word inside it.
    QStringList excused = stored;
    std::sort(excused.begin(), excused.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        for (QString text : textsOf(w)) {
            // A stored text is shown with its codes isolated: the marks are not its own.
            text.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
            // One cut short with an ellipsis shows the start of a stored text.
            if (text.endsWith(QChar(0x2026)) &&
                std::any_of(excused.begin(), excused.end(),
                            [&](const QString& known) { return known.startsWith(text.chopped(1)); }))
                continue;
            for (const QString& known : excused)
                text.remove(known);
            if (hasArabic(text))
                out << w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                           QStringLiteral(": ") + text;
        }
    }
    return out;
}

} // namespace tamvoria::test
