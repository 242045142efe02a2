// The platform's file dialogs behind a small interface, so that tests answer
// them with a recording fake; the product uses QtFileDialogs. Answers come as
// futures: a dialog never runs an event loop of its own inside the caller.
#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tamvoria {

// One entry of a save dialog's type list: "JSON package" with {"json"}.
struct FileTypeGroup {
    QString label;
    QStringList extensions; // without the dot
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen file path, or none when cancelled.
    virtual QFuture<std::optional<QString>> saveFile(const QString& suggestedName,
                                                     const std::vector<FileTypeGroup>& typeGroups) = 0;
    // The chosen folder, or none when cancelled. Without a text the confirm
    // button keeps the platform's own; without a start folder it opens on the
    // documents folder.
    virtual QFuture<std::optional<QString>> chooseFolder(const std::optional<QString>& confirmButtonText,
                                                         const std::optional<QString>& startFolder = std::nullopt) = 0;
    // The chosen existing file, or none when cancelled.
    virtual QFuture<std::optional<QString>> openFile(const std::vector<FileTypeGroup>& typeGroups) = 0;
};

// The type list of a save dialog as Qt writes it: "JSON package (*.json)",
// groups separated by ";;"; empty for no groups.
QString fileDialogFilter(const std::vector<FileTypeGroup>& typeGroups);

} // namespace tamvoria
