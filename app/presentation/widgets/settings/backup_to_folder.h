// The backup into a folder the user chooses: the one copy of the company
// every session may make, a read-only company's among them (the copy reads
// the company file and never writes it), wherever the usual folder cannot
// be written. Started from the backup card, from the dashboard's backup
// alert and from the read-only strip.
#pragma once

#include <QFuture>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace tamvoria {

class ProviderContainer;

// Asks for a folder and writes the backup there on the database's worker:
// the path written, or none when no folder was chosen. A folder that cannot
// be written is said over `parent`, which offers to choose another (the
// question then opens beside it). Raises what the copy raises otherwise.
QFuture<std::optional<QString>> writeBackupToChosenFolder(ProviderContainer& container, const QLocale& locale,
                                                          QWidget* parent);

// "Backup saved to", a line break and the path, in the language of `locale`.
QString backupSavedText(const QString& path, const QLocale& locale);

// The same for a screen without a busy state of its own: one folder question
// at a time; where the copy went, or why it failed, is said over `host`; the
// backup status is read again after it either way.
QFuture<void> backUpToChosenFolder(QPointer<ProviderContainer> container, QPointer<QWidget> host);

} // namespace tamvoria
