#pragma once
// Named settings of a setup that its older fields have no room for (the install scope, the
// architecture, a password hash, ...): a list of name/value pairs at the end of the main block
// of the settings formats. Data written before them has none, and cwbuild writes the older
// formats when a setup uses no setting, so such data stays as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setupdata/SetupRecords.h"

namespace cw {

struct TSetupSetting {
  std::string Name, Value;  // Value is any bytes (a text, a number in decimal, a hash)
};

class TSetupSettings {
public:
  bool Empty() const { return Items.empty(); }
  const std::vector<TSetupSetting>& All() const { return Items; }

  // The value of Name, or nothing when the setup does not have it.
  std::optional<std::string> Find(const std::string& Name) const;
  std::string Get(const std::string& Name, const std::string& Default = {}) const;
  // A decimal number; Default when absent. A value that is not a number is damaged data.
  int64_t GetInt(const std::string& Name, int64_t Default = 0) const;

  // Adds or replaces Name's value (cwbuild).
  void Set(const std::string& Name, const std::string& Value);
  void SetInt(const std::string& Name, int64_t Value) { Set(Name, std::to_string(Value)); }

  // Settings as read, in their order on file; a name given twice is damaged data.
  void Assign(std::vector<TSetupSetting> Read);

private:
  std::vector<TSetupSetting> Items;
};

// The count that precedes the settings on file.
struct TSetupSettingsHeader {
  int32_t Count = 0;
};

template <> const TRecordLayout& LayoutOf<TSetupSetting>();
template <> const TRecordLayout& LayoutOf<TSetupSettingsHeader>();

}  // namespace cw
