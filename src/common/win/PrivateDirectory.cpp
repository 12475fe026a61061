#include "common/win/PrivateDirectory.h"

#include "common/win/Handles.h"
#include "common/win/SystemLibrary.h"

namespace cw {

namespace {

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

// Copies the current user's SID from the process token into Out; false when it cannot be read
// or does not fit.
bool CurrentUserSid(BYTE* Out, DWORD OutSize) {
  using TGetTokenInformation = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
  const auto GetInformation = SystemProc<TGetTokenInformation>("advapi32.dll", "GetTokenInformation");
  TKernelHandle Token;
  if (!GetInformation || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, Token.Receive())) return false;
  alignas(void*) BYTE Buffer[sizeof(TOKEN_USER) + 68];
  DWORD Size = 0;
  if (!GetInformation(Token.Get(), TokenUser, Buffer, sizeof Buffer, &Size)) return false;
  const SID* User = static_cast<const SID*>(reinterpret_cast<TOKEN_USER*>(Buffer)->User.Sid);
  if (SidLength(User) > OutSize) return false;
  CopyMemory(Out, User, SidLength(User));
  return true;
}

// Writes into Out a DACL admitting the given SIDs with full access, inherited by everything
// created inside. Built from the documented layouts: the security functions of advapi32 are not
// all present on every supported system.
void WriteFullAccessDacl(BYTE* Out, const SID* const* Sids, WORD Count) {
  const DWORD AceHeaderSize = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
  auto* Acl = reinterpret_cast<ACL*>(Out);
  Acl->AclRevision = ACL_REVISION;
  Acl->AceCount = Count;
  BYTE* At = Out + sizeof(ACL);
  for (WORD i = 0; i < Count; ++i) {
    auto* Ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(At);
    const DWORD AceSize = (AceHeaderSize + SidLength(Sids[i]) + 3) & ~3u;
    Ace->Header.AceType = ACCESS_ALLOWED_ACE_TYPE;
    Ace->Header.AceFlags = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    Ace->Header.AceSize = static_cast<WORD>(AceSize);
    Ace->Mask = FILE_ALL_ACCESS;
    CopyMemory(&Ace->SidStart, Sids[i], SidLength(Sids[i]));
    At += AceSize;
  }
  Acl->AclSize = static_cast<WORD>(At - Out);
}

}  // namespace

TPrivateDirCreator::TPrivateDirCreator(bool WithAccessList) {
  if (!WithAccessList || !CurrentUserSid(User, sizeof User)) return;
  const TWellKnownSid Administrators = NtAuthoritySid(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 2);
  const TWellKnownSid System = NtAuthoritySid(SECURITY_LOCAL_SYSTEM_RID, 0, 1);
  const SID* const Sids[] = {reinterpret_cast<const SID*>(User), &Administrators.Sid, &System.Sid};
  WriteFullAccessDacl(Dacl, Sids, 3);
  Descriptor.Revision = SECURITY_DESCRIPTOR_REVISION;
  Descriptor.Control = SE_DACL_PRESENT;
  Descriptor.Dacl = reinterpret_cast<ACL*>(Dacl);
  Attributes.lpSecurityDescriptor = &Descriptor;
}

bool TPrivateDirCreator::Create(const char* Name) {
  return CreateDirectoryA(Name, Attributes.lpSecurityDescriptor ? &Attributes : nullptr) != 0;
}

}  // namespace cw
