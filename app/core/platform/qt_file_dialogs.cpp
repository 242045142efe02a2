// Qt's own dialogs for saving a file and choosing a folder. Each is opened
// without blocking; its answer completes the returned future, and a dialog
// destroyed unanswered (its window closed) cancels it.
#include "core/platform/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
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

QFuture<std::optional<QString>> ask(QFileDialog* dialog) {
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

QFuture<std::optional<QString>> QtFileDialogs::chooseFolder(const std::optional<QString>& confirmButtonText) {
    using namespace qt_file_dialogs_detail;
    auto* dialog = new QFileDialog(_parent, QString(), documentsFolder());
    dialog->setObjectName(QStringLiteral("chooseFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (confirmButtonText)
        dialog->setLabelText(QFileDialog::Accept, *confirmButtonText);
    return ask(dialog);
}

QFuture<std::optional<QString>> QtFileDialogs::openFile(const std::vector<FileTypeGroup>& typeGroups) {
    using namespace qt_file_dialogs_detail;
    auto* dialog = new QFileDialog(_parent, QString(), QString(), fileDialogFilter(typeGroups));
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return ask(dialog);
}

} // namespace tamvoria
