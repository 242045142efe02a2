// The resources built into pellwick.exe, read back the way Windows reads them.
#include "test_support.h"

#include <gtest/gtest.h>

#include <winver.h>

namespace {

// Inspects the built pellwick.exe without running it. The version information is read through the
// version functions, the manifest and icon by loading the file as data, and the processor type and
// subsystem from the raw headers at its start. Each part opens the program anew by the path this
// function gives.
std::wstring Program() {
    return pellwick_test::BinaryFolder() + L"pellwick.exe";
}

TEST(Resources, TheVersionNamesTamvoriaInUsEnglish) {
    const std::wstring program = Program();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" holds the fixed numeric version. The pointer returned leads into data,
    // so the buffer must outlive its use.
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 3));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(21, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(2, 3));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(21, 1));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes here, and one language and code page pair of two WORDs takes 4.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"CompanyName", L"TAMVORIA"},  {L"ProductName", L"TAMVORIA"},
        {L"InternalName", L"pellwick"}, {L"OriginalFilename", L"pellwick.exe"},
        {L"FileVersion", L"3.2.1+21"},  {L"ProductVersion", L"3.2.1+21"},
    };
    for (const auto& [name, expected] : strings) {
        wchar_t* value = nullptr;
        // The block's name is the translation pair in hexadecimal: 0409 for US English, then 04e4,
        // which is 1252. If the pair checked above changes, this path must change with it.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        ASSERT_TRUE(::VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << pellwick_test::Utf8(name);
        EXPECT_STREQ(value, expected);
    }
}

TEST(Resources, TheManifestIconAndImageMakeA64BitGuiProgram) {
    // Mapped as data and as an image resource, so the resources can be looked up while none of the
    // program's code runs.
    HMODULE image = ::LoadLibraryExW(Program().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    HRSRC manifest = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const auto* text = static_cast<const char*>(::LockResource(::LoadResource(image, manifest)));
    // A resource is not null-terminated, so the length comes from SizeofResource. The text is
    // copied, since the pointer is of no use after FreeLibrary.
    const std::string xml(text, ::SizeofResource(image, manifest));
    for (const char* part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                             "Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
    EXPECT_NE(::FindResourceW(image, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)), nullptr); // RT_GROUP_ICON
    ::FreeLibrary(image);

    // The headers: x64 and the GUI subsystem, so no console opens with it.
    HANDLE file =
        ::CreateFileW(Program().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The headers lie near the start of the file, so the first 4096 bytes are enough; the check on
    // e_lfanew below confirms it.
    std::vector<char> head(4096);
    DWORD read = 0;
    ::ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
    ::CloseHandle(file);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // e_lfanew is the file offset of the NT headers. They must fit wholly within the buffer before
    // the pointer below is formed.
    ASSERT_LT(static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64), head.size());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(head.data() + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

} // namespace
