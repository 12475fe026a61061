/*
 * Keeps a setup's settings as a list of name/value pairs and describes how a pair and the count
 * before the list are laid out as records. Lookups go through Find, which compares names exactly,
 * case included. Set and Assign both keep a name from appearing twice, so the first match is the
 * only one.
 */
#include "setupdata/SetupSettings.h"

#include <cerrno>
#include <cstdlib>

#include "base/Exceptions.h"

namespace cw {

std::optional<std::string> TSetupSettings::Find(const std::string& Name) const {
  for (const TSetupSetting& s : Items)
    if (s.Name == Name) return s.Value;
  return std::nullopt;
}

std::string TSetupSettings::Get(const std::string& Name, const std::string& Default) const {
  return Find(Name).value_or(Default);
}

int64_t TSetupSettings::GetInt(const std::string& Name, int64_t Default) const {
  const std::optional<std::string> value = Find(Name);
  if (!value) return Default;
  // strtoll reads nothing from an empty text and leaves end on the terminator, so without this
  // test an empty value would pass as 0.
  if (value->empty()) throw EZlibDataError();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an earlier error would be
  // taken for this one's.
  errno = 0;
  const long long n = std::strtoll(value->c_str(), &end, 10);
  // For "12x" end stops at the x, so the value is refused instead of being read as 12.
  if (errno != 0 || *end != '\0') throw EZlibDataError();
  return n;
}

void TSetupSettings::Set(const std::string& Name, const std::string& Value) {
  for (TSetupSetting& s : Items)
    if (s.Name == Name) {
      s.Value = Value;
      return;
    }
  Items.push_back({Name, Value});
}

void TSetupSettings::Assign(std::vector<TSetupSetting> Read) {
  // Checks the whole list before Items is touched, so a duplicate leaves the old settings in
  // place.
  for (size_t i = 0; i < Read.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (Read[i].Name == Read[j].Name) throw EZlibDataError();
  Items = std::move(Read);
}

template <> const TRecordLayout& LayoutOf<TSetupSetting>() {
  using T = TSetupSetting;
  static const TRecordLayout layout{
      "TSetupSetting",
      {TStringField{"Name", [](void* r) -> std::string* { return &static_cast<T*>(r)->Name; }},
       TStringField{"Value", [](void* r) -> std::string* { return &static_cast<T*>(r)->Value; }}},
      {},
      0};
  return layout;
}

template <> const TRecordLayout& LayoutOf<TSetupSettingsHeader>() {
  using T = TSetupSettingsHeader;
  static const TRecordLayout layout{
      "TSetupSettingsHeader",
      {},
      {TFixedField{"Count", TFieldKind::Int32, 0, 4,
                   [](void* r) -> void* { return &static_cast<T*>(r)->Count; }}},
      4};
  return layout;
}

}  // namespace cw
