// The save helpers over the platform's file dialogs: an empty answer and a
// dialog that vanished unanswered both count as cancelled.
#include "core/utils/file_save.h"

#include "core/platform/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tamvoria {

namespace file_save_detail {

// Turns a file dialog's pending answer into a path or none, and finds free names for files saved
// without a dialog. The three choosers pass their dialog's future through cancelledAsNone, so
// their callers meet one form of cancelling. untakenPath works apart from them, looking straight
// at the folder.
QFuture<std::optional<QString>> cancelledAsNone(QFuture<std::optional<QString>> answer) {
    return answer
        .then([](const std::optional<QString>& chosen) {
            return chosen && !chosen->isEmpty() ? chosen : std::nullopt;
        })
        .onCanceled([] { return std::optional<QString>(); });
}

} // namespace file_save_detail

QFuture<std::optional<QString>> chooseSavePath(FileDialogs& dialogs, const QString& suggestedName,
                                               const std::vector<FileTypeGroup>& typeGroups) {
    return file_save_detail::cancelledAsNone(dialogs.saveFile(suggestedName, typeGroups));
}

QFuture<std::optional<QString>> chooseSaveFolder(FileDialogs& dialogs,
                                                 const std::optional<QString>& confirmButtonText,
                                                 const std::optional<QString>& startFolder) {
    return file_save_detail::cancelledAsNone(dialogs.chooseFolder(confirmButtonText, startFolder));
}

QFuture<std::optional<QString>> chooseOpenPath(FileDialogs& dialogs,
                                               const std::vector<FileTypeGroup>& typeGroups) {
    return file_save_detail::cancelledAsNone(dialogs.openFile(typeGroups));
}

QString finishSavedFile(const QString& path) {
    return path;
}

QString untakenPath(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    // The last dot splits the name, unless it comes first: "a.tar.gz" is next tried as
    // "a.tar_2.gz", while ".env" counts as all base and becomes ".env_2".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    // Each try is built from base again, not from the path before it, so the suffixes do not pile
    // up.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + u'_' + QString::number(n) + extension);
    return path;
}

} // namespace tamvoria
