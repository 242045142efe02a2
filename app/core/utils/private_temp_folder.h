// A folder for decrypted backups and plain working copies of database files:
// only the owner may enter it (0700), the files in it are the owner's alone
// (0600), and it is removed with everything in it when the object goes away.
#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace tamvoria {

class PrivateTempFolder {
  public:
    // Raises FileAccessError when the temporary folder cannot be made.
    PrivateTempFolder();
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    QString path() const;
    // A path inside the folder; nothing is created.
    QString filePath(const QString& name) const;
    // Creates an empty file readable and writable by the owner only, ready to
    // be filled (SQLite keeps the mode of a file it writes into).
    QString createEmptyFile(const QString& name) const;

  private:
    std::unique_ptr<QTemporaryDir> _dir;
};

// Makes a file readable and writable by its owner only.
void restrictToOwner(const QString& path);

} // namespace tamvoria
