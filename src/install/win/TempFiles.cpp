#include "install/win/TempFiles.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "base/Exceptions.h"
#include "common/PathFunc.h"
#include "common/RunState.h"
#include "common/win/SystemLibrary.h"
#include "common/win/Win32File.h"
#include "install/UniqueName.h"
#include "install/win/InstUtil.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {


// A failed "create new" because the name is in use: an existing file or directory, or a file
// whose deletion is still pending (which reports access denied).
bool NameTaken(DWORD Code, const std::string& Name) {
  if (Code == ERROR_FILE_EXISTS || Code == ERROR_ALREADY_EXISTS) return true;
  return Code == ERROR_ACCESS_DENIED && GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HANDLE CreateNewFile(const std::string& Name) {
  return CreateFileA(Name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// ---- the access list of the run's directory ----

// A SID of the NT authority with one or two sub-authorities.
struct TWellKnownSid {
  SID Sid;
  DWORD Extra;
};

TWellKnownSid NtAuthoritySid(DWORD First, DWORD Second, BYTE Count) {
  TWellKnownSid S{};
  S.Sid.Revision = SID_REVISION;
  S.Sid.SubAuthorityCount = Count;
  S.Sid.IdentifierAuthority = SECURITY_NT_AUTHORITY;
  S.Sid.SubAuthority[0] = First;
  S.Extra = Second;
  return S;
}

DWORD SidLength(const SID* Sid) { return 8 + 4 * DWORD(Sid->SubAuthorityCount); }

// The current user's SID, read from the process token; empty when it cannot be read.
std::vector<uint8_t> CurrentUserSid() {
  using TGetTokenInformation = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
  const auto GetInformation =
      SystemProc<TGetTokenInformation>("advapi32.dll", "GetTokenInformation");
  TKernelHandle Token;
  if (!GetInformation || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, Token.Receive())) return {};
  DWORD Size = 0;
  GetInformation(Token.Get(), TokenUser, nullptr, 0, &Size);
  std::vector<uint8_t> Buffer(Size);
  if (Size == 0 || !GetInformation(Token.Get(), TokenUser, Buffer.data(), Size, &Size)) return {};
  const SID* User = static_cast<const SID*>(reinterpret_cast<TOKEN_USER*>(Buffer.data())->User.Sid);
  const auto* Bytes = reinterpret_cast<const uint8_t*>(User);
  return std::vector<uint8_t>(Bytes, Bytes + SidLength(User));
}

// A DACL admitting the given SIDs with full access, inherited by everything created inside.
// Built in memory from the documented layouts: the security functions of advapi32 are not all
// present on every supported system.
std::vector<uint8_t> FullAccessDacl(const std::vector<const SID*>& Sids) {
  const DWORD AceHeaderSize = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
  DWORD Size = sizeof(ACL);
  for (const SID* S : Sids) Size += (AceHeaderSize + SidLength(S) + 3) & ~3u;
  std::vector<uint8_t> Buffer(Size);
  auto* Acl = reinterpret_cast<ACL*>(Buffer.data());
  Acl->AclRevision = ACL_REVISION;
  Acl->AclSize = static_cast<WORD>(Size);
  Acl->AceCount = static_cast<WORD>(Sids.size());
  uint8_t* At = Buffer.data() + sizeof(ACL);
  for (const SID* S : Sids) {
    auto* Ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(At);
    const DWORD AceSize = (AceHeaderSize + SidLength(S) + 3) & ~3u;
    Ace->Header.AceType = ACCESS_ALLOWED_ACE_TYPE;
    Ace->Header.AceFlags = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    Ace->Header.AceSize = static_cast<WORD>(AceSize);
    Ace->Mask = FILE_ALL_ACCESS;
    CopyMemory(&Ace->SidStart, S, SidLength(S));
    At += AceSize;
  }
  return Buffer;
}

// Creates Name with the access list, or plainly where there is none (the Windows 95 family).
class TPrivateDirCreator {
public:
  TPrivateDirCreator() {
    if (!OnNTPlatform) return;
    User = CurrentUserSid();
    if (User.empty()) return;
    Dacl = FullAccessDacl({reinterpret_cast<const SID*>(User.data()), &Administrators.Sid, &System.Sid});
    Descriptor.Revision = SECURITY_DESCRIPTOR_REVISION;
    Descriptor.Control = SE_DACL_PRESENT;
    Descriptor.Dacl = reinterpret_cast<ACL*>(Dacl.data());
    Attributes.lpSecurityDescriptor = &Descriptor;
  }
  bool Create(const std::string& Name) {
    return CreateDirectoryA(Name.c_str(), Attributes.lpSecurityDescriptor ? &Attributes : nullptr) != 0;
  }

private:
  TWellKnownSid Administrators = NtAuthoritySid(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 2);
  TWellKnownSid System = NtAuthoritySid(SECURITY_LOCAL_SYSTEM_RID, 0, 1);
  std::vector<uint8_t> User, Dacl;
  SECURITY_DESCRIPTOR Descriptor{};
  SECURITY_ATTRIBUTES Attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

uint32_t SystemRandomNumber(uint32_t Range) {
  uint32_t N = 0;
  if (!SystemRandom(&N, sizeof N)) return RandomNumber(Range);
  return N % Range;
}

}  // namespace

bool SystemRandom(void* Buffer, uint32_t Size) {
  // RtlGenRandom (Windows XP and later), else the CryptoAPI (NT 4.0, later Windows 95 releases).
  using TRtlGenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  using TCryptAcquireContextA = BOOL(WINAPI*)(ULONG_PTR*, LPCSTR, LPCSTR, DWORD, DWORD);
  using TCryptGenRandom = BOOL(WINAPI*)(ULONG_PTR, DWORD, BYTE*);
  using TCryptReleaseContext = BOOL(WINAPI*)(ULONG_PTR, DWORD);
  if (const auto GenRandom = SystemProc<TRtlGenRandom>("advapi32.dll", "SystemFunction036"))
    return GenRandom(Buffer, Size) != 0;
  const auto Acquire = SystemProc<TCryptAcquireContextA>("advapi32.dll", "CryptAcquireContextA");
  const auto Generate = SystemProc<TCryptGenRandom>("advapi32.dll", "CryptGenRandom");
  const auto Release = SystemProc<TCryptReleaseContext>("advapi32.dll", "CryptReleaseContext");
  ULONG_PTR Provider = 0;
  if (!Acquire || !Generate || !Release ||
      !Acquire(&Provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
    return false;
  const bool Done = Generate(Provider, Size, static_cast<BYTE*>(Buffer)) != 0;
  Release(Provider, 0);
  return Done;
}

TUniqueFile CreateUniqueFile(const std::string& Path, const std::string& Extension) {
  TUniqueFile File;
  File.Name = TakeUniqueName(
      Path, Extension, RandomNumber,
      [&](const std::string& Name) {
        File.Handle.Reset(CreateNewFile(Name));
        if (File.Handle) return true;
        const DWORD Code = GetLastError();
        if (NameTaken(Code, Name)) return false;
        RaiseWin32Error(Code);
      },
      CreateNewTries);
  return File;
}

std::string MoveToUniqueName(const std::string& File, const std::string& Extension) {
  return TakeUniqueName(
      ExtractFilePath(File), Extension, RandomNumber,
      [&](const std::string& Name) {
        if (MoveFileA(File.c_str(), Name.c_str())) return true;
        const DWORD Code = GetLastError();
        if (NameTaken(Code, Name)) return false;
        RaiseWin32Error(Code);
      },
      CreateNewTries);
}

TFileHandle CreateNewFileNamed(const std::string& Name) {
  TFileHandle File(CreateNewFile(Name));
  if (!File) RaiseWin32Error(GetLastError());
  return File;
}

void ReplaceByRename(const std::string& Source, const std::string& Dest) {
  // The Windows 95 family has no replacing move, and no links either.
  if (!OnNTPlatform) DeleteFileA(Dest.c_str());
  const BOOL Moved = OnNTPlatform ? MoveFileExA(Source.c_str(), Dest.c_str(), MOVEFILE_REPLACE_EXISTING)
                                  : MoveFileA(Source.c_str(), Dest.c_str());
  if (!Moved) RaiseWin32Error(GetLastError());
}

std::string CreatePrivateTempDir(const std::string& Parent) {
  TPrivateDirCreator Creator;
  return TakeUniqueName(
      Parent, ".tmp", SystemRandomNumber,
      [&](const std::string& Name) {
        if (Creator.Create(Name)) return true;
        if (NameTaken(GetLastError(), Name)) return false;
        throw Exception(FormatMsg1(msgErrorCreatingDir, Name));
      },
      CreateNewTries);
}

}  // namespace cw
