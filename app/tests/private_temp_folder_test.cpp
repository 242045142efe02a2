// The private temporary folder: only its owner may enter it or read its
// files, and it is gone, with its files, once released.
#include "app_test_support.h"
#include "core/utils/private_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace tamvoria::test {
namespace private_temp_folder_tests {

std::filesystem::perms modeOf(const QString& path) {
    return std::filesystem::status(path.toStdString()).permissions();
}

TEST(PrivateTempFolderTest, OwnerOnlyAndRemovedAfterUse) {
    QString folderPath;
    QString filePath;
    {
        PrivateTempFolder folder;
        folderPath = folder.path();
        EXPECT_EQ(modeOf(folderPath), std::filesystem::perms::owner_all);
        filePath = folder.createEmptyFile(QStringLiteral("plain.db"));
        EXPECT_EQ(QFileInfo(filePath).size(), 0);
        EXPECT_EQ(modeOf(filePath), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_ANY_THROW(folder.createEmptyFile(QStringLiteral("plain.db"))) << "never reuses a file";
    }
    EXPECT_FALSE(QFileInfo::exists(filePath));
    EXPECT_FALSE(QFileInfo::exists(folderPath));
}

} // namespace private_temp_folder_tests
} // namespace tamvoria::test
