#include "cwbuild/Reference.h"

#include <algorithm>
#include <map>

#include "common/ConstantExpansion.h"
#include "cwbuild/DefaultMessages.h"
#include "cwbuild/Description.h"
#include "cwbuild/DescriptionChecks.h"
#include "cwbuild/FlagMeanings.h"
#include "cwbuild/RecordFields.h"
#include "script/ScriptConstants.h"
#include "script/ScriptDeclarations.h"
#include "script/ScriptEventTable.h"
#include "setupdata/Messages.h"
#include "startup/CmdLine.h"

namespace cw {

namespace {

// What each top-level key of a description holds.
const std::map<std::string, const char*>& TopLevelMeanings() {
  static const std::map<std::string, const char*> meanings = {
      {"$schema", "the JSON Schema an editor checks and completes the description with (docs/description.schema.json); cwbuild ignores it"},
      {"CodePage", "the code page of the texts: 65001 (UTF-8, the default) or an ANSI code page they are converted into, for systems without UTF-8 support (setup converts them back into UTF-8 where the system's programs speak it)"},
      {"Setup", "the setup as a whole (required)"},
      {"WindowFonts", "the fonts of the wizard and the background window"},
      {"Messages", "message texts that replace the built-in English ones, by name"},
      {"MessagesFile", "a JSON file of message texts, read before Messages"},
      {"Languages", "the languages the setup speaks, the first the default (see Languages below); without it, one language of the English texts and Messages"},
      {"CustomMessages", "texts of the author's own, used as {cm:Name} in the fields that expand constants and in the descriptions of types, components, tasks and run entries, and as CustomMessage(Name) in the script: name -> text for every language, or name -> {language name: text}; %1..%9 take {cm:Name,Arg1,...}'s arguments"},
      {"WizardImage", "the wizard's large picture, a .bmp file (default: a built-in picture)"},
      {"WizardSmallImage", "the wizard's small picture, a .bmp file (default: a built-in picture)"},
      {"Output", "where and how the setup is written; the command line overrides it"},
      {"Types", "setup types"},
      {"Components", "components the user may choose"},
      {"Tasks", "tasks the user may choose"},
      {"Dirs", "folders to create"},
      {"Files", "files to install"},
      {"Shortcuts", "shortcuts to create"},
      {"Ini", "INI entries to write"},
      {"Registry", "registry keys and values to write"},
      {"InstallDelete", "files and folders to delete before installing"},
      {"UninstallDelete", "files and folders to delete when uninstalling"},
      {"Run", "programs to run after installing"},
      {"UninstallRun", "programs to run when uninstalling"},
  };
  return meanings;
}

// The fields cwbuild reads itself beside the records' own, and the fields of Output: the type as
// the reference writes it, its meaning, and its JSON Schema.
const TExtraField ExtraFieldTable[] = {
    {"Setup", "Password", "string", "the password the user must type (or give with /PASSWORD=); stored only as a salted, slow hash (PBKDF2-HMAC-SHA256 in the settings PasswordHash, PasswordSalt and PasswordIterations), sets hfPassword",
     R"({"type": "string"})"},
    {"Setup", "LicenseDocFile", "file name", "read LicenseDoc from this file", R"({"type": "string", "minLength": 1})"},
    {"Setup", "PreInstallDocFile", "file name", "read PreInstallDoc from this file", R"({"type": "string", "minLength": 1})"},
    {"Setup", "PostInstallDocFile", "file name", "read PostInstallDoc from this file", R"({"type": "string", "minLength": 1})"},
    {"Setup", "ScriptFile", "file name", "read ScriptText (the Pascal script) from this file",
     R"({"type": "string", "minLength": 1})"},
    {"Setup", "Compression", "\"zstd\" or \"zlib\"",
     "how the files are compressed (default \"zstd\"): \"zstd\" puts the files of each run of entries with the "
     "same components and tasks into one solid block (smallest setup, fastest install); \"zlib\" compresses each "
     "file on its own, in the format older setup programs read",
     R"({"enum": ["zstd", "zlib"]})"},
    {"Setup", "Unattended", "boolean",
     "a setup made only for deployment (default false): every run is unattended, as with /UNATTENDED, so no box "
     "or dialog waits and each question takes its documented answer (see setup.exe's unattended answers)",
     R"({"type": "boolean"})"},
    {"Setup", "Architecture", "\"x86\" or \"x64\"",
     "the programs the setup installs (default \"x86\"): \"x64\" installs in 64-bit mode, where {pf}, {cf} and {sys} "
     "are the native 64-bit folders, registry entries and the uninstall key go to the registry's 64-bit view and "
     "files, registrations and programs to run see the native file system; such a setup refuses to start on "
     "32-bit Windows (exit code 1). \"x86\" installs as a 32-bit program, also on 64-bit Windows",
     R"({"enum": ["x86", "x64"]})"},
    {"Setup", "InstallScope", "\"machine\" or \"user\"",
     "for whom the setup installs. \"machine\": for every user of the computer, with administrator rights (the "
     "single file asks Windows for elevation when it starts, setup.exe shipped as files asks at its start; declined, "
     "setup says that administrators only may install and ends with exit code 1): common folders, the uninstall key "
     "under HKLM, and the uninstaller asks for elevation too. \"user\": for the user who runs it, never asking for "
     "elevation: DefaultInstallDir defaults to {userpf}\\ProductName, common-folder constants give the user's own "
     "folders, the uninstall key goes under HKCU and HKCR registry entries under HKCU\\Software\\Classes; cwbuild "
     "refuses what needs the machine: folders of the whole machine where something is written or deleted ({pf}, "
     "{pf32}, {pf64}, {cf}..., {sys}, {sys32}, {sys64}, {win}, {dao}, {fonts}, the common* folders), HKLM, HKU and "
     "HKCC entries, ffRegisterServer, ffRegisterTypeLib, ffShared, ffRestartReplace, FontTitle and hfAdminRequired. "
     "Left out, the administrator test decides as in older setups: an administrator installs for the machine, "
     "anyone else for the user, and hfAdminRequired asks for elevation",
     R"({"enum": ["machine", "user"]})"},
    {"Setup", "ShowLanguageDialog", "\"yes\", \"no\" or \"auto\"",
     "whether a setup of several languages asks the user for one at its start (a small dialog preselecting the "
     "language chosen by itself; never in the silent modes or with /LANG=): \"yes\" always, \"no\" never, \"auto\" "
     "(the default) only when none of its languages is the user's interface language or its primary language",
     R"({"enum": ["yes", "no", "auto"]})"},
    {"Languages", "Name", "string",
     "the language's name, as /LANG= and ActiveLanguage give it (letters, digits, - and _; required). A name alone takes "
     "the translation cwbuild ships: en (English), de (German), fr (French), es (Spanish), it (Italian), pt-BR (Brazilian Portuguese), pl (Polish), ru (Russian), zh-CN (Simplified Chinese), ja (Japanese)",
     R"({"type": "string", "pattern": "^[A-Za-z0-9_-]+$"})"},
    {"Languages", "DisplayName", "string", "the language's name in the language dialog (default: the shipped one, else Name)",
     R"({"type": "string", "minLength": 1})"},
    {"Languages", "LanguageID", "integer",
     "the Windows language identifier (LANGID) of the users who get this language by themselves (default: the usual one "
     "for Name, e.g. 1031 for de; 0 for an unknown name, which only /LANG= or the dialog choose)",
     R"({"type": "integer", "minimum": 0, "maximum": 65535})"},
    {"Languages", "Messages", "object", "message texts of this language, by name, over the shipped translation (a "
     "language cwbuild ships no translation of needs these or MessagesFile; a message left out is shown in English, with "
     "a warning)", R"({"type": "object", "additionalProperties": {"type": "string"}})"},
    {"Languages", "MessagesFile", "file name", "a JSON file of this language's message texts, read before its Messages",
     R"({"type": "string", "minLength": 1})"},
    {"Languages", "CustomMessages", "object", "this language's own custom messages, over the top-level CustomMessages",
     R"({"type": "object", "additionalProperties": {"type": "string"}})"},
    {"Languages", "LicenseDoc", "string", "the license text shown in this language (default: Setup.LicenseDoc)", R"({"type": "string"})"},
    {"Languages", "LicenseDocFile", "file name", "read LicenseDoc from this file", R"({"type": "string", "minLength": 1})"},
    {"Languages", "PreInstallDoc", "string", "the information shown before installing, in this language (default: Setup.PreInstallDoc)",
     R"({"type": "string"})"},
    {"Languages", "PreInstallDocFile", "file name", "read PreInstallDoc from this file", R"({"type": "string", "minLength": 1})"},
    {"Languages", "PostInstallDoc", "string", "the information shown after installing, in this language (default: Setup.PostInstallDoc)",
     R"({"type": "string"})"},
    {"Languages", "PostInstallDocFile", "file name", "read PostInstallDoc from this file", R"({"type": "string", "minLength": 1})"},
    {"Files", "Source", "file name",
     "the file on the build machine (required unless External); * or ? in its last part adds every file it finds (see DestDir)",
     R"({"type": "string", "minLength": 1})"},
    {"Files", "External", "true or false", "the file is not in the setup; SourceName names it on the user's machine",
     R"({"type": "boolean"})"},
    {"Files", "FileTime", "\"YYYY-MM-DD HH:MM:SS\" or a number",
     "the time stamp the installed file gets (default: the source's)",
     R"({"anyOf": [{"type": "string", "pattern": "^[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9]{2}:[0-9]{2}:[0-9]{2}$"},
                   {"type": "integer", "minimum": 0}]})"},
    {"Files", "DestDir", "string",
     "with * or ? in the last part of Source: the folder every file found goes to (constants expanded); required then",
     R"({"type": "string", "minLength": 1})"},
    {"Files", "Recurse", "true or false", "a wildcard Source searches the subfolders too, keeping their relative paths",
     R"({"type": "boolean"})"},
    {"Files", "CreateAllSubdirs", "true or false", "with Recurse: folders that receive no file are created too (empty)",
     R"({"type": "boolean"})"},
    {"Files", "Excludes", "array of patterns",
     "files and folders a wildcard leaves out: \"*.pdb\" by name anywhere, \"tests\\*\" by path below the Source folder",
     R"({"type": "array", "items": {"type": "string", "minLength": 1}})"},
    {"Files", "SkipIfNoMatch", "true or false", "a wildcard that finds no file is a warning instead of an error",
     R"({"type": "boolean"})"},
    {"Files", "32bit", "true or false",
     "the 32-bit registry view and file system, where the file goes (its folder, its registration as a server, its shared-file counter): in an x64 setup, the entry of a 32-bit program; in an x86 setup it is the default",
     R"({"type": "boolean"})"},
    {"Files", "64bit", "true or false",
     "the native 64-bit registry view and file system, where the file goes (its folder, its registration as a server, its shared-file counter): in an x86 setup on 64-bit Windows (it needs a Check, as 32-bit Windows has neither); in an x64 setup it is the default",
     R"({"type": "boolean"})"},
    {"Shortcuts", "32bit", "true or false",
     "the 32-bit registry view and file system, where the shortcut's target is looked up: in an x64 setup, the entry of a 32-bit program; in an x86 setup it is the default",
     R"({"type": "boolean"})"},
    {"Shortcuts", "64bit", "true or false",
     "the native 64-bit registry view and file system, where the shortcut's target is looked up: in an x86 setup on 64-bit Windows (it needs a Check, as 32-bit Windows has neither); in an x64 setup it is the default",
     R"({"type": "boolean"})"},
    {"Ini", "32bit", "true or false",
     "the 32-bit file system, where the INI file is written (one under {sys} is then in SysWOW64): in an x64 setup, the entry of a 32-bit program; in an x86 setup it is the default",
     R"({"type": "boolean"})"},
    {"Ini", "64bit", "true or false",
     "the native 64-bit file system, where the INI file is written: in an x86 setup on 64-bit Windows (it needs a Check, as 32-bit Windows has none); in an x64 setup it is the default",
     R"({"type": "boolean"})"},
    {"Registry", "32bit", "true or false",
     "the 32-bit registry view and file system, where the key and value are written: in an x64 setup, the entry of a 32-bit program; in an x86 setup it is the default",
     R"({"type": "boolean"})"},
    {"Registry", "64bit", "true or false",
     "the native 64-bit registry view and file system, where the key and value are written: in an x86 setup on 64-bit Windows (it needs a Check, as 32-bit Windows has neither); in an x64 setup it is the default",
     R"({"type": "boolean"})"},
    {"Run", "32bit", "true or false",
     "the 32-bit registry view and file system, where the program is looked for and started: in an x64 setup, the entry of a 32-bit program; in an x86 setup it is the default",
     R"({"type": "boolean"})"},
    {"Run", "64bit", "true or false",
     "the native 64-bit registry view and file system, where the program is looked for and started: in an x86 setup on 64-bit Windows (it needs a Check, as 32-bit Windows has neither); in an x64 setup it is the default",
     R"({"type": "boolean"})"},
    {"UninstallRun", "32bit", "true or false",
     "the 32-bit registry view and file system, where the program is looked for and started: in an x64 setup, the entry of a 32-bit program; in an x86 setup it is the default",
     R"({"type": "boolean"})"},
    {"UninstallRun", "64bit", "true or false",
     "the native 64-bit registry view and file system, where the program is looked for and started: in an x86 setup on 64-bit Windows (it needs a Check, as 32-bit Windows has neither); in an x64 setup it is the default",
     R"({"type": "boolean"})"},
    {"Registry", "ValueData", "string, number, hex bytes or array of strings",
     "the data, in the form the value type needs (a dword needs it)",
     R"({"anyOf": [{"type": "string"}, {"type": "integer"}, {"type": "array", "items": {"type": ["string", "integer"]}}]})"},
    {"Output", "Dir", "folder name", "the folder to write into (-o)", R"({"type": "string"})"},
    {"Output", "SliceSize", "integer", "the largest size of one slice file in bytes (--slice-size)",
     R"({"type": "integer", "minimum": 17, "maximum": 2147483647})"},
    {"Output", "DiskLayout", "true or false", "slice n goes into DISKn/ (--disks)", R"({"type": "boolean"})"},
    {"Output", "Loader", "true or false", "write one combined file for the loader (--loader)", R"({"type": "boolean"})"},
    {"Output", "LoaderPrefix", "file name", "copied to the start of the combined file (--loader-prefix)",
     R"({"type": "string", "minLength": 1})"},
    {"Output", "LoaderFile", "file name", "the combined file's name (--loader-file)",
     R"({"type": "string", "pattern": "^[^/\\\\]+$"})"},
    {"Output", "SingleFile", "file name", "write one program that carries everything (--single-file)",
     R"({"type": "string", "pattern": "^[^/\\\\]+$"})"},
    {"Output", "SetupIconFile", "file name", "an .ico file: the single program's icon", R"({"type": "string", "minLength": 1})"},
    {"Output", "SignCommand", "command line",
     "signs one file in place, run with the file's path as its last argument on every program the setup carries "
     "and on the single file (--sign)",
     R"({"type": "string", "pattern": "[^ \\t]"})"},
};

// setup.exe's exit codes.
const char* const ExitCodes[][2] = {
    {"0", "setup completed (also when a restart was postponed)"},
    {"1", "setup could not start (an error box was shown), also when /COMPONENTS=, /TASKS= or /TYPE= names "
          "something the setup does not have"},
    {"2", "cancelled, or stopped by the script, before installing"},
    {"3", "the installation failed and was rolled back (also Abort after an error box)"},
    {"4", "cancelled during the installation (also Cancel at the disk prompt), which was rolled back"},
    {"5", "installed, but a later step failed (a program to run afterwards that cannot be started, for example)"},
    {"6", "a password setup ran without its password page (/SILENT, /VERYSILENT) with a wrong or no /PASSWORD=; "
          "nothing was installed"},
    {"7", "silent or very silent: another setup or the uninstaller of the same application was still running "
          "after 30 seconds of waiting; nothing was changed"},
};

// What each question gets in an unattended run (/UNATTENDED or Setup.Unattended): box, answer, why.
const char* const UnattendedAnswers[][3] = {
    {"an error box with OK (start-up, damaged or missing data, a script error, a program to run that cannot start, "
     "the failed installation's last box)",
     "OK; the run ends with its exit code (1, 3 or 5)", "it reports, it asks nothing"},
    {"a file in use (Abort/Retry/Ignore)",
     "replaced at the next restart when the entry has ffRestartReplace; else tried again for 5 s, then Abort: "
     "exit code 3, everything rolled back",
     "never half a program"},
    {"an existing read-only file", "replaced when the entry has ffOverwriteReadOnly; else Abort: 3, rolled back",
     "no guessing over the user's files"},
    {"an existing newer file", "Yes: the existing file is kept", "the safe default"},
    {"ffConfirmOverwrite", "No: the existing file is kept", "no guessing"},
    {"a registry or INI write, a folder or the uninstaller that cannot be written",
     "Abort (Cancel): 3, rolled back", "incomplete otherwise"},
    {"the disk prompt (a slice found nowhere)",
     "not shown: the missing slice is an error, tried again for 5 s, then Abort: 3, rolled back",
     "nobody can insert a disk"},
    {"the application is running (setup's and the uninstaller's mutexes)",
     "looked at again every half second for 20 s, then Cancel: 2", "it must not run alongside"},
    {"another setup or uninstaller of the same application runs (the run mutex)",
     "waited for up to 30 s, then the run ends: exit code 7 (setup) or 4 (uninstaller), nothing changed",
     "never two runs of one application"},
    {"the restart question (/SILENT)",
     "No: no restart, exit code 0 (/VERYSILENT restarts without asking unless /NORESTART is given)",
     "the deployment tool schedules restarts"},
    {"the wizard's questions (disk space, no uninstall, the folder exists or is missing) and the password page",
     "not asked: an unattended run is at least silent and shows no wizard page; the password comes from /PASSWORD= "
     "(else exit code 6)",
     "no guessing"},
    {"the uninstaller's confirmation and closing message, a shared file nothing uses any more",
     "not asked; the shared file is kept", "as in the silent modes"},
    {"the script's MsgBox", "its default button", "the author chose it"},
};

// One run per application, runs that are killed, and the uninstaller's switches and exit codes.
const char* const RunsAndUninstallerText =
    "\n### One run at a time, and runs that are killed\n\n"
    "Only one setup or uninstaller of an application runs at a time: each takes a mutex named after a\n"
    "hash of the `ProductIdent` (`Global\\CobaltwiseSetupRun-` and 16 hexadecimal digits) before it\n"
    "changes anything and holds it until it ends. A silent or very silent run that finds it taken waits\n"
    "up to 30 seconds for the other run, then ends with exit code 7 (setup) or 4 (uninstaller); with\n"
    "windows it says that setup is running and offers OK (wait for it) and Cancel (exit code 2).\n\n"
    "An installation writes its uninstall data as it goes, places the uninstaller and writes the\n"
    "uninstall key before its other files, and marks the data complete only at its end; the uninstaller\n"
    "removes the uninstall key after everything else. A run ended at any moment (killed, or the machine\n"
    "going down) therefore stays listed with an uninstaller that removes everything it did, and the next\n"
    "setup of the application continues its uninstall data (whatever `LogAppendMode` says), so that its\n"
    "uninstaller removes both. A setup's own temporary folder (`cw-?????.tmp` in the user's temporary\n"
    "folder) left by a killed run is deleted by the next setup or uninstaller. What a killed run\n"
    "replaced (an earlier file, an earlier registry value) is not put back: the backups of the\n"
    "rollback live only as long as the run.\n\n"
    "### The uninstaller (uninsNNN.exe)\n\n"
    "| switch | effect |\n|---|---|\n"
    "| `/SILENT` | no confirmation and no closing message; the progress window is shown |\n"
    "| `/VERYSILENT` | no window at all; error messages are still shown |\n"
    "| `/UNATTENDED` | no box waits (as /SILENT at least): errors go to the trace and the exit code |\n"
    "| `/LOG=...` | write a trace into this file: every record undone, every error, with times |\n\n"
    "| code | meaning |\n|---|---|\n"
    "| 0 | everything was removed (files in use go at the next restart) |\n"
    "| 1 | nothing was removed: the data file is missing, damaged or newer, the messages are missing or damaged, "
    "or only an administrator may remove the installation |\n"
    "| 2 | nothing was removed: No to the confirmation, or Cancel while the application or its setup was running |\n"
    "| 3 | the installation was removed, but some parts could not be |\n"
    "| 4 | silent or very silent: another setup or uninstaller of the application was still running after 30 "
    "seconds of waiting; nothing was removed |\n";

// Markdown table cells: no line breaks, no bare vertical bars.
std::string Cell(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += "\\|";
    else if (c == '\r') continue;
    else if (c == '\n') out += "<br>";
    else out += c;
  }
  return out;
}

std::string Code(const std::string& s) { return "`" + s + "`"; }

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

std::string FieldNotes(const TDescriptionRecord& R, const std::string& Field) {
  std::string notes;
  auto add = [&](const std::string& n) { notes += (notes.empty() ? "" : "; ") + n; };
  if (Contains(R.Rules.Required, Field)) add("required");
  for (const TExpandedField& x : ExpandedFields())
    if (R.Key == std::string(x.List) && Field == x.Field) add("constants expanded");
  if (Field == "Check") add("name of a script function: Boolean, no parameters");
  const std::string note = FieldNote(R.Key, Field);
  if (!note.empty()) add(note);
  return notes;
}

namespace {

// Defaults that are another field's value or depend on the description.
const std::map<std::string, const char*> DerivedDefaults = {
    {"Setup.ProductTitle", "ProductName"},
    {"Setup.ProductIdent", "ProductName"},
    {"Setup.DefaultMenuFolder", "ProductName"},
    {"Setup.DBCSLeadBytes", "the code page's lead bytes"},
    {"Files.SourceName", "Source"},
};

template <typename T>
T EntryDefaults() {
  T entry;
  entry.MinVersion = DefaultMinVersion;
  return entry;
}

// The value Field of record R has when the description leaves it out, as the reference writes it.
std::string DefaultValueText(const TDescriptionRecord& R, const std::string& Field) {
  const std::string key = R.Key;
  auto of = [&](const auto& Defaults) { return FieldValueText(*R.Layout, Field, &Defaults); };
  if (key == "Setup") return of(DefaultInstallHeader());
  if (key == "WindowFonts") return of(DefaultWindowFonts());
  if (key == "Types") return of(EntryDefaults<TTypeItem>());
  if (key == "Components") return of(EntryDefaults<TComponentItem>());
  if (key == "Tasks") return of(EntryDefaults<TTaskItem>());
  if (key == "Dirs") return of(EntryDefaults<TDirItem>());
  if (key == "Files") return of(EntryDefaults<TFileItem>());
  if (key == "Shortcuts") return of(EntryDefaults<TShortcutItem>());
  if (key == "Ini") return of(EntryDefaults<TIniItem>());
  if (key == "Registry") return of(EntryDefaults<TRegistryItem>());
  if (key == "InstallDelete" || key == "UninstallDelete") return of(EntryDefaults<TDeleteItem>());
  if (key == "Run" || key == "UninstallRun") return of(EntryDefaults<TRunItem>());
  return "";
}

}  // namespace

std::string FieldDefault(const TDescriptionRecord& R, const std::string& Field) {
  auto derived = DerivedDefaults.find(std::string(R.Key) + "." + Field);
  return derived != DerivedDefaults.end() ? derived->second : DefaultValueText(R, Field);
}

bool IsDerivedDefault(const TDescriptionRecord& R, const std::string& Field) {
  return DerivedDefaults.count(std::string(R.Key) + "." + Field) != 0;
}

namespace {

void FieldTable(std::string& Out, const TDescriptionRecord& R) {
  Out += "| field | type | default | notes |\n|---|---|---|---|\n";
  std::vector<std::string> computed;
  for (const std::string& field : RecordFieldNames(*R.Layout, R.Rules)) {
    if (Contains(R.Rules.Extra, field)) continue;
    const std::string value = FieldDefault(R, field);
    Out += "| " + Code(field) + " | " + Cell(FieldTypeText(*R.Layout, field)) + " | " + Cell(value) + " | " +
           Cell(FieldNotes(R, field)) + " |\n";
  }
  for (const TExtraField& x : ExtraFields())
    if (R.Key == std::string(x.Record))
      Out += "| " + Code(x.Field) + " | " + Cell(x.Type) + " | | " + Cell(x.Meaning) + " |\n";
  if (!R.Rules.Computed.empty()) {
    Out += "\nSet by cwbuild (leave them out):";
    for (size_t i = 0; i < R.Rules.Computed.size(); ++i) Out += std::string(i ? ", " : " ") + Code(R.Rules.Computed[i]);
    Out += ".\n";
  }
}

void FlagTable(std::string& Out, const TRecordLayout& Layout) {
  for (const TFixedField& f : Layout.Fixed) {
    if (f.Kind != TFieldKind::Flags) continue;
    Out += "\n" + Code(f.Name) + " flags:\n\n| flag | meaning |\n|---|---|\n";
    for (uint32_t b = 0; b < f.FlagCount; ++b)
      if (f.FlagNames[b]) Out += "| " + Code(f.FlagNames[b]) + " | " + Cell(FlagMeaning(f.FlagNames[b])) + " |\n";
  }
}


void RecordSection(std::string& Out, const TDescriptionRecord& R) {
  Out += "\n### " + std::string(R.Key) + (R.List ? " (array of " : " (") + R.Layout->Name + ")\n\n";
  FieldTable(Out, R);
  FlagTable(Out, *R.Layout);
}

void DescriptionSection(std::string& Out) {
  Out += "## The description\n\nA JSON object; unknown keys are errors. Its keys:\n\n| key | holds |\n|---|---|\n";
  for (const std::string& key : DescriptionTopLevelKeys()) {
    Out += "| " + Code(key) + " | " + Cell(TopLevelMeaning(key)) + " |\n";
  }
  Out += "\nA default that names another field is that field's value.\n";
  Out += "\n### Output\n\n| field | type | meaning |\n|---|---|---|\n";
  for (const TExtraField& f : ExtraFields())
    if (f.Record == std::string("Output")) Out += "| " + Code(f.Field) + " | " + f.Type + " | " + Cell(f.Meaning) + " |\n";
  Out += "\n### Languages\n\nEach item of `Languages` is one language: at its start setup takes the one /LANG= names "
         "(an unknown name ends it with exit code 1), else the one whose LanguageID is the user's interface language, "
         "else one of its primary language, else the first; `Setup.ShowLanguageDialog` lets the user choose. Every "
         "text of the run is then in that language, and so is the uninstaller.\n\n| field | type | meaning |\n|---|---|---|\n";
  for (const TExtraField& f : ExtraFields())
    if (f.Record == std::string("Languages")) Out += "| " + Code(f.Field) + " | " + f.Type + " | " + Cell(f.Meaning) + " |\n";
  for (const TDescriptionRecord& r : DescriptionRecords()) RecordSection(Out, r);
}

void ConstantSection(std::string& Out) {
  Out += "\n## Constants\n\nWritten in braces in the fields marked \"constants expanded\", e.g. "
         "`{app}\\Readme.txt`. Names are case-sensitive; `{{` is a literal brace. In the arguments of "
         "`reg:`, `ini:`, `param:` and `code:` a `%` and two hex digits stand for one character "
         "(`%7c` = `|`, `%2c` = `,`, `%25` = `%`). Registry data also knows `{olddata}` (the value's "
         "present data) and, for multisz, `{break}` (a separator).\n\n| constant | value |\n|---|---|\n";
  for (const TConstantInfo& c : KnownConstants()) Out += "| `{" + c.Name + "}` | " + Cell(c.Meaning) + " |\n";
}

void SetupProgramSection(std::string& Out) {
  Out += "\n## setup.exe\n\n### Switches\n\nNames compare without regard to case; a switch given twice "
         "takes its last value; a switch ending in `=` takes the rest of the parameter as its value "
         "(quote it when it has spaces: `/DIR=\"C:\\My Tool\"`).\n\n| switch | effect |\n|---|---|\n";
  for (const TCmdSwitch& s : CmdSwitches())
    Out += "| " + Code(std::string(s.Name) + (std::string(s.Name).back() == '=' ? "..." : "")) + " | " +
           Cell(s.Meaning) + " |\n";
  Out += "\n### Exit codes\n\n| code | meaning |\n|---|---|\n";
  for (const auto& e : ExitCodes) Out += "| " + std::string(e[0]) + " | " + Cell(e[1]) + " |\n";
  Out += "\n### Unattended answers\n\nWith `/UNATTENDED` (setup and uninstaller) or `Setup.Unattended` no box or "
         "dialog waits: each question takes the answer below, chosen so that the run fails cleanly rather than "
         "guesses, and each box goes to the `/LOG` trace with its answer.\n\n| box | unattended answer | why |\n"
         "|---|---|---|\n";
  for (const auto& a : UnattendedAnswers) Out += "| " + Cell(a[0]) + " | " + Cell(a[1]) + " | " + Cell(a[2]) + " |\n";
  Out += RunsAndUninstallerText;
}

// What a family of support functions does beyond what its declarations say.
const std::map<std::string, const char*> FamilyNotes = {
    {"Messages",
     "`ActiveLanguage` is the name of the run's language (`de`, `fr` ...; `default` in a setup without\n"
     "`Languages`); `CustomMessage` its text of a custom message (an unknown name is a script error).\n"},
    {"Windows functions",
     "`LoadDLL` with a name without a path (`'helper.dll'`, or `'helper'` for `helper.dll`) first\n"
     "looks in the run's temporary directory `{tmp}`, where `ExtractTemporaryFiles` puts the\n"
     "installation's own files: extract the DLL, then load it by its name. A name that is not there\n"
     "goes to the system's search, which setup limits to the Windows system directory wherever Windows\n"
     "can (Windows 7 with its 2011 loader update and later; elsewhere the current directory is left\n"
     "out), so that a DLL of the same name that someone put beside setup.exe or into the current\n"
     "directory is not the one loaded. A name with a path (`ChangeDirConst('{tmp}\\helper.dll')`) is\n"
     "loaded from there; the DLLs it needs in turn go through the same limited search. On failure the\n"
     "result is 0 and ErrorCode the Windows error code (126: not found).\n"},
};

void ScriptSection(std::string& Out) {
  Out += "\n## The script\n\nPascal, in `Setup.ScriptText` or `Setup.ScriptFile`. cwbuild compiles it and "
         "checks every `Check` and `{code:...}` against it.\n\n### Events\n\n| declaration | called |\n|---|---|\n";
  for (const TScriptEventInfo& e : ScriptEventTable()) Out += "| " + Code(e.Declaration) + " | " + Cell(e.Use) + " |\n";
  Out += "| `function <Check name>: Boolean;` | for an entry whose `Check` names it; False leaves the entry out |\n";
  Out += "| `function <name>(Default: String): String;` | for each `{code:<name>\\|Param}`; Default holds Param |\n";
  Out += "\n### Constants\n\n";
  const auto& constants = ScriptConstants();
  for (size_t i = 0; i < constants.size(); ++i)
    Out += std::string(i ? ", " : "") + Code(std::string(constants[i].Name) + " = " + std::to_string(constants[i].Value));
  Out += "\n\n### Strings\n\n"
         "A `String` holds Unicode text in UTF-8 and counts in characters: `Length`, the index and count of `Copy`, "
         "`Delete`, `Insert` and `SetLength`, the result of `Pos`, `S[I]`, and the width and precision of `Format1` "
         "to `Format4` name characters, whatever their number of bytes (a Cyrillic letter takes two, a CJK one "
         "three, an emoji four). A `Char` is one character, its `Ord` the Unicode code (up to $10FFFF; `Chr` and "
         "`#` take such a code, so `#1071` is 'Я' and `#$E9` is 'é', not a byte). `SetLength` fills with #0; "
         "`UpperCase` and `LowerCase` change only the letters A to Z. Texts whose bytes are not UTF-8 (read from a "
         "binary file or registry value) count each such byte as one character of its own value. "
         "`CastStringToInteger` and `CastIntegerToString` pass the bytes of a text, and `StringChange` replaces "
         "bytes, which in UTF-8 text is the same as replacing characters.";
  Out += "\n\n### Support functions\n\nBesides the standard routines (Length, Copy, Pos, IntToStr, ...):\n";
  for (const auto& family : ScriptFamilyDeclarations()) {
    const std::string heading = std::string(1, static_cast<char>(std::toupper(family.Name[0]))) + (family.Name + 1);
    Out += "\n#### " + heading + "\n\n";
    for (const char* d : family.Declarations) Out += "    " + std::string(d) + "\n";
    auto note = FamilyNotes.find(heading);
    if (note != FamilyNotes.end()) Out += std::string("\n") + note->second;
  }
}

void MessageSection(std::string& Out) {
  Out += "\n## Messages\n\nEvery message a setup shows, with its built-in text; `Messages` and `MessagesFile` "
         "replace them by name. `%1`, `%2` ... are filled in; `%n` is a line break.\n\n| name | text |\n|---|---|\n";
  const auto& texts = DefaultMessageTexts();
  for (int i = 0; i < SetupMessageCount; ++i)
    Out += "| " + Code(SetupMessageNames[i]) + " | " + Cell(i < static_cast<int>(texts.size()) ? texts[i] : "") + " |\n";
}

}  // namespace

const std::vector<TExtraField>& ExtraFields() {
  static const std::vector<TExtraField> fields(std::begin(ExtraFieldTable), std::end(ExtraFieldTable));
  return fields;
}

std::string TopLevelMeaning(const std::string& Key) {
  auto found = TopLevelMeanings().find(Key);
  return found == TopLevelMeanings().end() ? "" : found->second;
}

std::string AuthoringReference() {
  std::string out =
      "# Authoring reference\n\n"
      "Generated by `cwbuild --reference` from the tables cwbuild and setup.exe read and write with; "
      "do not edit it by hand. How to write a description: tools/cwbuild/README.md.\n\n";
  DescriptionSection(out);
  ConstantSection(out);
  SetupProgramSection(out);
  ScriptSection(out);
  MessageSection(out);
  return out;
}

}  // namespace cw
