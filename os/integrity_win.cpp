#include "os/integrity_win.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "os/win_handles.h"

namespace lanxi {
namespace {

IntegrityRead Failed(const char* step) { return {std::nullopt, step, ::GetLastError()}; }

IntegrityRead TokenIntegrity(HANDLE token) {
  DWORD size = 0;
  ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return Failed("GetTokenInformation");
  // Pointer-sized elements: the label and its SID are read in place.
  std::vector<DWORD_PTR> buffer(size / sizeof(DWORD_PTR) + 1);
  if (!::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(),
                             static_cast<DWORD>(buffer.size() * sizeof(DWORD_PTR)), &size)) {
    return Failed("GetTokenInformation");
  }
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
  const PSID sid = label->Label.Sid;
  if (!sid || !::IsValidSid(sid)) return {std::nullopt, "IsValidSid", ERROR_INVALID_SID};
  const UCHAR count = *::GetSidSubAuthorityCount(sid);
  if (count == 0) return {std::nullopt, "GetSidSubAuthorityCount", ERROR_INVALID_SID};
  return {*::GetSidSubAuthority(sid, count - 1u), "", 0};
}

}  // namespace

IntegrityRead ReadProcessIntegrity(std::uint32_t processId) {
  const UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
  if (!process) return Failed("OpenProcess");
  HANDLE rawToken = nullptr;
  if (!::OpenProcessToken(process.get(), TOKEN_QUERY, &rawToken)) {
    return Failed("OpenProcessToken");
  }
  const UniqueHandle token(rawToken);
  return TokenIntegrity(token.get());
}

PeerIntegrity CompareIntegrity(const IntegrityRead& own, const IntegrityRead& peer) {
  if (!peer.level) {
    const bool opening = std::strcmp(peer.failedStep, "OpenProcess") == 0 ||
                         std::strcmp(peer.failedStep, "OpenProcessToken") == 0;
    return opening && peer.error == ERROR_ACCESS_DENIED ? PeerIntegrity::kHigher
                                                        : PeerIntegrity::kUnknown;
  }
  if (!own.level) return PeerIntegrity::kUnknown;
  return *peer.level > *own.level ? PeerIntegrity::kHigher : PeerIntegrity::kNotHigher;
}

}  // namespace lanxi
