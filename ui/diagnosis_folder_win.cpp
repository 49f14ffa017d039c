#include "ui/diagnosis_folder_win.h"

// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <optional>
#include <vector>

#include "diagnosis/diagnosis_report.h"
#include "os/png_encoder_win.h"
#include "os/user_folders_win.h"
#include "os/win_handles.h"
#include "os/win_text.h"

namespace lanxi {

namespace {

constexpr int kMostSuffixes = 99;
constexpr const wchar_t* kReadNames[kKeptReads] = {L"read-1.png", L"read-2.png", L"read-3.png"};

struct File {
  const wchar_t* name;
  Bytes bytes;
};

// A new folder under base named for the save time; nullopt when base cannot take one.
std::optional<std::wstring> NewFolder(const std::wstring& base, const std::wstring& name) {
  for (int n = 1; n <= kMostSuffixes; ++n) {
    const std::wstring path = base + L"\\" + name + (n == 1 ? L"" : L"-" + std::to_wstring(n));
    if (::CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

bool WriteNewFile(const std::wstring& path, const Bytes& bytes) {
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
         written == bytes.size();
}

// The files into a new folder under base; what was written is taken away again on a failure.
std::wstring WriteUnder(const std::wstring& base, const std::wstring& name,
                        const std::vector<File>& files) {
  const std::optional<std::wstring> folder = NewFolder(base, name);
  if (!folder) return {};
  std::vector<std::wstring> written;
  for (const File& f : files) {
    const std::wstring path = *folder + L"\\" + f.name;
    if (!WriteNewFile(path, f.bytes)) {
      for (const std::wstring& w : written) ::DeleteFileW(w.c_str());
      ::DeleteFileW(path.c_str());
      ::RemoveDirectoryW(folder->c_str());
      return {};
    }
    written.push_back(path);
  }
  return *folder;
}

}  // namespace

std::wstring WriteDiagnosisFolder(const Diagnosis& diagnosis) {
  const std::optional<Bytes> board = EncodePng(diagnosis.board);
  const std::optional<Bytes> read = EncodePng(diagnosis.read);
  if (!board || !read) return {};
  const std::string report = DiagnosisReport(diagnosis.facts);
  const std::string& timeline = diagnosis.timeline.text;
  std::vector<File> files = {{L"board.png", *board},
                             {L"read.png", *read},
                             {L"timeline.tsv", Bytes(timeline.begin(), timeline.end())}};
  for (std::size_t i = 0; i < diagnosis.timeline.reads.size(); ++i) {
    if (std::optional<Bytes> png = EncodePng(diagnosis.timeline.reads[i]))
      files.push_back({kReadNames[i], std::move(*png)});
  }
  // The report last: a folder that holds it is complete.
  files.push_back({L"report.txt", Bytes(report.begin(), report.end())});
  const std::wstring name = Widen(DiagnosisFolderName(diagnosis.facts.savedAt));
  for (const auto& base : {DesktopFolder(), TempFolder()}) {
    if (!base) continue;
    if (std::wstring folder = WriteUnder(*base, name, files); !folder.empty()) return folder;
  }
  return {};
}

void OpenInFileManager(const std::wstring& folder) {
  // A fixed verb on the folder this program has just made.
  ::ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace lanxi
