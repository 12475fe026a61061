/*
 * Looks up short English explanations, by flag name in one function and by record and field name
 * in the other. Each function has its own constant table and changes nothing, so calls may come in
 * any order. A name without an entry yields an empty string instead of an error, which lets a
 * caller leave the explanation out. The texts are plain data that no code here compares with the
 * behaviour they describe, so a change to a flag or field has to be carried over by hand.
 */
#include "cwbuild/FlagMeanings.h"

#include <map>

namespace cw {

// The flag name alone is the key, with no record name beside it, so a name has to be unique across
// all groups. The two-letter prefixes take care of that: ffOtherView, scOtherView, ieOtherView,
// rgOtherView and rnOtherView are five separate entries with texts of their own. The comparison is
// exact, letter case included, so "hfpassword" finds nothing although "hfPassword" is there. A new
// flag without an entry here goes unnoticed, because the result is merely empty.
std::string FlagMeaning(const std::string& Flag) {
  // Built on the first call, once even if several threads arrive together, and only read until the
  // program ends. The map sorts by name, so the order and grouping below serve the reader and do
  // not affect the result. If a name were listed twice, one text would be dropped without any
  // compiler error, so search for a name before adding it. Some texts mention other flags, as
  // tsNoInheritCheck does with hfReusePrevTasks; renaming a flag means changing those mentions as
  // well as its key.
  static const std::map<std::string, const char*> meanings = {
      // Setup
      {"hfUninstallable", "install an uninstaller and keep an uninstall log"},
      {"hfCreateProductDir", "the installation has an application folder ({app}); without it the folder page is skipped"},
      {"hfHideDirPage", "skip the folder page (\"/DIR=\" is then ignored)"},
      {"hfHideGroupPage", "skip the Start Menu folder page (\"/GROUP=\" is then ignored)"},
      {"hfAllowNoShortcuts", "offer a box on the Start Menu folder page for creating no shortcuts"},
      {"hfAlwaysRestart", "ask for a restart after every installation"},
      {"hfUsePersonalMenu", "put the program group in the user's own Programs folder instead of all users'"},
      {"hfBackgroundVisible", "show the full-screen background window (never in silent runs)"},
      {"hfBackgroundCaption", "the background window has a title bar"},
      {"hfBackgroundResizable", "the background window can be resized"},
      {"hfBackgroundMaximized", "the background window starts maximised"},
      {"hfWarnDirMissing", "ask before creating an application folder that does not exist"},
      {"hfNoAppendDir", "browsing for a folder does not append the default folder's last part"},
      {"hfPassword", "ask for the password (set by the Password field)"},
      {"hfAllowRootDir", "accept a drive's root as the application folder"},
      {"hfHideFinishedPage", "skip the Finished page when no restart is needed"},
      {"hfAdminRequired", "run only with administrator rights: on Windows Vista and later a user without them (a filtered administrator, a standard user) is asked for elevation by the system and the elevated run installs; declined, or on an older Windows, setup refuses to run"},
      {"hfAlwaysUninstallShortcut", "create the uninstall shortcut even where the system lists programs to remove"},
      {"hfChangesAssociations", "tell the shell that file associations changed, after installing and uninstalling"},
      {"hfUninstallRegKey", "write the key that lists the application among the programs to remove"},
      {"hfReusePrevDir", "offer the folder of a previous installation"},
      {"hfHorizontalGradient", "the background's colours run from left to right instead of top to bottom"},
      {"hfReusePrevGroup", "offer the Start Menu folder of a previous installation"},
      {"hfUpdateLogProductName", "when adding to an existing uninstall log, store the current product name in it"},
      {"hfReusePrevType", "preselect the setup type of a previous installation"},
      {"hfHideReadyMemo", "no summary of the choices on the Ready page"},
      {"hfAlwaysShowComponents", "show the component list for every setup type, not only the custom one"},
      {"hfFlatComponents", "draw the component list's boxes flat"},
      {"hfShowComponentSizes", "show each component's size"},
      {"hfReusePrevTasks", "preselect the tasks chosen in a previous installation"},
      {"hfHideReadyPage", "skip the Ready page"},
      {"hfReadyShowsDir", "the Ready page names the folder even when the folder page is skipped"},
      {"hfReadyShowsGroup", "the Ready page names the Start Menu folder even when its page is skipped"},
      // Types, components, tasks
      {"tyCustom", "the type lets the user pick components freely"},
      {"cpFixed", "the user cannot change the component; the setup type decides"},
      {"cpRestart", "choosing the component makes a restart necessary"},
      {"cpNoUninstallWarningOff", "no warning when a component installed before is now left out"},
      {"tsExclusive", "tasks of one group with this flag are shown as radio buttons (only one chosen)"},
      {"tsUnchecked", "the task starts unchosen"},
      {"tsRestart", "choosing the task makes a restart necessary"},
      {"tsNoInheritCheck", "with hfReusePrevTasks, the task starts unchosen even if chosen before"},
      // Dirs
      {"drNeverUninstall", "the folder stays at uninstall"},
      {"drDeleteAtEnd", "the folder is removed (when empty) when setup ends"},
      {"drAlwaysUninstall", "the folder is removed at uninstall even if it existed before"},
      // Files
      {"ffConfirmOverwrite", "ask before replacing an existing file"},
      {"ffNeverUninstall", "the file stays at uninstall"},
      {"ffRestartReplace", "a file in use is replaced at the next restart"},
      {"ffDeleteAtEnd", "the file is deleted when setup ends"},
      {"ffRegisterServer", "register the file as a COM server"},
      {"ffRegisterTypeLib", "register the file as a type library"},
      {"ffShared", "count the file's users, so that uninstall removes it only after the last"},
      {"ffCompareTimeStamp", "with equal versions, the newer time stamp wins"},
      {"ffNotTrueType", "the font file is not a TrueType font"},
      {"ffSkipMissingSource", "an external source that does not exist is skipped without a message"},
      {"ffOverwriteReadOnly", "replace a read-only file without asking"},
      {"ffReplaceSameVersion", "replace an existing file of the same version"},
      {"ffCustomTargetName", "TargetName includes the file's name (for external files found by a wildcard)"},
      {"ffOnlyIfTargetExists", "install only when the file already exists"},
      {"ffNoRegisterError", "registration failures are not reported"},
      {"ffOtherView", "the file is in the other view than the setup's architecture's (set by \"32bit\" or \"64bit\")"},
      {"dlHasVersion", "the file carries a version number"},
      // Shortcuts
      {"scNeverUninstall", "the shortcut stays at uninstall"},
      {"scOnlyIfTargetExists", "create the shortcut only when its target exists"},
      {"scUseAppPaths", "look the target up under the system's registered application paths first"},
      {"scOtherView", "the target is in the other view than the setup's architecture's (set by \"32bit\" or \"64bit\")"},
      // INI
      {"ieCreateKeyIfMissing", "write only when the key does not exist yet"},
      {"ieUninstallDeleteKey", "delete the key at uninstall"},
      {"ieUninstallDeleteSection", "delete the whole section at uninstall"},
      {"ieUninstallDeleteEmptySection", "delete the section at uninstall when it is empty"},
      {"ieHasValue", "the entry writes its Value (set by cwbuild when Value is given)"},
      {"ieOtherView", "the INI file is in the other view than the setup's architecture's (set by \"32bit\" or \"64bit\")"},
      // Registry
      {"rgCreateValueIfMissing", "write only when the value does not exist yet"},
      {"rgUninstallDeleteValue", "delete the value at uninstall"},
      {"rgUninstallClearValue", "empty the value at uninstall"},
      {"rgUninstallDeleteKey", "delete the key and everything under it at uninstall"},
      {"rgUninstallDeleteEmptyKey", "delete the key at uninstall when it holds nothing"},
      {"rgKeepStringType", "when {olddata} finds a string value, keep its kind of string"},
      {"rgDeleteKeyFirst", "delete the key and everything under it before writing"},
      {"rgDeleteValueFirst", "delete the value before writing (with Typ none: only delete)"},
      {"rgNoError", "failures are not reported"},
      {"rgNoCreateKey", "never create the key; skip the entry when the key is missing"},
      {"rgOtherView", "write in the other registry view than the setup's architecture's (set by \"32bit\" or \"64bit\")"},
      // Run
      {"rnShellExec", "open the file through the shell instead of starting it as a program"},
      {"rnSkipIfMissing", "skip without a message when the file does not exist"},
      {"rnPostInstall", "offer the program as a box on the Finished page instead of running it during the installation"},
      {"rnUnchecked", "that box starts unticked"},
      {"rnSkipIfSilent", "skipped in silent runs"},
      {"rnSkipIfNotSilent", "run only in silent runs"},
      {"rnHideWizard", "hide the wizard while the program runs"},
      {"rnOtherView", "the program is in the other view than the setup's architecture's (set by \"32bit\" or \"64bit\")"},
  };
  // The table is constant, so the lookup uses find; operator[] would have to insert an empty entry
  // for an unknown name and does not compile on a constant map. An unknown flag therefore leaves
  // the table as it was, and asking again gives the same answer.
  auto found = meanings.find(Flag);
  // The end position must be tested before the entry is used, since it refers to no element. Both
  // outcomes are character pointers that become a new string, so the caller owns its copy and may
  // change it. For example, "tyCustom" returns its sentence, and a name that is not listed returns
  // a string of length 0.
  return found == meanings.end() ? "" : found->second;
}

// Record and field are both needed because a field name can occur in several records: Run.Name and
// UninstallRun.Name have separate entries, whose equal texts must be kept equal by hand. Only some
// fields have a note, so an empty result is normal and does not mean that the field is unknown.
// Run.Parameters has one, for instance, while asking for Parameters of UninstallRun gives an empty
// string.
std::string FieldNote(const std::string& Record, const std::string& Field) {
  // Most of these notes say which flag or other field makes a field take effect, so they have to
  // agree with the flag texts in FlagMeaning: Setup.DefaultInstallDir, for example, depends on
  // hfCreateProductDir, which is explained there. Long notes are split into adjacent literals that
  // the compiler joins with nothing between them; each piece but the last therefore ends in a
  // space, without which two words would run together. As with the flags, the table is built on
  // the first call and a repeated key would lose one of its texts.
  static const std::map<std::string, const char*> notes = {
      {"Setup.DefaultInstallDir", "the application folder {app}; used only with hfCreateProductDir, and required then"},
      {"Setup.UninstallShortcutName",
       "the uninstall shortcut in the program group; setup creates it only with hfUninstallable and "
       "hfAlwaysUninstallShortcut (Windows lists the program among the programs to remove instead)"},
      {"Setup.UninstallerDir", "where the uninstaller and its data go; only with hfUninstallable"},
      {"Setup.UninstallListName", "the name in the list of programs to remove (default ProductTitle); only with hfUninstallRegKey"},
      {"Setup.UninstallListIcon", "the icon in the list of programs to remove; only with hfUninstallRegKey"},
      {"Setup.LogAppendMode", "how a later installation treats the uninstall log; only with hfUninstallable"},
      {"Setup.UninstallerLook", "the uninstaller's window style; only with hfUninstallable"},
      {"Setup.PasswordChecksum", "the CRC-32 of older setups' passwords, checked only with hfPassword and no password hash; give Password instead"},
      {"Setup.BackgroundColor1", "the background's first colour; only with hfBackgroundVisible (hfHorizontalGradient: left, else top)"},
      {"Setup.BackgroundColor2", "the background's second colour; only with hfBackgroundVisible"},
      {"Setup.DefaultMenuFolder",
       "the program group; its page is skipped with hfHideGroupPage; in the user's own Programs folder with hfUsePersonalMenu"},
      {"Setup.ProductVersion", "in the uninstall key (only with hfUninstallRegKey) and the single file's version resource"},
      {"Setup.PublisherName", "in the uninstall key (only with hfUninstallRegKey) and the single file's version resource"},
      {"Setup.PublisherWebAddress", "in the uninstall key; only with hfUninstallRegKey"},
      {"Setup.SupportWebAddress", "in the uninstall key; only with hfUninstallRegKey"},
      {"Setup.UpdatesWebAddress", "in the uninstall key; only with hfUninstallRegKey"},
      {"Components.Types", "the setup types that include the component; with cpFixed the type alone decides"},
      {"Tasks.GroupDescription", "tasks of one group with tsExclusive are shown as radio buttons"},
      {"Files.SourceName",
       "with External the file on the target machine (constants and wildcards allowed; ffSkipMissingSource skips it "
       "quietly when missing); otherwise only a name"},
      {"Files.TargetName",
       "the installed file's full name (required, except with a wildcard Source, whose files go to DestDir); "
       "with External and a wildcard SourceName only its folder is taken, with ffCustomTargetName its name too"},
      {"Files.FileKind",
       "setup places an uninstallerexe as uninsNNN.exe with its messages appended, or in uninsNNN.msg with "
       "/DETACHEDMSG and always when the program is signed (so that it stays as it was signed)"},
      {"Files.FontTitle", "registers the installed file as a font of this name (not with ffDeleteAtEnd); ffNotTrueType for other fonts"},
      {"Files.ReplaceMode", "keepnewerquietly and normal compare versions; ffCompareTimeStamp and ffReplaceSameVersion refine it"},
      {"Ini.Value", "written only when given (cwbuild sets ieHasValue); with ieCreateKeyIfMissing only when the key is missing"},
      {"Registry.ValueData", "needs a Typ other than none; with rgCreateValueIfMissing written only when the value is missing"},
      {"Registry.Typ", "none (the default) writes only the key: give a value type with ValueData"},
      {"Run.Description", "the text of the Finished page's box; only with rnPostInstall"},
      {"Run.Parameters", "with rnShellExec passed to the program that opens the file"},
      {"Run.Name", "with rnShellExec any file the shell can open; with rnSkipIfMissing skipped quietly when missing"},
      {"UninstallRun.Name", "with rnShellExec any file the shell can open; with rnSkipIfMissing skipped quietly when missing"},
      {"Registry.ValueName", "empty: the key's default value; with Typ none and rgDeleteValueFirst the value is only deleted"},
      {"Shortcuts.Filename",
       "with scUseAppPaths looked up among the registered application paths first; with scOnlyIfTargetExists the "
       "shortcut is made only when it exists"},
  };
  // The key is put together exactly as the table spells it: "Files" and "FontTitle" give
  // "Files.FontTitle". Callers pass the two names without the dot; a name that already contains
  // the record would produce a key that matches nothing. The joined string is temporary, which is
  // enough because the position found refers to the table and not to the key.
  auto found = notes.find(Record + "." + Field);
  // An empty string stands for "no note", so a table entry with an empty text could not be told
  // from a missing one. The text is copied into the result, and the caller never holds a reference
  // into the table.
  return found == notes.end() ? "" : found->second;
}

}  // namespace cw
