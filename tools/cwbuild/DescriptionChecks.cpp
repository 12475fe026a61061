/*
 * Looks for mistakes in an installation description that show up only when its fields are
 * compared, and reports each at the JSON place it came from. CheckDescription drives the work: it
 * first compiles the script, then tests function names and constants against the result, and
 * finally runs the checks that need no script. Records from TSetupData and their JSON entries are
 * paired by list key and index, so the keys in ForEachList, ExpandedFields and the single checks
 * must be spelled alike. A check does not stop the ones after it by returning a result; problems
 * go straight to the JSON field's Error or Warning.
 */
#include "cwbuild/DescriptionChecks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

#include "common/ConstantExpansion.h"
#include "common/InstallScope.h"
#include "common/RunState.h"
#include "pascal/PascalInterpreter.h"
#include "script/ScriptDeclarations.h"
#include "script/ScriptErrors.h"
#include "script/ScriptEventTable.h"
#include "cwbuild/UserScopeChecks.h"

namespace cw {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a comma-separated list into lower-case names, so that results can be compared without
// regard to letter case. " Main, ,Help" gives "main" and "help": blanks around a name are trimmed
// and empty parts are dropped. An empty list gives no names.
std::vector<std::string> SplitNames(const std::string& List) {
  std::vector<std::string> names;
  std::string name;
  // The index runs one past the end so that the end of the text closes the last name just as a
  // comma does.
  for (size_t i = 0; i <= List.size(); ++i) {
    if (i == List.size() || List[i] == ',') {
      size_t b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t");
      if (b != std::string::npos) names.push_back(Lower(name.substr(b, e - b + 1)));
      name.clear();
    } else {
      name += List[i];
    }
  }
  return names;
}

// Calls Visit(Key, Entries) for every entry list of the setup.
template <typename F>
void ForEachList(const TItemLists& L, F&& Visit) {
  // The first argument is the key in the description, which can differ from the member's name, as
  // with "Run" and L.Runs. It is used to find the JSON entry and is compared with
  // TExpandedField::List. Visit has to be generic, because the lists hold different record types.
  Visit("Types", L.Types);
  Visit("Components", L.Components);
  Visit("Tasks", L.Tasks);
  Visit("Dirs", L.Dirs);
  Visit("Files", L.Files);
  Visit("Shortcuts", L.Shortcuts);
  Visit("Ini", L.Ini);
  Visit("Registry", L.Registry);
  Visit("InstallDelete", L.InstallDeletes);
  Visit("UninstallDelete", L.UninstallDeletes);
  Visit("Run", L.Runs);
  Visit("UninstallRun", L.UninstallRuns);
}

// ---- the script ----

class TScriptCheck {
public:
  std::vector<std::string> CustomMessageNames;  // what {cm:} constants may name

  // Compiles the script once, for all later calls of CheckFunction. It leaves one of three states:
  // no script (Script null, Broken false), a compiled script (Script set), or a failed compilation
  // (Script null, Broken true). Root must have a "Setup" member when there is script text.
  TScriptCheck(const TJsonField& Root, const TInstallHeader& Header) {
    if (Header.ScriptText.empty()) return;
    auto setup = Root.Find("Setup");
    auto file = setup->Find("ScriptFile");
    // Errors are placed on ScriptFile and start with its name when the script came from a file,
    // otherwise on ScriptText with the plain name "script".
    const TJsonField where = file ? *file : MemberField(*setup, "ScriptText");
    const std::string name = file ? file->Utf8() : "script";
    Script = std::make_unique<TPascalInterpreter>([](TPascalInterpreter& S, const std::string& Unit) {
      // Compiled only, never run: the support functions need no dispatcher of their own.
      auto never = [](TScriptFamily) {
        return TPasDispatcher([](TPascalInterpreter&, const std::string&, TPasCallArgs&) { return false; });
      };
      // SYSTEM is the one unit a script can get here; a request for another unit is answered with
      // an error code.
      return Unit == "SYSTEM" ? RegisterScriptSystemUnit(S, never) : int(peUnknownIdentifier);
    });
    // Event forms can be compared only after a successful compilation, since they are read from
    // the compiled routines' signatures.
    if (Script->Compile(Header.ScriptText)) {
      CheckEvents(where, name);
      return;
    }
    const TPasError& e = Script->LastError();
    // The compiler gives an offset into the text; turned into line and column, the message starts
    // like "setup.pas:12:5: ".
    const TScriptTextPosition at = ScriptTextPosition(Header.ScriptText, e.Position);
    where.Error(name + ":" + std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": " +
                PasErrorText(e.Code) + Subject(Header.ScriptText, e));
    // Dropping the interpreter keeps CheckFunction from looking up routines in a script that did
    // not compile.
    Script.reset();
    Broken = true;
  }

  // Empty when Function is a script routine of the kind wanted, otherwise the reason.
  std::string CheckFunction(const std::string& Function, bool CodeConstant) const {
    // The wording of the expected form is shared by the two messages below, so both describe the
    // same rule that fits tests.
    const char* kind = CodeConstant ? "a String function with one String parameter"
                                    : "a Boolean function without parameters";
    // This test has to come before the one for a null Script. Script is null after a failed
    // compilation too, and the setup would then be said to have no script.
    if (Broken) return "";  // already reported
    if (!Script) return "names the script function \"" + Function + "\", but the setup has no script";
    const TPasSignature* sig = Script->RoutineSignature(Function);
    if (!sig) return "the script has no function \"" + Function + "\" (expected " + kind + ")";
    // The parameter count is tested before Params[0] is read, so a function without parameters is
    // turned down without reading past the end of the list.
    bool fits = CodeConstant ? sig->Result.Code == TPasTypeCode::String && sig->Params.size() == 1 &&
                                   sig->Params[0].Type.Code == TPasTypeCode::String
                             : sig->Result.Code == TPasTypeCode::Boolean && sig->Params.empty();
    return fits ? "" : "the script's \"" + Function + "\" is not " + kind;
  }

private:
  // An event the script declares must have the form the runtime calls.
  void CheckEvents(const TJsonField& Where, const std::string& Name) const {
    for (const TScriptEventInfo& event : ScriptEventTable()) {
      const TPasSignature* sig = Script->RoutineSignature(event.Name);
      // Events are optional: one the script does not declare is passed over.
      if (!sig) continue;
      // The loop below indexes both parameter lists with i, so the counts must be equal before it
      // starts; when they differ, fits is false and the loop does not run.
      bool fits = sig->Result.Code == event.Result && sig->Params.size() == event.Params.size();
      // A Longint parameter may be declared with any type that PasIsInteger accepts, while other
      // parameters and the result must have exactly the type code in the table.
      for (size_t i = 0; fits && i < event.Params.size(); ++i)
        fits = event.Params[i] == TPasTypeCode::Longint ? PasIsInteger(sig->Params[i].Type)
                                                         : sig->Params[i].Type.Code == event.Params[i];
      if (!fits)
        Where.Error(Name + ": the event " + event.Name + " must be declared as \"" + event.Declaration + "\"");
    }
  }

  // The identifier or token an error concerns, as written in the script.
  static std::string Subject(const std::string& Text, const TPasError& E) {
    // For an unknown identifier the name is cut from the script itself: letters, digits and
    // underscores from the error position on, so "Foo(1)" gives "Foo". The position is checked
    // first because it may be negative or lie at the end of the text.
    if (E.Code == peUnknownIdentifier && E.Position >= 0 && size_t(E.Position) < Text.size()) {
      size_t end = size_t(E.Position);
      while (end < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[end])) || Text[end] == '_')) ++end;
      if (end > size_t(E.Position)) return " \"" + Text.substr(size_t(E.Position), end - size_t(E.Position)) + "\"";
    }
    // Also reached when no identifier character stands at the error position.
    return E.Detail.empty() ? "" : " (" + E.Detail + ")";
  }

  // Null both without a script and after a failed compilation; Broken tells the two apart.
  std::unique_ptr<TPascalInterpreter> Script;
  // Set once a compile error has been reported, so that the names of script functions do not each
  // raise a follow-up error.
  bool Broken = false;
};

// Tests the Check function of every entry in every list. Passing false asks CheckFunction for the
// Boolean form without parameters.
void CheckCheckFunctions(const TJsonField& Root, const TSetupData& Setup, const TScriptCheck& Script) {
  ForEachList(Setup.ItemLists, [&](const char* Key, const auto& Entries) {
    for (size_t i = 0; i < Entries.size(); ++i) {
      if (Entries[i].Check.empty()) continue;
      std::string problem = Script.CheckFunction(Entries[i].Check, false);
      if (!problem.empty()) MemberField(EntryField(Root, Key, i), "Check").Error(problem);
    }
  });
}

// ---- constants ----

std::vector<std::string> SimpleConstantNames() {
  // Gathers the constants that can be suggested for a misspelled one. Names with ":" or "%" are
  // left out, as putting braces around them would not give a constant that can be used as it
  // stands.
  std::vector<std::string> names;
  for (const auto& c : KnownConstants())
    if (c.Name.find_first_of(":%") == std::string::npos) names.push_back("{" + c.Name + "}");
  return names;
}

// Constants other tools know, with what to write here instead.
const std::pair<const char*, const char*> ForeignConstants[] = {
    {"{desktop}", "write {userdesktop} (the current user's desktop) or {commondesktop} (all users')"},
    {"{uninstallexe}",
     "the uninstaller's name is chosen when installing (uninsNNN.exe); for a shortcut to it give "
     "Setup.UninstallShortcutName and add \"hfAlwaysUninstallShortcut\" to Setup.Options"},
    {"{commonpf}", "write {pf} (the Program Files folder)"},
    {"{autopf}", "write {pf} (the Program Files folder)"},
    {"{syswow64}", "write {sys} (setup is a 32-bit program, so {sys} is the system folder it sees)"},
};

// Turns a scanner fault into a message. The table of foreign names is consulted before the fault
// code, so "{commonpf}" gets its direct advice instead of a list of similar names. The comparison
// is exact, letter case included.
std::string ConstantReason(const TConstantFault& F) {
  const std::string& c = F.Constant;
  for (const auto& [name, instead] : ForeignConstants)
    if (c == name) return "unknown constant \"" + c + "\": " + instead;
  // An unknown name may be a typing error or a brace meant literally, so the message offers
  // similar names and also shows how to write the brace.
  if (F.Code == "C102") {
    std::string reason = "unknown constant \"" + c + "\"" + DidYouMean(c, SimpleConstantNames());
    return reason + " (a literal brace is written \"{{\")";
  }
  if (F.Code == "C104") return "\"{\" without its \"}\" in \"" + c + "\"";
  if (F.Code == "C103") return "malformed constant \"" + c + "\" (expected {reg:HKxx\\SubKey,ValueName|Default}; a literal %, | or , is written %25, %7c or %2c)";
  if (F.Code == "C105") return "malformed constant \"" + c + "\" (expected {ini:Filename,Section,Key|Default}; a literal %, | or , is written %25, %7c or %2c)";
  if (F.Code == "C106") return "malformed constant \"" + c + "\" (expected {param:Name|Default}; a literal % or | is written %25 or %7c)";
  if (F.Code == "C100_Zub") return "malformed constant \"" + c + "\" (expected {code:Function|Param}; a literal % or | is written %25 or %7c)";
  // Codes without a text of their own end up here, with the code kept in the message so that the
  // cause can be traced.
  return "constant \"" + c + "\" cannot be expanded (internal error " + F.Code + ")";
}

// The string field Name of a record, through the record's layout.
template <typename T>
const std::string* StringField(const T& Record, const char* Name) {
  // Gives null when the record type has no string field of that name, which callers take as
  // nothing to check. The const_cast only satisfies Address; the result is const again and points
  // into Record, so it must not outlive it.
  const TStringField* f = LayoutOf<T>().FindString(Name);
  return f ? f->Address(const_cast<T*>(&Record)) : nullptr;
}

// Checks one text in two stages. CheckConstants scans it and hands over the script functions and
// custom messages it meets; these are then looked up. Custom holds the extra constants allowed in
// this field.
void CheckOneField(const TJsonField& Place, const std::string& Value, const std::vector<std::string>& Custom,
                   const TScriptCheck& Script) {
  std::vector<std::string> functions, messages;
  auto fault = CheckConstants(
      Value, Custom, [&](const std::string& F) { functions.push_back(F); },
      [&](const std::string& M) { messages.push_back(M); });
  // A malformed text gives just this one error; the names gathered up to then are not looked up.
  if (fault) {
    Place.Error(ConstantReason(*fault));
    return;
  }
  // Message names are compared exactly, so one that differs only in letter case is reported, with
  // a suggestion.
  const std::vector<std::string>& known = Script.CustomMessageNames;
  for (const auto& m : messages)
    if (std::find(known.begin(), known.end(), m) == known.end())
      Place.Error("{cm:" + m + "}: no custom message of that name" + DidYouMean(m, known));
  // Passing true asks for the form a {code:} function needs: a String result and one String
  // parameter.
  for (const auto& f : functions) {
    std::string problem = Script.CheckFunction(f, true);
    if (!problem.empty()) Place.Error("{code:" + f + "}: " + problem);
  }
}

// Tells whether a registry entry's ValueData is text and so may hold constants.
bool IsStringValue(const TRegistryItem& R) {
  return R.Typ == vtString || R.Typ == vtExpandString || R.Typ == vtMultiString;
}

// Walks the table of expanded fields and checks each non-empty value, in the setup header or in
// every entry of the list named.
void CheckExpandedFields(const TJsonField& Root, const TSetupData& Setup, const TScriptCheck& Script) {
  // SetupData is shared state, not the Setup argument. It must be filled before the first text is
  // scanned, and it keeps the new value after this function returns.
  SetupData.InstallHeader.DBCSLeadBytes = Setup.InstallHeader.DBCSLeadBytes;  // what the scanner uses
  for (const TExpandedField& x : ExpandedFields()) {
    // Made a std::string so that the comparisons below compare text and not the addresses of two
    // literals.
    const std::string list = x.List;
    // The header is a single record and not one of the lists ForEachList visits, so it is handled
    // here.
    if (list == "Setup") {
      const std::string* value = StringField(Setup.InstallHeader, x.Field);
      if (value && !value->empty()) CheckOneField(MemberField(*Root.Find("Setup"), x.Field), *value, x.CustomConstants, Script);
      continue;
    }
    ForEachList(Setup.ItemLists, [&](const char* Key, const auto& Entries) {
      // ForEachList calls this for every list; all but the one named in the table row return at
      // once.
      if (list != Key) return;
      for (size_t i = 0; i < Entries.size(); ++i) {
        const std::string* value = StringField(Entries[i], x.Field);
        // A null value means that this record type has no such string field; an empty one has no
        // constants to check.
        if (!value || value->empty()) continue;
        // The lambda is compiled once for each record type. The constexpr test keeps the code that
        // reads Typ out of the versions for other records. A value that is not text is skipped, so
        // braces in it are not taken for constants.
        if constexpr (std::is_same_v<std::decay_t<decltype(Entries[i])>, TRegistryItem>)
          if (std::string(x.Field) == "ValueData" && !IsStringValue(Entries[i])) continue;
        // SourceName is scanned only for files with a negative DataIndex; for the others a brace
        // in the name is left alone.
        if constexpr (std::is_same_v<std::decay_t<decltype(Entries[i])>, TFileItem>)
          if (std::string(x.Field) == "SourceName" && Entries[i].DataIndex >= 0) continue;
        // A copy for each entry, because "break" is allowed in multi-string values only and must
        // not carry over to the next entry or into the table.
        std::vector<std::string> custom = x.CustomConstants;
        if constexpr (std::is_same_v<std::decay_t<decltype(Entries[i])>, TRegistryItem>)
          if (Entries[i].Typ == vtMultiString) custom.push_back("break");
        CheckOneField(MemberField(EntryField(Root, Key, i), x.Field), *value, custom, Script);
      }
    });
  }
}

// ---- custom messages in the texts the wizard shows as they are ----

// Every {cm:Name} of a description, type, component, task or run entry names a custom message.
void CheckShownCustomMessages(const TJsonField& Root, const TSetupData& Setup, const std::vector<std::string>& Known) {
  // Finds every {cm:...} in one text. It takes the list of names directly and needs no compiled
  // script, so it also runs when the script checks are turned off.
  auto check = [&](const char* Key, size_t Index, const char* Field, const std::string& Text) {
    for (size_t at = Text.find("{cm:"); at != std::string::npos; at = Text.find("{cm:", at + 1)) {
      // The name ends at the first comma or closing brace: in "{cm:Launch,App}" it starts at 4,
      // the comma is at 10, and the 6 characters between are "Launch". Without either sign the
      // count becomes huge and substr takes the rest of the text.
      const std::string name = Text.substr(at + 4, Text.find_first_of(",}", at + 4) - at - 4);
      if (std::find(Known.begin(), Known.end(), name) == Known.end())
        MemberField(EntryField(Root, Key, Index), Field)
            .Error("{cm:" + name + "}: no custom message of that name" + DidYouMean(name, Known));
    }
  };
  const TItemLists& L = Setup.ItemLists;
  for (size_t i = 0; i < L.Types.size(); ++i) check("Types", i, "Description", L.Types[i].Description);
  for (size_t i = 0; i < L.Components.size(); ++i) check("Components", i, "Description", L.Components[i].Description);
  for (size_t i = 0; i < L.Tasks.size(); ++i) {
    check("Tasks", i, "Description", L.Tasks[i].Description);
    check("Tasks", i, "GroupDescription", L.Tasks[i].GroupDescription);
  }
  // The key is "Run" although the member is called Runs; EntryField needs the key as the
  // description spells it.
  for (size_t i = 0; i < L.Runs.size(); ++i) {
    check("Run", i, "Description", L.Runs[i].Description);
    check("Run", i, "StatusText", L.Runs[i].StatusText);
  }
}

// ---- values a setup cannot work without ----

void CheckRequiredValues(const TJsonField& Root, const TSetupData& Setup) {
  const TInstallHeader& h = Setup.InstallHeader;
  // An empty folder is accepted as long as the setup does not have to create a product folder.
  if (h.Options.Contains(hfCreateProductDir) && h.DefaultInstallDir.empty())
    MemberField(*Root.Find("Setup"), "DefaultInstallDir")
        .Error("must not be empty when Options has \"hfCreateProductDir\" (for example \"{pf}\\" + h.ProductName + "\")");
  // An empty TargetName is reported here only when the entry itself writes that member; an entry
  // that leaves it out is passed over.
  for (size_t i = 0; i < Setup.ItemLists.Files.size(); ++i)
    if (Setup.ItemLists.Files[i].FileKind == fkUserFile && Setup.ItemLists.Files[i].TargetName.empty() &&
        EntryField(Root, "Files", i).Value().contains("TargetName"))
      MemberField(EntryField(Root, "Files", i), "TargetName").Error("must not be empty (for example \"{app}\\Name.exe\")");
}

// ---- traps: valid records that would not do what they seem to ----

void CheckFolderTargets(const TJsonField& Root, const TItemLists& L) {
  // Catches a file whose TargetName ends in a backslash: "{app}\Docs\" is reported,
  // "{app}\Docs\ReadMe.txt" is not.
  for (size_t i = 0; i < L.Files.size(); ++i) {
    const TJsonField entry = EntryField(Root, "Files", i);
    const TFileItem& f = L.Files[i];
    // Entries that do not write TargetName themselves, such as those giving DestDir alone, are
    // skipped. The object test comes first, since only an object has members to find.
    if (f.DataIndex < 0 || !entry.Value().is_object() || !entry.Find("TargetName")) continue;
    // The test for empty must stay in front, because back() is undefined on an empty string.
    if (f.TargetName.empty() || f.TargetName.back() != '\\') continue;
    MemberField(entry, "TargetName")
        .Error("\"" + f.TargetName + "\" names a folder, but TargetName is the installed file's own name (for example \"" +
               f.TargetName + "ReadMe.txt\"); to install several files into a folder give Source a wildcard and the folder in DestDir");
  }
}

void WarnUninstallShortcut(const TJsonField& Root, const TInstallHeader& H) {
  if (H.UninstallShortcutName.empty()) return;
  // Both options are needed for the shortcut, so the warning appears as soon as either is missing.
  if (H.Options.Contains(hfUninstallable) && H.Options.Contains(hfAlwaysUninstallShortcut)) return;
  MemberField(*Root.Find("Setup"), "UninstallShortcutName")
      .Warning("setup creates the uninstall shortcut only with \"hfUninstallable\" and \"hfAlwaysUninstallShortcut\" in "
               "Options (Windows lists the program among the programs to remove instead); add them, or leave the name out");
}

void WarnComponentsWithoutType(const TJsonField& Root, const TItemLists& L) {
  for (size_t i = 0; i < L.Components.size(); ++i) {
    // SplitNames decides what counts as empty, so a Types text of only commas and blanks is warned
    // about as well.
    if (!SplitNames(L.Components[i].Types).empty()) continue;
    MemberField(EntryField(Root, "Components", i), "Types")
        .Warning("no setup type includes component \"" + L.Components[i].Name +
                 "\", so a silent installation leaves it out and only a custom type offers it; list the types that "
                 "include it, for example \"Types\": [\"full\"]");
  }
}

// ---- warnings ----

template <typename T>
void CountUses(const std::vector<T>& Entries, std::set<std::string>& Components, std::set<std::string>& Tasks) {
  // Names are stored in lower case, so whoever looks them up must lower them too.
  for (const auto& e : Entries) {
    for (const auto& c : SplitNames(e.Components)) Components.insert(c);
    for (const auto& t : SplitNames(e.Tasks)) Tasks.insert(t);
  }
}

// Collects the names used by the lists that act on the system, then warns about components and
// tasks outside that set. The Components and Tasks lists are not counted, so a component named
// only by a task still gets the warning.
void WarnUnused(const TJsonField& Root, const TItemLists& L) {
  std::set<std::string> components, tasks;
  CountUses(L.Dirs, components, tasks);
  CountUses(L.Files, components, tasks);
  CountUses(L.Shortcuts, components, tasks);
  CountUses(L.Ini, components, tasks);
  CountUses(L.Registry, components, tasks);
  CountUses(L.InstallDeletes, components, tasks);
  CountUses(L.UninstallDeletes, components, tasks);
  CountUses(L.Runs, components, tasks);
  CountUses(L.UninstallRuns, components, tasks);
  // The declared name is lowered to match the set: "Main" counts as used when an entry says
  // "main".
  for (size_t i = 0; i < L.Components.size(); ++i)
    if (!components.count(Lower(L.Components[i].Name)))
      MemberField(EntryField(Root, "Components", i), "Name")
          .Warning("component \"" + L.Components[i].Name + "\" is not named by any entry, so choosing it installs nothing");
  for (size_t i = 0; i < L.Tasks.size(); ++i)
    if (!tasks.count(Lower(L.Tasks[i].Name)))
      MemberField(EntryField(Root, "Tasks", i), "Name")
          .Warning("task \"" + L.Tasks[i].Name + "\" is not named by any entry, so choosing it does nothing");
}

// With a start of 0, rfind can match only at the beginning, so the rest of the text is not
// searched.
bool StartsWith(const std::string& S, const char* Prefix) { return S.rfind(Prefix, 0) == 0; }

void WarnFilesOutsideApp(const TJsonField& Root, const TSetupData& Setup) {
  // Without an uninstaller nothing will delete the files, so there is nothing to warn about.
  if (!Setup.InstallHeader.Options.Contains(hfUninstallable)) return;
  const auto& files = Setup.ItemLists.Files;
  for (size_t i = 0; i < files.size(); ++i) {
    const TFileItem& f = files[i];
    // The prefix is compared as written, without expanding constants: "{app}\Tool.exe" passes,
    // while "{sys}\Tool.dll" goes on to the option test.
    if (f.FileKind != fkUserFile || f.TargetName.empty() || StartsWith(f.TargetName, "{app}") || StartsWith(f.TargetName, "{tmp}")) continue;
    if (f.Options.Contains(ffShared) || f.Options.Contains(ffNeverUninstall)) continue;
    MemberField(EntryField(Root, "Files", i), "TargetName")
        .Warning("\"" + f.TargetName + "\" is outside {app} and the uninstaller will delete it; if other programs use it, "
                 "add \"ffShared\" or \"ffNeverUninstall\" to Options");
  }
}

// Finds exclusive tasks that start out ticked together. Groups are told apart by the exact
// GroupDescription, so tasks with an empty one form a group as well.
void WarnExclusiveDefaults(const TJsonField& Root, const TItemLists& L) {
  std::map<std::string, size_t> firstTicked;  // group description -> first task ticked by default
  for (size_t i = 0; i < L.Tasks.size(); ++i) {
    const TTaskItem& t = L.Tasks[i];
    if (!t.Options.Contains(tsExclusive) || t.Options.Contains(tsUnchecked)) continue;
    // emplace leaves an existing entry alone, so the map keeps the first ticked task of each
    // group. If tasks 0, 1 and 2 of one group are ticked, the warnings go to 1 and 2, and both
    // name task 0.
    auto [it, first] = firstTicked.emplace(t.GroupDescription, i);
    if (!first)
      MemberField(EntryField(Root, "Tasks", i), "Options")
          .Warning("task \"" + t.Name + "\" and task \"" + L.Tasks[it->second].Name +
                   "\" are exclusive in one group and both ticked by default; only one can be; add \"tsUnchecked\" to one");
  }
}

}  // namespace

// Root must have a member Key, since the result of Find is dereferenced at once.
TJsonField EntryField(const TJsonField& Root, const std::string& Key, size_t Index) {
  return Root.Find(Key)->Item(Index);
}

TJsonField MemberField(const TJsonField& Entry, const std::string& Name) {
  if (Entry.Value().is_object()) {
    // DestDir wins even when the entry also has a TargetName.
    if (Name == "TargetName")
      if (auto destDir = Entry.Find("DestDir")) return *destDir;
    if (auto m = Entry.Find(Name)) return *m;
  }
  // A missing member still gets a field with the path it would have, so an error can point there.
  // The null value is static and so outlives every field made from it.
  static const TJson none;
  return TJsonField(Entry.Document(), none, Entry.MemberPath(Name));
}

// Built on the first call and shared afterwards. List must match a key of ForEachList or "Setup",
// and Field a string field of that record; a row that matches neither is passed over without a
// message. A new field that the runtime expands needs a row here, or its constants go unchecked.
const std::vector<TExpandedField>& ExpandedFields() {
  static const std::vector<TExpandedField> fields = {
      {"Setup", "DefaultInstallDir", {}},   {"Setup", "DefaultMenuFolder", {}},
      {"Setup", "UninstallerDir", {}},      {"Setup", "UninstallListIcon", {}},
      {"Dirs", "Name", {}},                 {"Files", "SourceName", {}},
      {"Files", "TargetName", {}},          {"Shortcuts", "ShortcutName", {}},
      {"Shortcuts", "Filename", {}},        {"Shortcuts", "Parameters", {}},
      {"Shortcuts", "WorkingDir", {}},      {"Shortcuts", "IconFilename", {}},
      {"Shortcuts", "Comment", {}},         {"Ini", "Filename", {}},
      {"Ini", "Section", {}},               {"Ini", "KeyName", {}},
      {"Ini", "Value", {}},                 {"Registry", "Subkey", {}},
      {"Registry", "ValueName", {}},        {"Registry", "ValueData", {"olddata"}},
      {"InstallDelete", "Name", {}},        {"UninstallDelete", "Name", {}},
      {"Run", "Name", {}},                  {"Run", "Parameters", {}},
      {"Run", "WorkingDir", {}},            {"UninstallRun", "Name", {}},
      {"UninstallRun", "Parameters", {}},   {"UninstallRun", "WorkingDir", {}},
      {"UninstallRun", "RunOnceTag", {}}};
  return fields;
}

void CheckDescription(const TJsonField& Root, const TSetupData& Setup, bool ScriptChecks,
                      const std::vector<std::string>& CustomMessageNames) {
  if (ScriptChecks) {
    // Constructing this compiles the script and reports its errors, so it comes before the two
    // checks that ask it about functions.
    TScriptCheck script(Root, Setup.InstallHeader);
    // Must be set before CheckExpandedFields, which would otherwise report every {cm:} name as
    // unknown.
    script.CustomMessageNames = CustomMessageNames;
    CheckCheckFunctions(Root, Setup, script);
    CheckExpandedFields(Root, Setup, script);
  }
  CheckShownCustomMessages(Root, Setup, CustomMessageNames);
  CheckRequiredValues(Root, Setup);
  CheckFolderTargets(Root, Setup.ItemLists);
  WarnUninstallShortcut(Root, Setup.InstallHeader);
  WarnComponentsWithoutType(Root, Setup.ItemLists);
  WarnUnused(Root, Setup.ItemLists);
  WarnFilesOutsideApp(Root, Setup);
  WarnExclusiveDefaults(Root, Setup.ItemLists);
  // These checks apply only to setups whose scope is the current user.
  if (InstallScopeOf(Setup.Settings) == TInstallScope::User) CheckUserScopeEntries(Root, Setup);
}

}  // namespace cw
