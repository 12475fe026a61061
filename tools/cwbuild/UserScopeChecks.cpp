/*
 * Reports the parts of a description that need rights over the whole machine. Two tables drive the
 * folder check: one lists machine folder constants with their replacements, the other the fields
 * in which they matter. Registry roots, file flags and fonts have checks of their own. Each check
 * reads the value from the loaded setup data and reports it at the matching place in the JSON
 * tree, so the two must describe the same entries in the same order.
 */
#include "cwbuild/UserScopeChecks.h"

#include <string>

#include "cwbuild/DescriptionChecks.h"

namespace cw {

namespace {

// The middle of each message; the caller adds the closing verb, such as "write" or "do".
constexpr const char* NotPerUser = ", which a per-user setup (InstallScope \"user\") cannot ";

// A folder constant of the whole machine and what a per-user setup uses instead.
struct TMachineFolder {
  // Stored without braces. CheckDestination adds them before it searches, so "pf" looks for "{pf}"
  // and is not found inside "{pf32}" or "{userpf}".
  const char* Constant;
  const char* Instead;
};

constexpr TMachineFolder MachineFolders[] = {
    {"pf", "{userpf}"},           {"pf32", "{userpf}"},         {"pf64", "{userpf}"},
    {"cf", "{userpf}"},           {"cf32", "{userpf}"},         {"cf64", "{userpf}"},
    {"sys", "{app}"},             {"sys32", "{app}"},           {"sys64", "{app}"},
    {"win", "{localappdata}"},    {"dao", "{app}"},             {"fonts", "{app}"},
    {"commondesktop", "{userdesktop}"},     {"commonstartmenu", "{userstartmenu}"},
    {"commonprograms", "{userprograms}"},   {"commonstartup", "{userstartup}"},
    {"commonappdata", "{userappdata}"},     {"commondocs", "{userdocs}"},
    {"commontemplates", "{usertemplates}"}, {"commonfavorites", "{userfavorites}"},
};

// The fields that name where something is written or deleted; a machine folder in a field that
// only refers to a file (a shortcut's target, a program to run) is harmless.
struct TDestinationField {
  // List and Field are spelled as in the JSON. Field also looks up the member in the entry type's
  // layout, so a new row must name a string field that the layout knows.
  const char* List;
  const char* Field;
};

constexpr TDestinationField DestinationFields[] = {
    {"Setup", "DefaultInstallDir"}, {"Setup", "UninstallerDir"},  {"Dirs", "Name"},
    {"Files", "TargetName"},        {"Shortcuts", "ShortcutName"}, {"Ini", "Filename"},
    {"InstallDelete", "Name"},      {"UninstallDelete", "Name"},
};

// The constant may stand anywhere in the value. The first match in table order ends the check, so
// a value gets one error at most: "{sys}\{pf}" is reported for "{pf}", which comes earlier in the
// table.
void CheckDestination(const TJsonField& Place, const std::string& Value) {
  for (const TMachineFolder& folder : MachineFolders) {
    const std::string constant = "{" + std::string(folder.Constant) + "}";
    if (Value.find(constant) == std::string::npos) continue;
    Place.Error(constant + " is a folder of the whole machine" + NotPerUser + "write; use " + folder.Instead);
    return;
  }
}

// Goes through the table rows of one list and checks that field in each entry. The index i picks
// both the entry and its JSON place. The const_cast is there because Address is handed a non-const
// entry; the value is only read.
template <typename TEntry>
void CheckDestinations(const TJsonField& Root, const char* List, const std::vector<TEntry>& Entries) {
  for (const TDestinationField& d : DestinationFields) {
    // Compared as std::string, since == on two char pointers would compare addresses.
    if (std::string(d.List) != List) continue;
    const TStringField* field = LayoutOf<TEntry>().FindString(d.Field);
    for (size_t i = 0; i < Entries.size(); ++i)
      CheckDestination(MemberField(EntryField(Root, List, i), d.Field), *field->Address(const_cast<TEntry*>(&Entries[i])));
  }
}

void CheckHeader(const TJsonField& Root, const TInstallHeader& H) {
  // Find's result is dereferenced at once, so Root must hold a "Setup" member when this is called.
  const TJsonField setup = *Root.Find("Setup");
  for (const TDestinationField& d : DestinationFields)
    if (std::string(d.List) == "Setup")
      CheckDestination(MemberField(setup, d.Field), *LayoutOf<TInstallHeader>().FindString(d.Field)->Address(
                                                          const_cast<TInstallHeader*>(&H)));
  // Asking for administrator rights contradicts the per-user scope itself, whatever folders the
  // setup writes to.
  if (H.Options.Contains(hfAdminRequired))
    MemberField(setup, "Options")
        .Error("\"hfAdminRequired\" asks for administrator rights" + std::string(NotPerUser) +
               "ask for; leave it out, or make the setup InstallScope \"machine\"");
}

// The keys are the predefined Windows root handles. A root outside the table passes, such as HKCU
// (0x80000001) or HKCR (0x80000000), for which the message gives the user's own place.
void CheckRegistryRoots(const TJsonField& Root, const std::vector<TRegistryItem>& Entries) {
  const struct {
    uint32_t Key;
    const char* Name;
  } MachineRoots[] = {{0x80000002, "HKLM"}, {0x80000003, "HKU"}, {0x80000005, "HKCC"}};
  for (size_t i = 0; i < Entries.size(); ++i)
    for (const auto& root : MachineRoots)
      if (Entries[i].RootKey == root.Key)
        MemberField(EntryField(Root, "Registry", i), "RootKey")
            .Error(std::string(root.Name) + " is the whole machine's registry" + NotPerUser +
                   "write; use HKCU (HKCR entries go to the user's HKCU\\Software\\Classes)");
}

// Flags are tested independently, so an entry with both ffShared and ffRestartReplace has two
// errors at its "Options". The texts form one sentence: flag name, What, the shared middle part,
// "do;" and Instead.
void CheckFiles(const TJsonField& Root, const std::vector<TFileItem>& Files) {
  const struct {
    TFileFlag Flag;
    const char* Name;
    const char* What;
    const char* Instead;
  } MachineFlags[] = {
      {ffRegisterServer, "ffRegisterServer", "registers a COM server for the whole machine",
       "leave it out and register its classes with Registry entries under HKCR"},
      {ffRegisterTypeLib, "ffRegisterTypeLib", "registers a type library for the whole machine",
       "leave it out and register it with Registry entries under HKCR"},
      {ffShared, "ffShared", "counts the file's users in the whole machine's registry",
       "leave it out: the file is the user's own"},
      {ffRestartReplace, "ffRestartReplace", "replaces the file at the next restart, which needs administrator rights",
       "leave it out"},
  };
  for (size_t i = 0; i < Files.size(); ++i) {
    const TJsonField entry = EntryField(Root, "Files", i);
    for (const auto& flag : MachineFlags)
      if (Files[i].Options.Contains(flag.Flag))
        MemberField(entry, "Options")
            .Error("\"" + std::string(flag.Name) + "\" " + flag.What + NotPerUser + "do; " + flag.Instead);
    // A font is recognized by its title, not by a flag, so it needs a test outside the table.
    if (!Files[i].FontTitle.empty())
      MemberField(entry, "FontTitle")
          .Error("a font is installed for the whole machine" + std::string(NotPerUser) +
                 "do; leave FontTitle out and install the font file into {app}");
  }
}

}  // namespace

void CheckUserScopeEntries(const TJsonField& Root, const TSetupData& Setup) {
  const TItemLists& L = Setup.ItemLists;
  CheckHeader(Root, Setup.InstallHeader);
  // The list name must match the List column exactly. A name without a row there is passed over
  // silently, so a new list needs both a call here and its rows in DestinationFields.
  CheckDestinations(Root, "Dirs", L.Dirs);
  CheckDestinations(Root, "Files", L.Files);
  CheckDestinations(Root, "Shortcuts", L.Shortcuts);
  CheckDestinations(Root, "Ini", L.Ini);
  CheckDestinations(Root, "InstallDelete", L.InstallDeletes);
  CheckDestinations(Root, "UninstallDelete", L.UninstallDeletes);
  CheckRegistryRoots(Root, L.Registry);
  CheckFiles(Root, L.Files);
}

}  // namespace cw
