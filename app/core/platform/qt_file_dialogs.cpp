// Qt's own dialogs for saving a file and choosing a folder. Each is opened
// without blocking; its answer completes the returned future, and a dialog
// destroyed unanswered (its window closed) cancels it.
#include "core/platform/qt_file_dialogs.h"

#include "core/utils/bidi_text.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QPromise>
#include <QStandardPaths>

#include <memory>

namespace tamvoria {

QString fileDialogFilter(const std::vector<FileTypeGroup>& typeGroups) {
    QStringList filters;
    for (const FileTypeGroup& group : typeGroups) {
        QStringList patterns;
        for (const QString& ext : group.extensions)
            patterns << QStringLiteral("*.") + ext;
        filters << group.label + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

namespace qt_file_dialogs_detail {

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A widget's painter writes in the application's direction whatever the
// widget's own, so in an Arabic dialog the path "/home/amna" reads
// "home/amna/": the closed path box is painted with its text isolated left to
// right.
class LeftToRightComboText final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* combo = static_cast<QComboBox*>(watched);
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        // At the left outright: a leading alignment would follow the painter.
        option.textAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        option.currentText = ltrIsolated(option.fontMetrics.elidedText(
            combo->currentText(), Qt::ElideMiddle, field.width() - option.iconSize.width() - 4));
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }
};

// The list's sizes and dates ("8.94 KiB", "16/12/2026 22:42") keep their own
// order in an Arabic dialog, as its file names do.
class IsolatingDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = isolatedLtrRuns(option->text);
    }
};

// Qt's own dialog (there is no native one on the desktop) opens at a size
// that cuts its places and its columns short ("Comp…"): it opens as large as
// its content reads whole, within the screen, each column as wide as its
// heading and the names taking the rest. In an Arabic dialog its path, sizes
// and dates read left to right.
void fitForReading(QFileDialog* dialog) {
    constexpr QSize kWanted(960, 600);
    constexpr int kGap = 48;
    const QWidget* over = dialog->parentWidget();
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kWanted);
    dialog->resize(std::min(kWanted.width(), room.width() - kGap),
                   std::min(kWanted.height(), room.height() - kGap));
    if (auto* path = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        path->setLayoutDirection(Qt::LeftToRight);
        path->installEventFilter(new LeftToRightComboText(path));
    }
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")); splitter && splitter->count() == 2)
        splitter->setSizes({dialog->width() / 4, dialog->width() * 3 / 4});
    for (const char* name : {"treeView", "listView"})
        if (auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name)))
            view->setItemDelegate(new IsolatingDelegate(view));
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QFuture<std::optional<QString>> ask(QFileDialog* dialog) {
    fitForReading(dialog);
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int result) {
        std::optional<QString> chosen;
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.constFirst().isEmpty())
            chosen = files.constFirst();
        promise->addResult(chosen);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace qt_file_dialogs_detail

QtFileDialogs::QtFileDialogs(QWidget* parent) : _parent(parent) {}

QFuture<std::optional<QString>> QtFileDialogs::saveFile(const QString& suggestedName,
                                                        const std::vector<FileTypeGroup>& typeGroups) {
    using namespace qt_file_dialogs_detail;
    auto* dialog = new QFileDialog(_parent, QString(), QDir(documentsFolder()).filePath(suggestedName),
                                   fileDialogFilter(typeGroups));
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return ask(dialog);
}

QFuture<std::optional<QString>> QtFileDialogs::chooseFolder(const std::optional<QString>& confirmButtonText,
                                                            const std::optional<QString>& startFolder) {
    using namespace qt_file_dialogs_detail;
    auto* dialog = new QFileDialog(_parent, QString(), startFolder.value_or(documentsFolder()));
    dialog->setObjectName(QStringLiteral("chooseFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (confirmButtonText)
        dialog->setLabelText(QFileDialog::Accept, *confirmButtonText);
    return ask(dialog);
}

QFuture<std::optional<QString>> QtFileDialogs::openFile(const std::vector<FileTypeGroup>& typeGroups) {
    using namespace qt_file_dialogs_detail;
    auto* dialog = new QFileDialog(_parent, QString(), documentsFolder(), fileDialogFilter(typeGroups));
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return ask(dialog);
}

} // namespace tamvoria
