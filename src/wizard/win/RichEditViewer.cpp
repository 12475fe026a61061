#include "wizard/win/RichEditViewer.h"

#include <richedit.h>
#include <shellapi.h>

#include <cstring>

namespace cw {

namespace {

struct TSharedLibrary {
  int References = 0;
  HMODULE Handle = nullptr;
  int Version = 0;  // 2: RichEdit20A, 1: RICHEDIT, 0: none could be loaded
};
TSharedLibrary Library;

// Only from the system directory: a DLL of the same name beside setup.exe or in the current
// directory must never be the one that gets loaded.
HMODULE LoadSystemLibrary(const char* FileName) {
  char dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::string path(dir, n);
  if (path.back() != '\\') path += '\\';
  return LoadLibraryA((path + FileName).c_str());
}

void AcquireLibrary() {
  if (Library.References == 0) {
    Library.Version = 2;
    Library.Handle = LoadSystemLibrary("riched20.dll");
    if (!Library.Handle) {
      Library.Version = 1;
      Library.Handle = LoadSystemLibrary("riched32.dll");
    }
    if (!Library.Handle) Library.Version = 0;
  }
  // The count rises even when nothing was loaded, so each acquire pairs with one release, and a
  // new load is tried only after the count has returned to zero.
  ++Library.References;
}

void ReleaseLibrary() {
  if (Library.References == 0) return;
  if (--Library.References == 0) {
    if (Library.Handle) FreeLibrary(Library.Handle);
    Library = {};
  }
}

struct TStreamSource {
  const std::string& Text;
  size_t Pos = 0;
};

DWORD CALLBACK StreamOut(DWORD_PTR Cookie, LPBYTE Buffer, LONG Wanted, LONG* Given) {
  auto& src = *reinterpret_cast<TStreamSource*>(Cookie);
  // The control calls again until it is given 0 bytes: a text of 10000 bytes asked for in blocks
  // of 4096 goes out as 4096, 4096, 1808 and 0.
  const size_t n = std::min(static_cast<size_t>(Wanted), src.Text.size() - src.Pos);
  std::memcpy(Buffer, src.Text.data() + src.Pos, n);
  src.Pos += n;
  *Given = static_cast<LONG>(n);
  return 0;
}

bool StreamIn(HWND Window, const std::string& Text, UINT Format) {
  TStreamSource src{Text};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
  stream.pfnCallback = StreamOut;
  SendMessageA(Window, EM_STREAMIN, Format, reinterpret_cast<LPARAM>(&stream));
  return stream.dwError == 0;
}

}  // namespace

int RichEditLibraryReferences() { return Library.References; }

TRichEditViewer::TRichEditViewer(TWinContainer* Parent, const TRichEditArgs& Args)
    : Style(ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_TABSTOP | (Args.VerticalScrollBar ? WS_VSCROLL : 0)) {
  if (Args.UseRichEdit) {
    AcquireLibrary();
    HoldsLibrary = true;
  }
  CreateWindowHandle(Parent, Args, WindowClass(), Style, WS_EX_CLIENTEDGE);
  SetColor(clWindow);
  DetectLinks();
}

TRichEditViewer::~TRichEditViewer() {
  if (HoldsLibrary) ReleaseLibrary();
}

const char* TRichEditViewer::WindowClass() const {
  if (!HoldsLibrary || Library.Version == 0) return "EDIT";
  return Library.Version == 2 ? "RichEdit20A" : "RICHEDIT";
}

void TRichEditViewer::DetectLinks() {
  if (!HoldsLibrary || Library.Version != 2) return;
  const LRESULT mask = SendMessageA(Handle(), EM_GETEVENTMASK, 0, 0);
  SendMessageA(Handle(), EM_SETEVENTMASK, 0, mask | ENM_LINK);
  SendMessageA(Handle(), EM_AUTOURLDETECT, 1, 0);
}

void TRichEditViewer::SetUseRichEdit(bool UseRichEdit) {
  if (UseRichEdit == HoldsLibrary) return;
  if (UseRichEdit) AcquireLibrary();
  HoldsLibrary = UseRichEdit;
  RecreateWindowHandle(WindowClass(), Style, WS_EX_CLIENTEDGE);
  if (!UseRichEdit) ReleaseLibrary();
  DetectLinks();
}

void TRichEditViewer::SetRichText(const std::string& S) {
  // HoldsLibrary is also true after a failed load, where the window is a plain EDIT; hence the
  // second test.
  if (!HoldsLibrary || Library.Version == 0) {
    SetText(S);
    return;
  }
  // The control's text limit applies to streamed RTF too, so it is raised before the text goes in.
  SendMessageA(Handle(), EM_EXLIMITTEXT, 0, 2147483646);
  if (!StreamIn(Handle(), S, SF_RTF)) StreamIn(Handle(), S, SF_TEXT);
}

bool TRichEditViewer::OnNotify(NMHDR& Header, LRESULT& Result) {
  if (Header.code != EN_LINK) return false;
  const auto& link = reinterpret_cast<const ENLINK&>(Header);
  if (link.msg != WM_LBUTTONDOWN) return false;
  CHARRANGE range = link.chrg;
  LONG length = range.cpMax - range.cpMin;
  // A range of 0 to -1 stands for the whole text, so the length has to be asked for.
  if (range.cpMin == 0 && range.cpMax == -1)
    length = static_cast<LONG>(SendMessageA(Handle(), WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return false;
  // The extra byte is for the terminating null the control writes; the resize below cuts the
  // string to what was copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  TEXTRANGEA tr{};
  tr.chrg = {range.cpMin, range.cpMin + length};
  tr.lpstrText = text.data();
  text.resize(static_cast<size_t>(SendMessageA(Handle(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr))));
  if (!text.empty()) ShellExecuteA(Handle(), "open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  Result = 1;
  return true;
}

}  // namespace cw
