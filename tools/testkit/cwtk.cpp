// The test kit's command-line tool, run under Wine by the end-to-end tests.
//
//   cwtk run [--timeout SEC] [--cwd DIR] [--expect TEXT=BUTTON]... (--cmdline LINE | -- PROG ARGS...)
//     Starts the program and watches its dialog windows as a user would see them. Every dialog
//     is printed as a JSON line and answered by the next --expect: TEXT must occur in the box's
//     text ("*" matches any), BUTTON is OK, Cancel, Abort, Retry, Ignore, Yes, No or a caption.
//     A box that no expectation answers is printed as "unexpected", the program is ended and cwtk
//     exits with 3; a program still running after the timeout is ended and cwtk exits with 4.
//     Otherwise the last line gives the program's exit code and cwtk exits with 0.
//     --env NAME=VALUE sets an environment variable for the program.
//
//   cwtk mutex NAME SECONDS
//     Holds a named mutex for SECONDS (as a running application would), then exits.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "WindowWatch.h"

using namespace testkit;

namespace {

struct TExpectation {
  std::string Text;
  std::string Button;
};

void Emit(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Lower(std::string s) {
  CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

int StandardButtonId(const std::string& name) {
  static const struct { const char* Name; int Id; } ids[] = {
      {"ok", IDOK}, {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
      {"ignore", IDIGNORE}, {"yes", IDYES}, {"no", IDNO}};
  for (const auto& i : ids)
    if (Lower(name) == i.Name) return i.Id;
  return 0;
}

const TButton* FindButton(const TDialog& d, const std::string& want) {
  int id = StandardButtonId(want);
  for (const auto& b : d.Buttons)
    if ((id && b.Id == id) || Lower(b.Caption) == Lower(want)) return &b;
  return nullptr;
}

std::string QuoteArg(const std::string& a) {
  if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
  std::string q = "\"";
  for (char c : a) q += (c == '"') ? std::string("\\\"") : std::string(1, c);
  return q + "\"";
}

int Usage() {
  std::fputs("usage: cwtk run [--timeout SEC] [--cwd DIR] [--expect TEXT=BUTTON]... "
             "(--cmdline LINE | -- PROG ARGS...)\n", stderr);
  return 2;
}

int Run(int argc, char** argv) {
  double timeout = 60;
  std::string cwd, cmdline;
  std::vector<TExpectation> expect;
  int i = 2;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--timeout" && i + 1 < argc) timeout = std::atof(argv[++i]);
    else if (a == "--cwd" && i + 1 < argc) cwd = argv[++i];
    else if (a == "--cmdline" && i + 1 < argc) cmdline = argv[++i];
    else if (a == "--env" && i + 1 < argc) {
      std::string e = argv[++i];
      size_t eq = e.find('=');
      if (eq == std::string::npos) return Usage();
      SetEnvironmentVariableA(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str());
    }
    else if (a == "--expect" && i + 1 < argc) {
      std::string e = argv[++i];
      size_t eq = e.rfind('=');
      if (eq == std::string::npos) return Usage();
      expect.push_back({e.substr(0, eq), e.substr(eq + 1)});
    } else if (a == "--") { ++i; break; }
    else return Usage();
  }
  for (; i < argc; ++i) cmdline += (cmdline.empty() ? "" : " ") + QuoteArg(argv[i]);
  if (cmdline.empty()) return Usage();

  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::vector<char> buf(cmdline.begin(), cmdline.end());
  buf.push_back('\0');
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
    Emit("{\"event\":\"error\",\"text\":" + JsonString("CreateProcess failed: " + std::to_string(GetLastError())) + "}");
    return 5;
  }
  CloseHandle(pi.hThread);

  std::set<HWND> answered;
  size_t next = 0;
  DWORD start = GetTickCount();
  for (;;) {
    if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
    for (HWND h : FindProcessDialogs(pi.dwProcessId)) {
      if (answered.count(h)) continue;
      Sleep(100);  // let the box finish laying out its texts
      TDialog d = ReadDialog(h);
      const TButton* b = nullptr;
      if (next < expect.size() &&
          (expect[next].Text == "*" || d.Text.find(expect[next].Text) != std::string::npos))
        b = FindButton(d, expect[next].Button);
      if (!b) {
        Emit("{\"event\":\"unexpected\",\"box\":" + DialogJson(d) + "}");
        TerminateProcess(pi.hProcess, 255);
        return 3;
      }
      Emit("{\"event\":\"box\",\"box\":" + DialogJson(d) + ",\"clicked\":" + JsonString(b->Caption) + "}");
      answered.insert(h);
      ++next;
      ClickButton(d, *b);
    }
    if (GetTickCount() - start > static_cast<DWORD>(timeout * 1000)) {
      std::string boxes;
      for (HWND h : FindProcessDialogs(pi.dwProcessId))
        boxes += (boxes.empty() ? "" : ",") + DialogJson(ReadDialog(h));
      Emit("{\"event\":\"timeout\",\"open\":[" + boxes + "]}");
      TerminateProcess(pi.hProcess, 255);
      return 4;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  Emit("{\"event\":\"exit\",\"code\":" + std::to_string(code) + ",\"unused_expectations\":" +
       std::to_string(expect.size() - next) + "}");
  return 0;
}

}  // namespace

int HoldMutex(int argc, char** argv) {
  if (argc < 4) return Usage();
  HANDLE m = CreateMutexA(nullptr, TRUE, argv[2]);
  if (!m) return 5;
  Emit("{\"event\":\"holding\"}");
  Sleep(static_cast<DWORD>(std::atof(argv[3]) * 1000));
  CloseHandle(m);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "mutex") == 0) return HoldMutex(argc, argv);
  return Usage();
}
