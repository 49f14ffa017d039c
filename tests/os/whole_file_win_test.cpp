// Small files read and replaced whole, on the real file system (under Wine in CI).
#include "os/whole_file_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace lanxi {
namespace {

// A folder of the test's own in the temporary folder, removed with what it holds.
struct Folder {
  Folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    path = std::wstring(temp) + L"lanxi-whole-file-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(path.c_str(), nullptr);
  }
  ~Folder() {
    for (const wchar_t* name : {L"\\设置.ini", L"\\设置.ini.tmp", L"\\big.ini", L"\\dir.ini.tmp"})
      ::DeleteFileW((path + name).c_str());
    ::RemoveDirectoryW((path + L"\\dir.ini").c_str());
    ::RemoveDirectoryW(path.c_str());
  }
  std::wstring path;
};

TEST(WholeFile, AReplacementIsWholeAndLeavesNoTemporaryFile) {
  Folder folder;
  const std::wstring file = folder.path + L"\\设置.ini";
  std::string read;
  EXPECT_EQ(ReadWholeFile(file, 4096, &read), WholeFileRead::kMissing);
  EXPECT_FALSE(FileExists(file));

  ASSERT_TRUE(ReplaceWholeFile(file, "pace=1\r\n"));
  ASSERT_TRUE(ReplaceWholeFile(file, "pace=250\r\nwindow=1,2\r\n"));  // over the old one
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(file + L".tmp"));
  ASSERT_EQ(ReadWholeFile(file, 4096, &read), WholeFileRead::kRead);
  EXPECT_EQ(read, "pace=250\r\nwindow=1,2\r\n");
  ASSERT_TRUE(ReplaceWholeFile(file, ""));
  EXPECT_EQ(ReadWholeFile(file, 4096, &read), WholeFileRead::kRead);
  EXPECT_EQ(read, "");
}

TEST(WholeFile, TooLargeAFileOrAFolderIsUnreadable) {
  Folder folder;
  const std::wstring big = folder.path + L"\\big.ini";
  ASSERT_TRUE(ReplaceWholeFile(big, std::string(4097, 'x')));
  std::string read = "before";
  EXPECT_EQ(ReadWholeFile(big, 4096, &read), WholeFileRead::kUnreadable);
  EXPECT_EQ(read, "");
  EXPECT_EQ(ReadWholeFile(big, 4097, &read), WholeFileRead::kRead);
  EXPECT_EQ(ReadWholeFile(folder.path, 4096, &read), WholeFileRead::kUnreadable);
  EXPECT_FALSE(FileExists(folder.path));
}

TEST(WholeFile, AReplacementThatCannotBeMadeLeavesTheOldAsItWas) {
  Folder folder;
  // A folder where the file would go: the rename fails.
  const std::wstring taken = folder.path + L"\\dir.ini";
  ASSERT_TRUE(::CreateDirectoryW(taken.c_str(), nullptr));
  EXPECT_FALSE(ReplaceWholeFile(taken, "pace=1\r\n"));
  EXPECT_FALSE(FileExists(taken + L".tmp"));
  // A folder that does not exist: nothing is written at all.
  EXPECT_FALSE(ReplaceWholeFile(folder.path + L"\\missing\\settings.ini", "pace=1\r\n"));
}

}  // namespace
}  // namespace lanxi
