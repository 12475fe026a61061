#include "script/ScriptDeclarations.h"

#include <cctype>

#include "base/AsciiCase.h"
#include "script/ScriptConstants.h"

namespace cw {

namespace {

// Works in place, from left to right. From must not be empty: an empty text is found at every
// position, so the loop would never end.
void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
  // The search resumes behind the inserted text, so a To that contains From is not replaced again.
  // With an empty To it resumes at the same position, where the rest of the text has moved up.
  for (size_t At = S.find(From); At != std::string::npos; At = S.find(From, At + To.size()))
    S.replace(At, From.size(), To);
}

// The cast matters because isalnum is undefined for negative arguments, and a plain char above 127
// can be negative. Digits count at any place, so this finds the end of a name but does not check
// that the name is valid.
bool IsIdentChar(char C) {
  return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

}  // namespace

const std::vector<TScriptFamilyDeclarations>& ScriptFamilyDeclarations() {
  static const std::vector<TScriptFamilyDeclarations> Families = {
    {TScriptFamily::DialogPages, "script dialog pages",
     {
         "function ScriptDlgPageOpen;",
         "function ScriptDlgPageSetCaption(const Caption: String);",
         "function ScriptDlgPageSetSubCaption1(const SubCaption1: String);",
         "function ScriptDlgPageSetSubCaption2(const SubCaption2: String);",
         "function InputDir(const AppendDir: String; var Value: String): Boolean;",
         "function InputQuery(const Prompt: String; var Value: String): Boolean;",
         "function InputQueryArray(const Prompts: TArrayOfString; var Values: TArrayOfString): Boolean;",
         "function InputOption(const Prompt: String; var Value: String): Boolean;",
         "function InputOptionArray(const Prompts: TArrayOfString; var Values: TArrayOfString; const Exclusive: Boolean): Boolean;",
         "function ScriptDlgPageClose(const FullRestore: Boolean);",
     }},
    {TScriptFamily::DirectorySelection, "directory selection",
     {
         "function SelectDir (const Prompt: String; var Directory: String): Boolean;",
     }},
    {TScriptFamily::MessageBoxes, "message box",
     {
         "function MsgBox (const Text: String; const Typ: Integer; const Buttons: Integer): Integer;",
     }},
    {TScriptFamily::CommonFunctions, "common functions",
     {
         "function FileExists (const Name: String): Boolean;",
         "function DirExists (const Name: String): Boolean;",
         "function FileOrDirExists (const Name: String): Boolean;",
         "function GetIniString (const Section, Key, Default, Filename: String): String;",
         "function GetIniInt (const Section, Key: String; const Default, Min, Max: Longint; const Filename: String): Longint;",
         "function GetIniBool (const Section, Key: String; const Default: Boolean; const Filename: String): Boolean;",
         "function IniKeyExists (const Section, Key, Filename: String): Boolean;",
         "function IsIniSectionEmpty (const Section, Filename: String): Boolean;",
         "function SetIniString (const Section, Key, Value, Filename: String): Boolean;",
         "function SetIniInt (const Section, Key: String; const Value: Longint; const Filename: String): Boolean;",
         "function SetIniBool (const Section, Key: String; const Value: Boolean; const Filename: String): Boolean;",
         "procedure DeleteIniEntry (const Section, Key, Filename: String);",
         "procedure DeleteIniSection (const Section, Filename: String);",
         "function GetEnv (const EnvVar: String): String;",
         "function GetCmdTail: String;",
         "function ParamCount: Integer;",
         "function ParamStr (Index: Integer): string;",
         "function AddBackslash (const S: String): String;",
         "function RemoveBackslash (const S: String): String;",
         "function RemoveBackslashUnlessRoot (const S: String): String;",
         "function AddQuotes (const S: String): String;",
         "function RemoveQuotes (const S: String): String;",
         "function GetShortName (const LongName: String): String;",
         "function GetWinDir: String;",
         "function GetSystemDir: String;",
         "function GetTempDir: String;",
         "procedure StringChange (var S: String; const FromStr, ToStr: String);",
         "function UsingWinNT: Boolean;",
         "function IsWin64: Boolean;",
         "function Is64BitInstallMode: Boolean;",
         "function UsingNewGUI: Boolean;",
         "function FileCopy (const ExistingFile, NewFile: String; const FailIfExists: Boolean): Boolean;",
         "function ConvertPercentStr (var S: String): Boolean;",
         "function UsingWindows4: Boolean;",
         "function RegQueryStringValue (const RootKey: Integer; const SubKeyName, ValueName: String; var ResultStr: String): Boolean;",
         "function IsAdminLoggedOn: Boolean;",
     }},
    {TScriptFamily::TemporaryFiles, "temporary-file extraction",
     {
         "function ExtractTemporaryFiles (const Files: String): Boolean;",
     }},
    {TScriptFamily::InstallUtilities, "install utilities",
     {
         "function CheckForMutexes (Mutexes: String): Boolean;",
         "procedure DelayDeleteFile (const Filename: String; const Tries: Integer);",
         "function DelTree (const Path: String; const IsDir, DeleteFiles, DeleteSubdirsAlso: Boolean): Boolean;",
         "function GenerateUniqueName (Path: String; const Extension: String): String;",
         "function GetComputerNameString: String;",
         "function GetUserNameString: String;",
         "function GetVersionNumbers(const Filename: String; var VersionMS, VersionLS: Cardinal): Boolean;",
         "function GetVersionNumbersString(const Filename: String; var Version: String): Boolean;",
         "procedure IncrementSharedCount (const Filename: String; const AlreadyExisted: Boolean);",
         "function InstExec (const Filename, Params: String; WorkingDir: String; const WaitUntilTerminated, WaitUntilIdle: Boolean; const ShowCmd: Integer; var ErrorCode: Integer): Boolean;",
         "function InstShellExec (const Filename, Params: String; WorkingDir: String; const ShowCmd: Integer; var ErrorCode: Integer): Boolean;",
         "function ModifyPifFile (const Filename: String; const CloseOnExit: Boolean): Boolean;",
         "procedure RestartReplace (const TempFile, DestFile: String);",
     }},
    {TScriptFamily::ShellLinks, "shell link and type library",
     {
         "function CreateShellLink (const Filename, Description, ShortcutTo, Parameters, WorkingDir, IconFilename: String; const IconIndex, ShowCmd: Integer): Boolean;",
         "procedure RegisterTypeLibrary (const Filename: String);",
     }},
    {TScriptFamily::SetupRuntime, "setup runtime functions",
     {
         "function ShouldProcessEntry(const Components, Tasks: String): Integer;",
         "function ChangeDirConst (const S: String): String;",
         "function ChangeDirConstEx (const S: String; const CustomConst, CustomValue: String): String;",
         "function ExitSetupMsgBox: Boolean;",
         "function GetShellFolder (Common: Boolean; const ID: Cardinal): String;",
         "function InstallOnThisVersion (const MinVersion, OnlyBelowVersion: String): Integer;",
     }},
    {TScriptFamily::Messages, "messages",
     {
         "function SetupMessage(const ID: Integer): String;",
         "function AddPeriod (const S: String): String;",
         "function ActiveLanguage: String;",
         "function CustomMessage(const MsgName: String): String;",
     }},
    {TScriptFamily::RandomNumbers, "random numbers",
     {
         "function Random(const Range: Integer): Integer",
     }},
    {TScriptFamily::SystemUtilities, "system utilities",
     {
         "procedure Beep;",
         "function Trim(const S: string): string;",
         "function TrimLeft(const S: string): string;",
         "function TrimRight(const S: string): string;",
         "function GetCurrentDir: string;",
         "function SetCurrentDir(const Dir: string): Boolean;",
         "function ExpandFileName(const FileName: string): string;",
         "function ExpandUNCFileName(const FileName: string): string;",
         "function ExtractFileDir(const FileName: string): string;",
         "function ExtractFileDrive(const FileName: string): string;",
         "function ExtractFileExt(const FileName: string): string;",
         "function ExtractFileName(const FileName: string): string;",
         "function ExtractFilePath(const FileName: string): string;",
         "function ChangeFileExt(const FileName, Extension: string): string;",
         "function FileSearch(const Name, DirList: string): string;",
         "function RenameFile(const OldName, NewName: string): Boolean;",
         "function DeleteFile(const FileName: string): Boolean;",
         "function CreateDir(const Dir: string): Boolean;",
         "function RemoveDir(const Dir: string): Boolean;",
         "function DiskFree(Drive: Char): Integer;",
         "function DiskSize(Drive: Char): Integer;",
         "function CompareStr(const S1, S2: string): Integer;",
         "function CompareText(const S1, S2: string): Integer;",
         "function Format1(const Format, S1: String): String;",
         "function Format2(const Format, S1, S2: String): String;",
         "function Format3(const Format, S1, S2, S3: String): String;",
         "function Format4(const Format, S1, S2, S3, S4: String): String;",
         "function GetTimeString: String;",
         "function GetDateString: String;",
         "function GetDateTimeString: String;",
         "function SysErrorMessage(ErrorCode: Integer): String;",
         "function FindFirst(const FileName: String): String;",
         "function FindNext: String;",
     }},
    {TScriptFamily::DirectoryCreation, "directory creation",
     {
         "procedure ForceDirectories(Dir: string);",
     }},
    {TScriptFamily::WindowsFunctions, "Windows functions",
     {
         "procedure Sleep(const Milliseconds: LongInt);",
         "function FindWindowByClassName(const ClassName: String): Longint;",
         "function FindWindowByWindowName(const WindowName: String): Longint;",
         "function SendMessage(const Wnd, Msg, WParam, LParam: Longint): Longint;",
         "function PostMessage(const Wnd, Msg, WParam, LParam: Longint): Boolean;",
         "function RegisterWindowMessage(const Name: String): Longint;",
         "function SendBroadcastMessage(const Msg, WParam, LParam: Longint): Longint;",
         "function PostBroadcastMessage(const Msg, WParam, LParam: Longint): Boolean;",
         "function LoadDLL(const DLLName: String; var ErrorCode: Integer): Longint;",
         "function CallDLLProc(const DLLHandle: Longint; const ProcName: String; const Param1, Param2: Longint; var Result: Longint): Boolean;",
         "function FreeDLL(const DLLHandle: Longint): Boolean;",
         "procedure CreateMutex(const Name: String);",
     }},
    {TScriptFamily::WizardFunctions, "wizard and application functions",
     {
         "procedure BringToFrontAndRestore;",
         "function WizardDirValue: String;",
         "function WizardGroupValue: String;",
         "function WizardNoIcons: Boolean;",
         "function WizardSetupType: String;",
         "function WizardSelectedComponents(const Descriptions: Boolean): String;",
         "function WizardSelectedTasks(const Descriptions: Boolean): String;",
         "function WizardSilent: Boolean;",
         "function CastStringToInteger(var S: String): Longint;",
         "function CastIntegerToString(const L: Longint): String;",
         "function Terminated: Boolean;",
     }},
  };
  return Families;
}

// Produces the text that is handed to RegisterRoutine: "function AddPeriod (const S: String):
// String;" becomes "FUNCTION ADDPERIOD (S: STRING): STRING;". A var modifier stays, since it
// decides whether the new value goes back to the script.
std::string ScriptRegistrationText(const std::string& Declaration) {
  // Upper case comes first because the two replacements below search for CONST in that form only.
  std::string S = UpperCaseAscii(Declaration);
  // CONST before a blank and a parenthesis is the end of a routine name, not a modifier. Closing
  // the gap turns "CHANGEDIRCONST (CONST S" into "CHANGEDIRCONST(CONST S", which hides the name
  // from the next step. Without this the name would lose its ending and be registered as
  // CHANGEDIR.
  ReplaceAll(S, "CONST (", "CONST(");
  // The blank is part of the match, so CHANGEDIRCONSTEX and the parameter "CUSTOMCONST," stay
  // whole. A name ending in Const that is followed by a blank and anything but a parenthesis would
  // be cut, so new declarations must avoid that.
  ReplaceAll(S, "CONST ", "");
  return S;
}

// Takes the second word of a registration text, whatever follows it: "FUNCTION MSGBOX (TEXT:
// STRING" gives MSGBOX and "PROCEDURE BEEP;" gives BEEP. The case of the text is kept, so the
// result is in upper case for texts from ScriptRegistrationText. A text without a second word
// gives an empty string.
std::string ScriptDeclarationName(const std::string& RegistrationText) {
  // This finds the end of the keyword, so the text must not begin with a blank; otherwise the
  // keyword itself would be returned as the name.
  size_t Start = RegistrationText.find_first_of(' ');
  if (Start == std::string::npos) return {};
  // Several blanks after the keyword are skipped; if nothing else follows them, there is no name.
  Start = RegistrationText.find_first_not_of(' ', Start);
  if (Start == std::string::npos) return {};
  size_t End = Start;
  while (End < RegistrationText.size() && IsIdentChar(RegistrationText[End])) ++End;
  // For "PROCEDURE BEEP;" Start is 10 and End is 14, which leaves the four letters of the name. If
  // Start is at a character that cannot be part of a name, the length is 0 and the result is
  // empty.
  return RegistrationText.substr(Start, End - Start);
}

// Meant to succeed once for an interpreter: a second call is refused at the array type, which is
// then a duplicate. Nothing is rolled back on failure, so names added before the failing one
// remain in the system scope. It cannot complete while a script runs, because RegisterRoutine
// refuses then.
int RegisterScriptSystemUnit(TPascalInterpreter& Script,
                             const std::function<TPasDispatcher(TScriptFamily)>& DispatcherOf) {
  // Has to come before the families, because InputQueryArray and InputOptionArray have parameters
  // of this type and the parser resolves type names while it reads a declaration.
  if (!Script.RegisterType("TArrayOfString", "array of string")) return Script.LastErrorCode();
  // The standard routines take their names before the families do, so a support routine with the
  // same name is the one refused, with peDuplicateIdentifier.
  if (!Script.EnableStandardRoutines()) return Script.LastErrorCode();
  for (const auto& Family : ScriptFamilyDeclarations()) {
    // Asked for once per family and then passed by value to each registration. An empty dispatcher
    // makes the family's first routine fail with peInvalidDeclaration, so DispatcherOf must supply
    // one for every family in the table.
    TPasDispatcher Dispatcher = DispatcherOf(Family.Family);
    // The error code has to be read right after the call that failed, since each registration
    // clears the stored error when it starts.
    for (const char* Declaration : Family.Declarations)
      if (!Script.RegisterRoutine(ScriptRegistrationText(Declaration), Dispatcher))
        return Script.LastErrorCode();
  }
  // Constants share the scope with types and routines, so one that repeats any earlier name,
  // ignoring case, ends the registration here with everything else already in place.
  for (const TScriptConstant& C : ScriptConstants())
    if (!Script.RegisterConstant(C.Name, C.Value)) return Script.LastErrorCode();
  // ImportUnit takes this code as success and remembers the unit, so later compiles on the same
  // interpreter do not register everything again.
  return peNone;
}

}  // namespace cw
