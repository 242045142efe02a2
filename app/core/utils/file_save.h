// Where every export asks for its destination and every import for its
// source: the save-file dialog for one file, the folder chooser for the backup
// copy, the open-file dialog, and the one step after a file has been written
// at the chosen path.
#pragma once

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

class FileDialogs;
struct FileTypeGroup;

// The chosen path, or none when the user cancels (or the dialog goes away
// unanswered); the caller then writes nothing.
QFuture<std::optional<QString>> chooseSavePath(FileDialogs& dialogs, const QString& suggestedName,
                                               const std::vector<FileTypeGroup>& typeGroups);
// confirmButtonText: the text of the chooser's confirm button; the backup card
// passes "حفظ النسخة هنا".
QFuture<std::optional<QString>>
chooseSaveFolder(FileDialogs& dialogs, const std::optional<QString>& confirmButtonText = std::nullopt,
                 const std::optional<QString>& startFolder = std::nullopt);
// The chosen existing file for an import, or none when the user cancels.
QFuture<std::optional<QString>> chooseOpenPath(FileDialogs& dialogs,
                                               const std::vector<FileTypeGroup>& typeGroups);
// Called after writing a file at a chosen path; gives the path back. The one
// place for any platform step a saved file needs; on the desktop there is none.
QString finishSavedFile(const QString& path);
// Where a document saved into `folder` without a dialog goes: `fileName`
// there, or when that is taken the first free "name_2.ext", "name_3.ext"...
// so that a save never replaces another document unasked.
QString untakenPath(const QString& folder, const QString& fileName);

} // namespace tamvoria
