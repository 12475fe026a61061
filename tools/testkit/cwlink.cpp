// Reads a shell link back through the shell's link object, for the end-to-end tests.
//
//   cwlink FILE
//     Prints one JSON object: target, arguments, workdir, icon, iconindex, showcmd, hotkey and
//     description. The show command is taken from the link file's header, because Wine's link
//     object does not read it back. Exits with 1 when the link cannot be loaded.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "WindowWatch.h"

using testkit::JsonString;

namespace {

int SavedShowCmd(const std::string& Filename) {
  unsigned char Header[0x40] = {};
  FILE* F = std::fopen(Filename.c_str(), "rb");
  if (!F) return -1;
  const size_t Read = std::fread(Header, 1, sizeof Header, F);
  std::fclose(F);
  return Read == sizeof Header ? Header[0x3C] | Header[0x3D] << 8 : -1;
}

int PrintLink(const std::string& Filename) {
  IShellLinkA* Link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&Link))))
    return 1;
  IPersistFile* File = nullptr;
  wchar_t Wide[MAX_PATH * 2];
  MultiByteToWideChar(CP_ACP, 0, Filename.c_str(), -1, Wide, MAX_PATH * 2);
  int Result = 1;
  if (SUCCEEDED(Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&File))) &&
      SUCCEEDED(File->Load(Wide, STGM_READ))) {
    char Target[MAX_PATH * 2] = "", Args[MAX_PATH * 2] = "", Dir[MAX_PATH * 2] = "", Icon[MAX_PATH * 2] = "",
         Description[MAX_PATH * 2] = "";
    int IconIndex = 0;
    WORD HotKey = 0;
    Link->GetPath(Target, sizeof Target, nullptr, SLGP_RAWPATH);
    Link->GetArguments(Args, sizeof Args);
    Link->GetWorkingDirectory(Dir, sizeof Dir);
    Link->GetIconLocation(Icon, sizeof Icon, &IconIndex);
    Link->GetDescription(Description, sizeof Description);
    Link->GetHotkey(&HotKey);
    std::printf("{\"target\":%s,\"arguments\":%s,\"workdir\":%s,\"icon\":%s,\"iconindex\":%d,\"showcmd\":%d,"
                "\"hotkey\":%u,\"description\":%s}\n",
                JsonString(Target).c_str(), JsonString(Args).c_str(), JsonString(Dir).c_str(),
                JsonString(Icon).c_str(), IconIndex, SavedShowCmd(Filename), HotKey,
                JsonString(Description).c_str());
    Result = 0;
  }
  if (File) File->Release();
  Link->Release();
  return Result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: cwlink FILE\n", stderr);
    return 2;
  }
  CoInitialize(nullptr);
  const int Result = PrintLink(argv[1]);
  CoUninitialize();
  return Result;
}
