/*
 * Reads a JSON description into a TBuildDescription: header, settings, entry lists, languages,
 * pictures and output options. LoadDescription drives it all. It parses the file, sets the code
 * page that later text reads depend on, then runs one reader per section, and throws at the end if
 * errors were gathered. Fail leaves the reader it is called in, Error and Warning let it go on,
 * and Collect keeps a failure inside one section so that the others are still read. The readers
 * share the root field, its document and one TDiagnostics. DescriptionRecords holds the field
 * rules for the record readers, and the registrar functions at the end work on the finished
 * description.
 */
#include "cwbuild/Description.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <random>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "common/Architecture.h"
#include "common/InstallScope.h"
#include "common/LanguageChoice.h"
#include "common/RunState.h"
#include "cwbuild/CodePage.h"
#include "cwbuild/DefaultMessages.h"
#include "cwbuild/DefaultPictures.h"
#include "cwbuild/DescriptionChecks.h"
#include "cwbuild/DescriptionError.h"
#include "cwbuild/FileData.h"
#include "cwbuild/FileSources.h"
#include "cwbuild/JsonField.h"
#include "cwbuild/RecordFields.h"
#include "cwbuild/ShippedLanguages.h"
#include "cwbuild/Wildcard.h"
#include "setupdata/PasswordHash.h"
#include "setupdata/Messages.h"

namespace cw {

// Starting value for the header and for each list entry. It is assigned before the record's own
// fields are read, so a MinVersion in the description replaces it. The registrar and uninstaller
// entries the build adds carry it too.
const TVersionRequirement DefaultMinVersion{0x04000000, 0x03330000, 0};

namespace {

namespace fs = std::filesystem;

// Used when the description has no CodePage. ReadCodePage returns no converter for this number, so
// the texts then stay in UTF-8.
constexpr int DefaultCodePage = UTF8CodePage;

// LoadDescription reports a top-level key that is not listed here as unknown, so a new section
// needs its name here as well as a reader. DescriptionTopLevelKeys hands out the same list.
const char* const TopLevelKeys[] = {
    "$schema", "CodePage", "Setup", "WindowFonts", "Messages", "MessagesFile", "Languages", "CustomMessages", "WizardImage",
    "WizardSmallImage", "Output", "Types", "Components", "Tasks", "Dirs", "Files", "Shortcuts",
    "Ini", "Registry", "InstallDelete", "UninstallDelete", "Run", "UninstallRun"};

// The header's texts that may instead come from a file: JSON field -> record field.
const std::pair<const char*, const char*> DocumentFileFields[] = {
    {"LicenseDocFile", "LicenseDoc"},
    {"PreInstallDocFile", "PreInstallDoc"},
    {"PostInstallDocFile", "PostInstallDoc"},
    {"ScriptFile", "ScriptText"}};

// The cast to unsigned char is needed because tolower is undefined for negative values, and char
// may be signed: a byte above 127 would otherwise reach it as a negative number.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strips spaces and tabs only. For a text of nothing but blanks both searches give npos, and the
// test on b returns an empty string before substr would be called with npos as its start, which
// throws.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Splits a comma-separated list and drops empty pieces: "main, ,extra," gives "main" and "extra".
// An empty list gives no names, which is how an entry without a Components or Tasks restriction
// passes CheckReferences.
std::vector<std::string> SplitNames(const std::string& List) {
  std::vector<std::string> names;
  size_t start = 0;
  // With <= the piece after a trailing comma is visited as well. For "a," the second round starts
  // at 2, the size of the text, where substr still returns an empty string instead of throwing.
  while (start <= List.size()) {
    size_t comma = List.find(',', start);
    if (comma == std::string::npos) comma = List.size();
    std::string name = Trim(List.substr(start, comma - start));
    if (!name.empty()) names.push_back(name);
    start = comma + 1;
  }
  return names;
}

// Names of types, components or tasks; compared without regard to case, like the runtime.
using TNameSet = std::vector<std::string>;

// Only Name is lowered here, so Names must hold lowered names already, as CollectNames stores
// them. A set filled with mixed case would never match those entries.
bool HasName(const TNameSet& Names, const std::string& Name) {
  return std::find(Names.begin(), Names.end(), Lower(Name)) != Names.end();
}

// ---- header and fonts ----

void CheckSliceBaseName(const TJsonField& Field, const std::string& Name) {
  if (Name.empty()) Field.Fail("the slice base name must not be empty");
  if (Name.find_first_of("\\/:*?\"<>|") != std::string::npos)
    Field.Fail("\"" + Name + "\" cannot be part of a file name");
}

// Works in layers: the defaults, then the description's own fields, then documents read from
// files, then values derived from the product name. The derived values must come last because they
// copy ProductName as the description gave it.
TInstallHeader ReadInstallHeader(const TJsonField& Setup, const TCodePage* CodePage) {
  TInstallHeader h = DefaultInstallHeader();
  ReadRecordFields(Setup, h, DescriptionRules("Setup"));

  // Each pair names a key that holds a file name and the header field that takes the file's
  // contents. The field is looked up by name in the record layout, so a new document needs only a
  // new pair in DocumentFileFields. Giving both the text and the file is an error, so neither
  // silently wins.
  for (const auto& [fileKey, field] : DocumentFileFields) {
    auto file = Setup.Find(fileKey);
    if (!file) continue;
    if (Setup.Find(field)) file->Fail(std::string("give either ") + field + " or " + fileKey + ", not both");
    *LayoutOf<TInstallHeader>().FindString(field)->Address(&h) = file->FileContents();
  }
  // The password itself goes into the settings as a salted hash (ReadPasswordSettings); the
  // header only says that there is one.
  if (Setup.Find("Password")) {
    h.PasswordChecksum = 0;
    h.Options.Include(hfPassword);
  }
  // These defaults depend on whether the key is present, not on whether its text is empty. A
  // ProductTitle written as an empty string is therefore left alone, while a missing one becomes
  // the product name.
  if (!Setup.Find("ProductTitle")) h.ProductTitle = h.ProductName;
  if (!Setup.Find("ProductIdent")) h.ProductIdent = h.ProductName;
  if (!Setup.Find("DefaultMenuFolder")) h.DefaultMenuFolder = h.ProductName;
  // CodePage is null for a UTF-8 description, and DBCSLeadBytes then keeps its default. A
  // DBCSLeadBytes written in the description takes precedence over the code page's own set.
  if (!Setup.Find("DBCSLeadBytes") && CodePage) h.DBCSLeadBytes = CodePage->LeadBytes();
  if (auto base = Setup.Find("SliceBaseName")) CheckSliceBaseName(*base, h.SliceBaseName);
  return h;
}

// A salt of its own for every setup built, so that one search cannot serve many setups.
std::string RandomSalt() {
  std::random_device source;
  std::string salt;
  while (salt.size() < PasswordSaltLength) {
    const unsigned int word = source();
    // Takes four bytes from each random word, lowest byte first. The length is tested again here
    // so that the salt ends exactly at PasswordSaltLength even when that is no multiple of four: a
    // length of 10 would use 4 + 4 + 2 bytes.
    for (int i = 0; i < 4 && salt.size() < PasswordSaltLength; ++i) salt += static_cast<char>(word >> (8 * i));
  }
  return salt;
}

void ReadPasswordSettings(const TJsonField& Setup, TSetupSettings& Settings) {
  if (auto password = Setup.Find("Password"))
    WritePasswordHash(Settings, password->Text(), RandomSalt(), DefaultPasswordIterations);
}

// Without a WindowFonts object the defaults are returned whole. With one, only the fields it names
// change, so a description can replace a single font.
TWindowFontSettings ReadWindowFonts(const std::optional<TJsonField>& Fonts) {
  TWindowFontSettings f = DefaultWindowFonts();
  if (Fonts) {
    ReadRecordFields(*Fonts, f, DescriptionRules("WindowFonts"));
  }
  return f;
}

// ---- entry lists ----

template <typename T>
using TFinishEntry = std::function<void(const TJsonField& Item, T& Entry)>;

// Reads one list into records in the order of the JSON array; a missing list gives an empty
// vector. Finish runs after the record's plain fields are filled in, so it may rely on them, as
// the Registry reader does with Typ.
template <typename T>
std::vector<T> ReadEntryList(const TJsonField& Root, const char* Key, const TRecordRules& Rules,
                             const TFinishEntry<T>& Finish = {}) {
  std::vector<T> entries;
  auto list = Root.Find(Key);
  if (!list) return entries;
  for (const auto& item : list->Items()) {
    T entry;
    // Must stand before ReadRecordFields; after it, this line would wipe out a MinVersion the
    // entry gives.
    entry.MinVersion = DefaultMinVersion;
    // A faulty entry is still kept, so that the entries' indexes stay those of the description.
    item.Collect([&] {
      item.RequireObject();
      ReadRecordFields(item, entry, Rules);
      if (Finish) Finish(item, entry);
    });
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Reads the lists without checking names between them. A component may be named by an entry of any
// other list, so CheckNames runs only once they are all here.
void ReadEntryLists(const TJsonField& Root, TItemLists& Lists, TFileSources& Sources) {
  Lists.Types = ReadEntryList<TTypeItem>(Root, "Types", DescriptionRules("Types"));
  Lists.Components = ReadEntryList<TComponentItem>(Root, "Components", DescriptionRules("Components"));
  Lists.Tasks = ReadEntryList<TTaskItem>(Root, "Tasks", DescriptionRules("Tasks"));
  Lists.Dirs = ReadEntryList<TDirItem>(Root, "Dirs", DescriptionRules("Dirs"));

  // Sources sees each file entry together with its JSON item and keeps what the later Expand call
  // needs. The same object must therefore live on in LoadDescription until the wildcards are
  // expanded.
  Lists.Files = ReadEntryList<TFileItem>(Root, "Files", DescriptionRules("Files"),
                                         [&](const TJsonField& Item, TFileItem& File) { Sources.Read(Item, File); });

  Lists.Shortcuts = ReadEntryList<TShortcutItem>(Root, "Shortcuts", DescriptionRules("Shortcuts"));
  // An entry that gives a Value writes it.
  Lists.Ini = ReadEntryList<TIniItem>(Root, "Ini", DescriptionRules("Ini"), [](const TJsonField& Item, TIniItem& Ini) {
    // Presence decides, not content: an empty Value still sets ieHasValue, while an entry without
    // Value leaves the flag as it was.
    if (Item.Find("Value")) Ini.Options.Include(ieHasValue);
  });
  Lists.Registry = ReadEntryList<TRegistryItem>(
      Root, "Registry", DescriptionRules("Registry"), [](const TJsonField& Item, TRegistryItem& Reg) {
        // ValueData is one of the extra keys of the Registry rules, so it is converted here and
        // not with the plain fields. How it is read depends on Typ, which ReadRecordFields has
        // already filled in.
        auto data = Item.Find("ValueData");
        if (data && Reg.Typ == vtNone)
          data->Fail(std::string(Item.Find("Typ") ? "Typ \"none\"" : "without Typ the value type is \"none\", which") +
                     " writes only the key and drops this data; add \"Typ\": \"string\" (or \"expandsz\", \"dword\", "
                     "\"binary\", \"multisz\")");
        // A dword without data is refused, since it needs a number. The other value types may
        // leave ValueData out, and the record then keeps its empty default.
        if (data) Reg.ValueData = ReadRegistryValueData(*data, Reg.Typ);
        else if (Reg.Typ == vtDWord) Item.Fail("missing required field \"ValueData\" (a dword value needs its number)");
      });
  Lists.InstallDeletes = ReadEntryList<TDeleteItem>(Root, "InstallDelete", DescriptionRules("InstallDelete"));
  Lists.UninstallDeletes = ReadEntryList<TDeleteItem>(Root, "UninstallDelete", DescriptionRules("UninstallDelete"));
  Lists.Runs = ReadEntryList<TRunItem>(Root, "Run", DescriptionRules("Run"));
  Lists.UninstallRuns = ReadEntryList<TRunItem>(Root, "UninstallRun", DescriptionRules("UninstallRun"));
}

// ---- names of types, components and tasks ----

template <typename T>
TNameSet CollectNames(const TJsonField& Root, const char* Key, const std::vector<T>& Entries, const char* What) {
  // Returns the lowered names of one list for HasName and reports unusable or repeated ones on the
  // way. Errors are recorded and the loop goes on, so one run shows all faulty names of the list.
  TNameSet names;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const std::string& name = Entries[i].Name;
    // Entries has elements only when the list was found, and ReadEntryList keeps faulty entries
    // too, so index i means the same item in the JSON array and in the records.
    const TJsonField item = Root.Find(Key)->Item(i);
    if (!item.Value().is_object() || !item.Find("Name")) continue;  // reported already
    // A comma is refused because SplitNames would cut such a name apart: a component called "a,b"
    // could never be matched by a reference, which would look for "a" and "b".
    if (Trim(name).empty() || name.find(',') != std::string::npos)
      item.Find("Name")->Error(std::string("\"") + name + "\" is not a valid " + What + " name");
    else if (HasName(names, name))
      item.Find("Name")->Error(std::string("duplicate ") + What + " name \"" + name + "\"");
    // The name is added even after an error. References to it then count as known, and the author
    // does not get a second, misleading message for the same mistake.
    names.push_back(Lower(name));
  }
  return names;
}

// Member picks the record's string and Field is the JSON key it was read from; the two must belong
// together, because the error is attached to that key. A name can only come out of SplitNames if
// the key was given, so Find(Field) has a value at that point.
template <typename T>
void CheckReferences(const TJsonField& Root, const char* Key, const std::vector<T>& Entries,
                     std::string T::*Member, const char* Field, const TNameSet& Known, const char* What) {
  for (size_t i = 0; i < Entries.size(); ++i)
    for (const auto& name : SplitNames(Entries[i].*Member))
      if (!HasName(Known, name))
        Root.Find(Key)->Item(i).Find(Field)->Error(std::string("unknown ") + What + " \"" + name + "\"" +
                                                      DidYouMean(name, Known));
}

// Works for any record type with Components and Tasks strings. Types, components and tasks do not
// go through it, as they refer only to the level above them, or to nothing.
template <typename T>
void CheckSelection(const TJsonField& Root, const char* Key, const std::vector<T>& Entries,
                    const TNameSet& Components, const TNameSet& Tasks) {
  CheckReferences(Root, Key, Entries, &T::Components, "Components", Components, "component");
  CheckReferences(Root, Key, Entries, &T::Tasks, "Tasks", Tasks, "task");
}

// Collects the three name sets before checking any reference, so the order of sections in the
// description does not matter. Components may name types, tasks may name components, and the
// remaining lists may name components and tasks.
void CheckNames(const TJsonField& Root, const TItemLists& L) {
  TNameSet types = CollectNames(Root, "Types", L.Types, "type");
  TNameSet components = CollectNames(Root, "Components", L.Components, "component");
  TNameSet tasks = CollectNames(Root, "Tasks", L.Tasks, "task");
  CheckReferences(Root, "Components", L.Components, &TComponentItem::Types, "Types", types, "type");
  CheckReferences(Root, "Tasks", L.Tasks, &TTaskItem::Components, "Components", components, "component");
  CheckSelection(Root, "Dirs", L.Dirs, components, tasks);
  CheckSelection(Root, "Files", L.Files, components, tasks);
  CheckSelection(Root, "Shortcuts", L.Shortcuts, components, tasks);
  CheckSelection(Root, "Ini", L.Ini, components, tasks);
  CheckSelection(Root, "Registry", L.Registry, components, tasks);
  CheckSelection(Root, "InstallDelete", L.InstallDeletes, components, tasks);
  CheckSelection(Root, "UninstallDelete", L.UninstallDeletes, components, tasks);
  CheckSelection(Root, "Run", L.Runs, components, tasks);
  CheckSelection(Root, "UninstallRun", L.UninstallRuns, components, tasks);
}

// ---- messages and pictures ----

// An author writes a line break in a message as %n; %% stays for the setup to turn into one percent sign.
std::string WithLineBreaks(const std::string& Text) {
  // Turns %n into CR LF and copies everything else, including arguments such as %1 and a percent
  // sign at the very end, which the length tests let through unchanged.
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '%' && i + 1 < Text.size() && Text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else if (Text[i] == '%' && i + 1 < Text.size() && Text[i + 1] == '%') {
      // Both percent signs are consumed together so that the second cannot start a new %n. "50%%n"
      // stays as it is; without this branch it would turn into "50%" and a line break.
      out += "%%";
      ++i;
    } else {
      out += Text[i];
    }
  }
  return out;
}

// Message texts an author gives (MessagesFile, then Messages): identifier -> text.
using TMessageTexts = std::vector<std::pair<int, std::string>>;

// Translates message names into their index in SetupMessageNames, which is also the index into a
// language's Texts. Names must match exactly, case included. An unknown one fails instead of being
// dropped, so a misspelt message does not quietly stay in its default wording.
void CollectMessageTexts(const TJsonField& Object, TMessageTexts& Texts) {
  Object.ForEachMember([&](const std::string& Name, const TJsonField& Text) {
    auto* end = SetupMessageNames + SetupMessageCount;
    auto* found = std::find_if(SetupMessageNames, end, [&](const char* n) { return Name == n; });
    if (found == end)
      Text.Fail("unknown message name" + DidYouMean(Name, std::vector<std::string>(SetupMessageNames, end)));
    Texts.emplace_back(static_cast<int>(found - SetupMessageNames), WithLineBreaks(Text.Text()));
  });
}

// The texts of Object's MessagesFile and Messages (a file's name is relative to the description).
TMessageTexts ReadMessageTexts(const TJsonField& Object) {
  // The file is read before the inline Messages, and ApplyMessageTexts lets later pairs overwrite
  // earlier ones. A message given in both places therefore ends up with the inline text.
  TMessageTexts texts;
  if (auto file = Object.Find("MessagesFile")) {
    fs::path path = file->ExistingFile();
    const TJsonDocument& root = Object.Document();
    // The messages file gets a document of its own: errors show its path relative to the
    // description, names inside it resolve from its own folder, and the outer code page is passed
    // on so that both sources convert alike.
    TJsonDocument doc{(fs::path(root.DisplayName).parent_path() / file->Utf8()).generic_string(), path.parent_path(),
                      root.CodePage};
    TJson json = ParseJsonFile(path, doc.DisplayName);
    CollectMessageTexts(TJsonField(doc, json, ""), texts);
  }
  if (auto inline_ = Object.Find("Messages")) CollectMessageTexts(*inline_, texts);
  return texts;
}

// The ids come from CollectMessageTexts and so lie below SetupMessageCount; Texts must be at least
// that long, because no range is checked here. For a repeated id the last text wins.
void ApplyMessageTexts(const TMessageTexts& Given, std::vector<std::string>& Texts) {
  for (const auto& [id, text] : Given) Texts[static_cast<size_t>(id)] = text;
}

// A shipped text (UTF-8) in the description's code page.
std::string InCodePage(const TJsonField& Place, const std::string& Text) {
  // Without a code page the text is returned untouched. Otherwise a character that the page cannot
  // express fails at Place, the field that asked for the language, as the shipped text itself has
  // no position in the description.
  const TCodePage* codePage = Place.Document().CodePage;
  if (!codePage || codePage->Number() == UTF8CodePage) return Text;
  std::string out, problem;
  if (!codePage->FromUTF8(Text, out, problem)) Place.Fail("the shipped translation cannot be written: " + problem);
  return out;
}

// ReadListedLanguage checks an entry's keys against this list itself, because a language is not a
// record with a layout and rules. A key added to the reader must be added here too.
const char* const LanguageKeys[] = {"Name", "DisplayName", "LanguageID", "Messages", "MessagesFile", "CustomMessages",
                                    "LicenseDoc", "LicenseDocFile", "PreInstallDoc", "PreInstallDocFile",
                                    "PostInstallDoc", "PostInstallDocFile"};

// Names of languages go on the command line (/LANG=) and into the script: letters, digits, - and _.
void CheckLanguageName(const TJsonField& Field, const std::string& Name) {
  // The test for an empty name is needed because all_of is true for an empty range and would
  // accept it.
  const bool plain = !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (!plain) Field.Fail("a language name is letters, digits, - and _ only");
}

// One of a language's documents: Key inline or KeyFile read from a file.
std::string ReadLanguageDocument(const TJsonField& Language, const std::string& Key) {
  // A language may have neither form of the document; the result is then an empty string and not
  // an error.
  auto text = Language.Find(Key);
  auto file = Language.Find(Key + "File");
  if (text && file) file->Fail("give either " + Key + " or " + Key + "File, not both");
  if (file) return file->FileContents();
  return text ? text->Text() : std::string();
}

// The texts of one listed language: the shipped translation (or English), the description's
// own messages for every language, then the language's own.
TMessageLanguage ReadListedLanguage(const TJsonField& Entry, const TMessageTexts& ForAll) {
  Entry.RequireObject();
  Entry.ForEachMember([](const std::string& Key, const TJsonField& Value) {
    if (std::none_of(std::begin(LanguageKeys), std::end(LanguageKeys), [&](const char* k) { return Key == k; }))
      Value.Fail("unknown field" + DidYouMean(Key, std::vector<std::string>(std::begin(LanguageKeys), std::end(LanguageKeys))));
  });
  auto nameField = Entry.Find("Name");
  if (!nameField) Entry.Fail("missing required field \"Name\"");
  TMessageLanguage language;
  language.Name = nameField->Utf8();
  CheckLanguageName(*nameField, language.Name);
  const TShippedLanguage* shipped = FindShippedLanguage(language.Name);
  const TMessageTexts own = ReadMessageTexts(Entry);
  // A language that is not shipped must bring texts. The mere presence of MessagesFile is enough,
  // even if that file holds no messages; the warning about missing texts then covers what is
  // lacking.
  if (!shipped && own.empty() && !Entry.Find("MessagesFile")) {
    std::vector<std::string> names;
    for (const TShippedLanguage& l : ShippedLanguages()) names.push_back(l.Name);
    nameField->Fail("no translation of \"" + language.Name + "\" is shipped" + DidYouMean(language.Name, names) +
                    "; give its Messages or MessagesFile");
  }
  if (shipped) {
    // Shipped texts are stored in UTF-8 and converted one by one. The author's own texts are
    // applied further down and do not pass through InCodePage.
    language.Texts = ShippedLanguageTexts(*shipped);
    for (std::string& text : language.Texts) text = InCodePage(*nameField, text);
  } else {
    // English fills the gaps of a language that is not shipped. The vector given marks the ids
    // covered by the description's common messages or the language's own, so that the rest can be
    // counted for the warning.
    language.Texts = DefaultMessageTexts();
    std::vector<bool> given(language.Texts.size());
    for (const TMessageTexts* texts : {&ForAll, &own})
      for (const auto& entry : *texts) given[static_cast<size_t>(entry.first)] = true;
    std::vector<std::string> missing;
    // A message whose English text is empty is not counted, since nothing would show in English
    // for it.
    for (size_t id = 0; id < given.size(); ++id)
      if (!given[id] && !language.Texts[id].empty()) missing.push_back(SetupMessageNames[id]);
    if (!missing.empty())
      nameField->Warning(std::to_string(missing.size()) + " messages not given, shown in English: " + missing.front() +
                         (missing.size() > 1 ? " ..." : ""));
  }
  // These two calls must keep this order: the language's own messages come second and overwrite a
  // common message with the same id.
  ApplyMessageTexts(ForAll, language.Texts);
  ApplyMessageTexts(own, language.Texts);
  if (auto display = Entry.Find("DisplayName")) language.DisplayName = display->Text();
  else language.DisplayName = shipped ? InCodePage(*nameField, shipped->DisplayName) : language.Name;
  // The range keeps the number within 16 bits. If LanguageID is missing, a shipped language
  // supplies its own, and otherwise KnownLanguageID looks it up by name.
  if (auto id = Entry.Find("LanguageID")) language.LanguageID = static_cast<uint32_t>(id->Integer(0, 0xFFFF));
  else language.LanguageID = shipped ? shipped->LanguageID : KnownLanguageID(language.Name);
  language.LicenseText = ReadLanguageDocument(Entry, "LicenseDoc");
  language.InfoBeforeText = ReadLanguageDocument(Entry, "PreInstallDoc");
  language.InfoAfterText = ReadLanguageDocument(Entry, "PostInstallDoc");
  return language;
}

// CustomMessages: name -> text for every language, or name -> {language: text}; a language's
// own CustomMessages come last. A language without a message takes the first language's.
void ReadCustomMessages(const TJsonField& Root, std::vector<TMessageLanguage>& Languages) {
  // Replaces the text when the language already has the name and appends it otherwise, so a name
  // occurs once per language and a later pass can override an earlier one.
  auto set = [](TMessageLanguage& L, const std::string& Name, std::string Text) {
    for (auto& [name, text] : L.CustomMessages)
      if (name == Name) {
        text = std::move(Text);
        return;
      }
    L.CustomMessages.emplace_back(Name, std::move(Text));
  };
  std::vector<std::string> order;  // every name, as first given
  auto note = [&](const std::string& Name) {
    if (std::find(order.begin(), order.end(), Name) == order.end()) order.push_back(Name);
  };
  if (auto all = Root.Find("CustomMessages"))
    all->ForEachMember([&](const std::string& Name, const TJsonField& Value) {
      note(Name);
      // A plain string goes to each language. An object is read as language names with texts, and
      // a language it leaves out is dealt with in the last loop.
      if (Value.Value().is_string()) {
        for (TMessageLanguage& l : Languages) set(l, Name, WithLineBreaks(Value.Text()));
        return;
      }
      Value.ForEachMember([&](const std::string& LanguageName, const TJsonField& Text) {
        // Languages are matched with SameTextAscii, the comparison ReadMessageLanguages uses to
        // refuse duplicates, so a name here cannot fit two of them.
        auto it = std::find_if(Languages.begin(), Languages.end(),
                               [&](const TMessageLanguage& l) { return SameTextAscii(l.Name, LanguageName); });
        if (it == Languages.end()) {
          std::vector<std::string> names;
          for (const TMessageLanguage& l : Languages) names.push_back(l.Name);
          Text.Fail("not a language of this setup" + DidYouMean(LanguageName, names));
        }
        set(*it, Name, WithLineBreaks(Text.Text()));
      });
    });
  if (auto list = Root.Find("Languages")) {
    // Entry i and language i belong together because ReadMessageLanguages adds one language per
    // list entry, in order. Sorting or filtering the languages before this call would hand texts
    // to the wrong one.
    const std::vector<TJsonField> entries = list->Items();
    for (size_t i = 0; i < entries.size() && i < Languages.size(); ++i)
      if (auto own = entries[i].Find("CustomMessages"))
        own->ForEachMember([&](const std::string& Name, const TJsonField& Text) {
          note(Name);
          set(Languages[i], Name, WithLineBreaks(Text.Text()));
        });
  }
  for (const std::string& name : order)
    for (TMessageLanguage& l : Languages) {
      auto has = [&](const TMessageLanguage& L) {
        return std::any_of(L.CustomMessages.begin(), L.CustomMessages.end(), [&](const auto& m) { return m.first == name; });
      };
      if (has(l)) continue;
      auto donor = std::find_if(Languages.begin(), Languages.end(), has);
      Root.Find("CustomMessages").value_or(Root).Warning("custom message \"" + name + "\" has no text in \"" + l.Name +
                                                        "\"; it takes the one of \"" + donor->Name + "\"");
      set(l, name, std::find_if(donor->CustomMessages.begin(), donor->CustomMessages.end(),
                                [&](const auto& m) { return m.first == name; })->second);
    }
}

// A successful call returns at least one language: the listed ones, or a single default language
// when the description has no Languages. An empty list is refused, because later code takes the
// first language as the pattern for custom messages.
std::vector<TMessageLanguage> ReadMessageLanguages(const TJsonField& Root) {
  const TMessageTexts forAll = ReadMessageTexts(Root);
  std::vector<TMessageLanguage> languages;
  if (auto list = Root.Find("Languages")) {
    const std::vector<TJsonField> entries = list->Items();
    if (entries.empty()) list->Fail("list at least one language");
    for (const TJsonField& entry : entries) {
      TMessageLanguage language = ReadListedLanguage(entry, forAll);
      for (const TMessageLanguage& earlier : languages)
        if (SameTextAscii(earlier.Name, language.Name)) entry.Find("Name")->Fail("language \"" + language.Name + "\" is listed twice");
      languages.push_back(std::move(language));
    }
  } else {
    TMessageLanguage language;
    language.Name = DefaultLanguageName;
    language.Texts = DefaultMessageTexts();
    ApplyMessageTexts(forAll, language.Texts);
    languages.push_back(std::move(language));
  }
  // Has to follow the loop: it looks languages up by name and by position, and so needs the
  // complete vector.
  ReadCustomMessages(Root, languages);
  return languages;
}

// Setup.ShowLanguageDialog: stored as the setting when given (the runtime's default is "auto").
void ReadLanguageDialog(const TJsonField& Setup, TSetupSettings& Settings) {
  auto field = Setup.Find("ShowLanguageDialog");
  if (!field) return;
  const std::string name = field->Utf8();
  if (!LanguageDialogNamed(name)) field->Fail("expected \"yes\", \"no\" or \"auto\"" + DidYouMean(name, {"yes", "no", "auto"}));
  Settings.Set(ShowLanguageDialogSetting, name);
}

// Default is called only if the key is missing, so the built-in picture is not drawn when the
// author supplies one.
std::vector<uint8_t> ReadPicture(const TJsonField& Root, const char* Key, std::vector<uint8_t> (*Default)()) {
  auto field = Root.Find(Key);
  if (!field) return Default();
  std::string bytes = field->FileContents();
  // The length is tested first, which also guarantees that bytes 0 and 1 exist. Only the length
  // and the BM signature are checked here; the picture's size and colour depth are not.
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') field->Fail("\"" + field->Utf8() + "\" is not a bitmap file");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ---- output ----

TFileDataCodec ReadCompression(const TJsonField& Setup) {
  auto field = Setup.Find("Compression");
  if (!field) return TFileDataCodec::Zstd;
  const std::string name = field->Utf8();
  // The accepted names are those CodecName returns, compared exactly. A new codec has to be added
  // to this list, to CodecName and to the suggestions below.
  for (TFileDataCodec codec : {TFileDataCodec::Zstd, TFileDataCodec::Zlib})
    if (name == CodecName(codec)) return codec;
  field->Fail("unknown compression" + DidYouMean(name, {"zstd", "zlib"}));
}

// Setup.Architecture: an x64 setup stores the setting; x86, the default, stores nothing, so that
// its data stays in the older formats.
void ReadArchitecture(const TJsonField& Setup, TSetupSettings& Settings) {
  auto field = Setup.Find("Architecture");
  if (!field) return;
  const std::string name = field->Utf8();
  const std::optional<TArchitecture> architecture = ArchitectureNamed(name);
  if (!architecture) field->Fail("unknown architecture" + DidYouMean(name, {"x86", "x64"}));
  if (*architecture != TArchitecture::X86) Settings.Set(ArchitectureSetting, ArchitectureName(*architecture));
}

// Setup.InstallScope: stored as the setting when given; a setup without it decides by the
// administrator test and keeps the older formats. A per-user setup's folder defaults to the
// user's programs folder.
void ReadInstallScope(const TJsonField& Setup, TSetupData& Data) {
  auto field = Setup.Find("InstallScope");
  if (!field) return;
  const std::string name = field->Utf8();
  const std::optional<TInstallScope> scope = InstallScopeNamed(name);
  if (!scope) field->Fail("unknown install scope" + DidYouMean(name, {"machine", "user"}));
  Data.Settings.Set(InstallScopeSetting, InstallScopeName(*scope));
  TInstallHeader& h = Data.InstallHeader;
  // Needs the header to be read already, since it looks at DefaultInstallDir and ProductName. With
  // ProductName "Demo" and no folder given, the result is {userpf}\Demo; a folder the author gave
  // is kept.
  if (*scope == TInstallScope::User && h.DefaultInstallDir.empty()) h.DefaultInstallDir = "{userpf}\\" + h.ProductName;
}

// "32bit" and "64bit" of an entry set its OtherView flag when the view asked for is not the one
// of the setup's architecture. Both at once is a mistake, and so is a 64-bit entry of an x86
// setup without a Check: it would stop the setup on 32-bit Windows.
template <typename T, typename TFlag>
void ReadEntryViews(const TJsonField& Root, const char* Key, std::vector<T>& Entries, TFlag OtherView, bool X64) {
  auto list = Root.Find(Key);
  if (!list) return;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const TJsonField item = list->Item(i);
    if (!item.Value().is_object()) continue;  // reported already
    auto bits32 = item.Find("32bit"), bits64 = item.Find("64bit");
    bool want32 = false, want64 = false;
    // Each flag is read in its own Collect, so a value of the wrong type in one does not hide a
    // mistake in the other. A flag that cannot be read counts as false.
    item.Collect([&] { want32 = bits32 && bits32->Boolean(); });
    item.Collect([&] { want64 = bits64 && bits64->Boolean(); });
    if (want32 && want64) bits64->Error("an entry is either \"32bit\" or \"64bit\"; give one of them");
    else if (want64 && !X64 && Entries[i].Check.empty())
      bits64->Error("a 64-bit entry of an x86 setup needs a Check (a function that asks IsWin64, for example), or the "
                    "setup stops on 32-bit Windows; or make the setup \"Architecture\": \"x64\"");
    // The flag means "not the setup's own view". In an x64 setup "32bit": true sets it and
    // "64bit": true changes nothing; in an x86 setup it is the other way round.
    if (X64 ? want32 : want64) Entries[i].Options.Include(OtherView);
  }
}

// Takes the architecture from the settings, so ReadArchitecture must have run before. The lists
// named here are the ones whose rules allow "32bit" and "64bit"; a list that gains these keys in
// DescriptionRecords needs a call here as well.
void ReadEntryViews(const TJsonField& Root, TSetupData& Setup) {
  const bool x64 = ArchitectureOf(Setup.Settings) == TArchitecture::X64;
  TItemLists& lists = Setup.ItemLists;
  ReadEntryViews(Root, "Files", lists.Files, ffOtherView, x64);
  ReadEntryViews(Root, "Shortcuts", lists.Shortcuts, scOtherView, x64);
  ReadEntryViews(Root, "Ini", lists.Ini, ieOtherView, x64);
  ReadEntryViews(Root, "Registry", lists.Registry, rgOtherView, x64);
  ReadEntryViews(Root, "Run", lists.Runs, rnOtherView, x64);
  ReadEntryViews(Root, "UninstallRun", lists.UninstallRuns, rnOtherView, x64);
}

// Setup.Unattended: true stores the setting; false, the default, stores nothing.
void ReadUnattended(const TJsonField& Setup, TSetupSettings& Settings) {
  if (auto field = Setup.Find("Unattended"); field && field->Boolean()) Settings.Set(UnattendedSetting, "1");
}

// Goes through the members and not through fixed lookups, so an unknown key is caught in the final
// else. Without an Output object the defaults of TOutputOptions are returned.
TOutputOptions ReadOutputOptions(const TJsonField& Root) {
  TOutputOptions o;
  auto output = Root.Find("Output");
  if (!output) return o;
  output->ForEachMember([&](const std::string& Key, const TJsonField& Value) {
    // A relative Dir is taken from the document's folder. An absolute one replaces that folder,
    // which is how the path operator / behaves.
    if (Key == "Dir") o.Dir = Root.Document().Dir / PathOfUtf8(Value.Utf8());
    else if (Key == "SliceSize") o.SliceSize = Value.Integer(MinSliceSize, MaxFileDataSize);
    else if (Key == "DiskLayout") o.DiskLayout = Value.Boolean();
    else if (Key == "Loader") o.Loader = Value.Boolean();
    else if (Key == "LoaderPrefix") {
      // Giving a prefix also switches loader mode on; with that mode on, CheckOutputOptions
      // refuses a slice size, a disk layout and a single file.
      o.LoaderPrefix = Value.ExistingFile();
      o.Loader = true;
    } else if (Key == "LoaderFile") {
      o.LoaderFile = Value.Utf8();
      if (o.LoaderFile.empty() || o.LoaderFile.find_first_of("/\\") != std::string::npos)
        Value.Fail("expected a file name without a folder");
    } else if (Key == "SingleFile") {
      const std::string name = Value.Utf8();
      if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        Value.Fail("expected a file name without a folder");
      o.SingleFile = PathOfUtf8(name);
    } else if (Key == "SetupIconFile") o.SetupIconFile = Value.ExistingFile();
    else if (Key == "SignCommand") {
      o.SignCommand = Value.Utf8();
      if (o.SignCommand.find_first_not_of(" \t") == std::string::npos) Value.Fail("expected a command");
    } else
      Value.Fail("unknown field" + DidYouMean(Key, {"Dir", "SliceSize", "DiskLayout", "Loader", "LoaderPrefix", "LoaderFile",
                                                    "SingleFile", "SetupIconFile", "SignCommand"}));
  });
  // Combinations are judged only after the loop, because the keys may come in any order and a
  // conflict may not show until the last one is read.
  std::string problem = CheckOutputOptions(o);
  if (!problem.empty()) output->Fail(problem);
  return o;
}

// Kept apart from ReadCodePage because the number is needed twice: to build the converter, and to
// be stored as TextCodePage even when there is no converter.
int CodePageNumber(const TJsonField& Root) {
  auto field = Root.Find("CodePage");
  return field ? static_cast<int>(field->Integer(1, 65535)) : DefaultCodePage;
}

// The ANSI code page the texts are converted into; none for UTF-8, the description's own form.
std::unique_ptr<TCodePage> ReadCodePage(const TJsonField& Root) {
  // The caller owns the result and must keep it alive as long as the document points to it. An
  // exception from the TCodePage constructor is reported at the CodePage field, so the author sees
  // where the number stands.
  auto field = Root.Find("CodePage");
  int number = CodePageNumber(Root);
  if (number == UTF8CodePage) return nullptr;
  try {
    return std::make_unique<TCodePage>(number);
  } catch (const Exception& e) {
    if (field) field->Fail(e.what());
    throw;
  }
}

}  // namespace

TInstallHeader DefaultInstallHeader() {
  TInstallHeader h;
  h.SliceBaseName = "SETUP";
  h.UninstallerDir = "{app}";
  h.MinVersion = DefaultMinVersion;
  h.BackgroundColor1 = 0xFF0000;  // blue (red is the low byte)
  h.BackgroundColor2 = 0x000000;  // black
  h.WizardBitmapBackColor = 0xFFFFFF;
  h.WizardSmallBitmapBackColor = 0xFFFFFF;
  return h;
}

// The starting values for ReadWindowFonts. TextCodePage is not set here; LoadDescription fills it
// in from the description's code page.
TWindowFontSettings DefaultWindowFonts() {
  TWindowFontSettings f;
  f.DialogFontName = "MS Sans Serif";
  f.DialogFontSize = 8;
  f.DialogFontStandardHeight = 13;
  f.TitleFontName = "Arial";
  f.TitleFontSize = 29;
  f.WelcomeFontName = "Arial";
  f.WelcomeFontSize = 12;
  f.CopyrightFontName = "Arial";
  f.CopyrightFontSize = 8;
  return f;
}

// The table of sections that are read as records: JSON key, record layout, whether the section is
// a list, and the rules for its fields. Extra names keys without a plain record field, which the
// readers above handle themselves; an extra key that no reader looks at would be accepted and have
// no effect.
const std::vector<TDescriptionRecord>& DescriptionRecords() {
  // The arguments are positional: required, computed, extra, hidden. An empty {} has to hold the
  // place of a group that is skipped, as in the Shortcuts row, which has extra keys but no
  // computed ones.
  auto rules = [](std::vector<std::string> Required, std::vector<std::string> Computed = {},
                  std::vector<std::string> Extra = {}, std::vector<std::string> Hidden = {}) {
    TRecordRules r;
    r.Required = std::move(Required);
    r.Computed = std::move(Computed);
    r.Extra = std::move(Extra);
    r.Hidden = std::move(Hidden);
    return r;
  };
  std::vector<std::string> headerExtra = {"Password", "Compression", "Architecture", "InstallScope", "ShowLanguageDialog",
                                          "Unattended"};
  // The file keys are taken from DocumentFileFields, so a document added there is accepted in
  // Setup without another change here.
  for (const auto& [fileKey, field] : DocumentFileFields) headerExtra.push_back(fileKey);
  // Built on the first call and kept for the rest of the run, which is why DescriptionRules can
  // return a reference into it.
  static const std::vector<TDescriptionRecord> records = {
      {"Setup", &LayoutOf<TInstallHeader>(), false,
       rules({"ProductName"},
             {"TypeCount", "ComponentCount", "TaskCount", "DirCount", "FileCount", "FileDataCount", "ShortcutCount",
              "IniCount", "RegistryCount", "InstallDeleteCount", "UninstallDeleteCount", "RunCount", "UninstallRunCount"},
             headerExtra)},
      {"WindowFonts", &LayoutOf<TWindowFontSettings>(), false, rules({}, {}, {}, {"Reserved", "TextCodePage"})},
      {"Types", &LayoutOf<TTypeItem>(), true, rules({"Name"}, {"Size"})},
      {"Components", &LayoutOf<TComponentItem>(), true, rules({"Name"}, {"Size"})},
      {"Tasks", &LayoutOf<TTaskItem>(), true, rules({"Name"})},
      {"Dirs", &LayoutOf<TDirItem>(), true, rules({"Name"})},
      {"Files", &LayoutOf<TFileItem>(), true,
       rules({}, {"DataIndex", "ExternalFileSize"},
             {"Source", "External", "FileTime", "DestDir", "Recurse", "CreateAllSubdirs", "Excludes", "SkipIfNoMatch",
              "32bit", "64bit"})},
      {"Shortcuts", &LayoutOf<TShortcutItem>(), true, rules({"ShortcutName", "Filename"}, {}, {"32bit", "64bit"})},
      {"Ini", &LayoutOf<TIniItem>(), true, rules({"Section"}, {}, {"32bit", "64bit"})},
      {"Registry", &LayoutOf<TRegistryItem>(), true, rules({"RootKey", "Subkey"}, {}, {"ValueData", "32bit", "64bit"})},
      {"InstallDelete", &LayoutOf<TDeleteItem>(), true, rules({"Name"})},
      {"UninstallDelete", &LayoutOf<TDeleteItem>(), true, rules({"Name"})},
      {"Run", &LayoutOf<TRunItem>(), true, rules({"Name"}, {}, {"32bit", "64bit"})},
      {"UninstallRun", &LayoutOf<TRunItem>(), true, rules({"Name"}, {}, {"32bit", "64bit"})},
  };
  return records;
}

const TRecordRules& DescriptionRules(const std::string& Key) {
  for (const auto& r : DescriptionRecords())
    if (Key == r.Key) return r.Rules;
  // Reached only when a caller asks for a section that is not in the table, which is a mistake in
  // the program and not in a description; hence a plain exception without a field position.
  throw Exception("cwbuild: no rules for \"" + Key + "\"");
}

const char* CodecName(TFileDataCodec Codec) { return Codec == TFileDataCodec::Zlib ? "zlib" : "zstd"; }

const std::vector<std::string>& DescriptionTopLevelKeys() {
  static const std::vector<std::string> keys(std::begin(TopLevelKeys), std::end(TopLevelKeys));
  return keys;
}

// Returns the first conflict found, or an empty string if there is none. It takes plain options
// and no JSON field, so it can also judge options that did not come from a description. A
// SliceSize of 0 means that none was set.
std::string CheckOutputOptions(const TOutputOptions& Options) {
  if (Options.Loader && Options.SliceSize != 0) return "loader mode keeps all file data in one file; it has no slice size";
  if (Options.Loader && Options.DiskLayout) return "loader mode keeps all file data in one file; it has no disk layout";
  if (!Options.SingleFile.empty()) {
    if (Options.Loader) return "a single file and loader mode are two different outputs; choose one";
    if (Options.SliceSize != 0) return "a single file keeps all file data in itself; it has no slice size";
    if (Options.DiskLayout) return "a single file keeps all file data in itself; it has no disk layout";
  }
  return "";
}

TBuildDescription LoadDescription(const fs::path& File, const std::string& DisplayName, const TLoadOptions& Options) {
  TDiagnostics diagnostics;
  // Names in the description resolve from this folder: SourceDir when the caller gives one,
  // otherwise the folder the description lies in.
  const fs::path sourceDir = Options.SourceDir.empty() ? File.parent_path() : Options.SourceDir;
  TJsonDocument doc{DisplayName.empty() ? File.string() : DisplayName, sourceDir, nullptr, &diagnostics};
  TJson json = ParseJsonFile(File, doc.DisplayName, &diagnostics);
  TJsonField root(doc, json, "");
  TBuildDescription d;
  // Declared outside the lambda because doc keeps only a bare pointer to it, and texts are
  // converted through that pointer until the last reader is done.
  std::unique_ptr<TCodePage> codePage;
  // Two levels of Collect: a failure directly in this block, such as a missing Setup or a bad code
  // page, ends the reading, since nothing later could work. A failure in one of the inner calls
  // ends only that section.
  root.Collect([&] {
    root.RequireObject();
    root.ForEachMember([](const std::string& Key, const TJsonField& Value) {
      if (std::none_of(std::begin(TopLevelKeys), std::end(TopLevelKeys), [&](const char* k) { return Key == k; }))
        Value.Error("unknown field" + DidYouMean(Key, std::vector<std::string>(std::begin(TopLevelKeys), std::end(TopLevelKeys))));
    });
    // Comes before every section reader, because they convert texts through doc.CodePage. Texts
    // read earlier would be stored in UTF-8 and mixed with converted ones.
    codePage = ReadCodePage(root);
    doc.CodePage = codePage.get();
    auto setup = root.Find("Setup");
    if (!setup) root.Fail("missing required field \"Setup\"");
    bool headerRead = root.Collect([&] { d.Setup.InstallHeader = ReadInstallHeader(*setup, codePage.get()); });
    root.Collect([&] { ReadPasswordSettings(*setup, d.Setup.Settings); });
    root.Collect([&] { d.Setup.WindowFontSettings = ReadWindowFonts(root.Find("WindowFonts")); });
    // Follows ReadWindowFonts because that assigns the whole structure and would overwrite the
    // number. It stands outside the Collect, so it is set even if the fonts could not be read.
    d.Setup.WindowFontSettings.TextCodePage = CodePageNumber(root);
    TFileSources sources;
    bool listsRead = root.Collect([&] { ReadEntryLists(root, d.Setup.ItemLists, sources); });
    // CheckNames pairs records with JSON items by index, so it is skipped unless the lists were
    // read to the end.
    if (listsRead) root.Collect([&] { CheckNames(root, d.Setup.ItemLists); });
    root.Collect([&] { d.MessageLanguages = ReadMessageLanguages(root); });
    root.Collect([&] { d.Setup.WizardBitmap = ReadPicture(root, "WizardImage", DefaultWizardImage); });
    root.Collect([&] { d.Setup.WizardSmallBitmap = ReadPicture(root, "WizardSmallImage", DefaultWizardSmallImage); });
    root.Collect([&] { d.Output = ReadOutputOptions(root); });
    // Fetches a Setup text in UTF-8 straight from the JSON and not from the header, whose texts
    // may be in another code page. A missing field or one of the wrong type gives an empty string
    // and raises no further error here.
    auto text = [&](const char* Key) {
      auto field = setup->Find(Key);
      return field && field->Value().is_string() ? field->Utf8() : std::string();
    };
    d.VersionTexts = {text("ProductName"), text("ProductVersion"), text("PublisherName"), text("ProductCopyright")};
    root.Collect([&] { d.Compression = ReadCompression(*setup); });
    // Must come before ReadEntryViews, which derives the meaning of "32bit" and "64bit" from the
    // setting stored here.
    root.Collect([&] { ReadArchitecture(*setup, d.Setup.Settings); });
    if (listsRead) root.Collect([&] { ReadEntryViews(root, d.Setup); });
    root.Collect([&] { ReadInstallScope(*setup, d.Setup); });
    root.Collect([&] { ReadUnattended(*setup, d.Setup.Settings); });
    root.Collect([&] { ReadLanguageDialog(*setup, d.Setup.Settings); });
    std::vector<std::string> customMessages;
    // Empty when the languages could not be read, in which case there is no first language to ask.
    // The names of the first one are enough, as ReadCustomMessages fills in what it lacks from the
    // others.
    for (const auto& [name, text] : d.MessageLanguages.empty() ? decltype(TMessageLanguage::CustomMessages){}
                                                                : d.MessageLanguages.front().CustomMessages)
      customMessages.push_back(name);
    // The checks compare the header with the lists, so both must be complete; with half-read data
    // they would report faults that follow from errors already recorded.
    if (headerRead && listsRead)
      root.Collect([&] { CheckDescription(root, d.Setup, !Options.SkipScriptChecks, customMessages); });
    // Wildcard entries become one entry per file only now, so that the checks above speak of the
    // entries as the description writes them.
    if (diagnostics.Errors().empty())
      root.Collect([&] { sources.Expand(root.Find("Files").value_or(root), d.Setup.ItemLists, d.Locations); });
  });

  // Copies the warnings into the errors before ThrowIfErrors, so that warnings alone can stop the
  // build. Otherwise they go to the caller in d.Warnings.
  if (Options.WarningsAsErrors)
    for (const auto& w : diagnostics.Warnings()) diagnostics.Error(w);
  else
    d.Warnings = diagnostics.Warnings();
  // The one place where gathered errors turn into an exception. A description is returned only if
  // there were none, so callers never get a partly read one.
  diagnostics.ThrowIfErrors();
  return d;
}

// True if at least one file registers a server or a type library and no entry is a registrar
// already. With no files it is false. After AddRegistrationProgram it returns false, so asking
// again does not add a second one.
bool NeedsRegistrationProgram(const TBuildDescription& Desc) {
  const auto& files = Desc.Setup.ItemLists.Files;
  auto registered = [](const TFileItem& F) {
    return F.Options.Contains(ffRegisterServer) || F.Options.Contains(ffRegisterTypeLib);
  };
  auto registrar = [](const TFileItem& F) { return F.FileKind == fkRegistrarExe; };
  return std::any_of(files.begin(), files.end(), registered) && std::none_of(files.begin(), files.end(), registrar);
}

void AddRegistrationProgram(TBuildDescription& Desc) {
  TFileItem entry;
  entry.SourceName = Desc.Output.RegistrarProgram.filename().string();
  entry.MinVersion = DefaultMinVersion;
  entry.FileKind = fkRegistrarExe;
  // The index is taken before the location is added, so it equals the position the new one will
  // get: with 5 locations the entry stores 5 and the list grows to 6. Swapping these two
  // statements would point one past the end.
  entry.DataIndex = static_cast<int32_t>(Desc.Locations.size());
  Desc.Locations.push_back({Desc.Output.RegistrarProgram, std::nullopt});
  Desc.Setup.ItemLists.Files.push_back(entry);
}

}  // namespace cw
