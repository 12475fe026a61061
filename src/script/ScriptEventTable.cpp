/*
 * Holds a fixed table that describes, for each event a script may declare, the source declaration,
 * the moment of the call and the type codes of result and parameters. The table has no logic of
 * its own; callers get a read-only reference to one shared instance. The same signature stands in
 * each entry twice, once as text and once as type codes, so both must be changed together.
 */
#include "script/ScriptEventTable.h"

namespace cw {

const std::vector<TScriptEventInfo>& ScriptEventTable() {
  using T = TPasTypeCode;
  // Built on the first call and kept until the program ends, so references and pointers to entries
  // stay valid. Integer in a declaration is written as Longint in the codes, T::None as result
  // marks a procedure, and an empty last list means no parameters.
  static const std::vector<TScriptEventInfo> events = {
      {"InitializeSetup", "function InitializeSetup: Boolean;",
       "once at start-up, after the script is compiled; False ends setup without a message", T::Boolean, {}},
      {"DeInitializeSetup", "procedure DeInitializeSetup;", "once when setup ends", T::None, {}},
      {"CurStepChanged", "procedure CurStepChanged(CurStep: Integer);",
       "at each step of the run (csStart, csWizard, csCopy, csFinished, ...)", T::None, {T::Longint}},
      {"CurPageChanged", "procedure CurPageChanged(CurPage: Integer);", "when the wizard shows a page (wp... values)",
       T::None, {T::Longint}},
      {"SkipCurPage", "function SkipCurPage(CurPage: Integer): Boolean;",
       "before the wizard shows a page (never the Welcome page); True skips it", T::Boolean, {T::Longint}},
      {"NextButtonClick", "function NextButtonClick(CurPage: Integer): Boolean;",
       "when the user clicks Next; False keeps the wizard on the page", T::Boolean, {T::Longint}},
      {"BackButtonClick", "function BackButtonClick(CurPage: Integer): Boolean;",
       "when the user clicks Back; False keeps the wizard on the page", T::Boolean, {T::Longint}},
      {"CheckPassword", "function CheckPassword(Password: String): Boolean;",
       "when the password typed does not match the setup's own; True accepts it. Declaring it shows the password page",
       T::Boolean, {T::String}},
      {"UpdateReadyMemo", "function UpdateReadyMemo(Space: String): String;",
       "when the Ready page is shown; the result replaces the summary of the choices (Space holds six spaces)",
       T::String, {T::String}},
      {"NeedRestart", "function NeedRestart: Boolean;",
       "before installing, when no restart is needed yet; True asks for one at the end", T::Boolean, {}},
  };
  return events;
}

}  // namespace cw
