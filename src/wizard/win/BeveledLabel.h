#pragma once
// TBeveledLabel: a caption set into the wizard's bevel line. The window is disabled so that
// the system draws its text etched; it takes the size of its text plus a small border.
#include "forms/Control.h"

namespace cw {

class TBeveledLabel : public TControl {
public:
  TBeveledLabel(TWinContainer* Parent, const TControlArgs& Args);
  void SetText(const std::string& Text) override;

protected:
  void OnFontChanged() override { AutoSizeToText(); }

private:
  void AutoSizeToText();
};

}  // namespace cw
