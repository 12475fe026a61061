#pragma once
// TRichEditViewer: the read-only memo that shows the licence and the information texts, as rich
// text when the system's rich edit library is there (else as a plain edit). Links in the text
// are detected and open through the shell when clicked.
#include "forms/StandardControls.h"

namespace cw {

struct TRichEditArgs : TControlArgs {
  bool UseRichEdit = true;
  bool VerticalScrollBar = true;
};

class TRichEditViewer : public TControl {
public:
  TRichEditViewer(TWinContainer* Parent, const TRichEditArgs& Args);
  ~TRichEditViewer() override;
  // Rich mode: S is streamed in as RTF, and as plain text when the control rejects that.
  // Plain mode: S becomes the text as it stands.
  void SetRichText(const std::string& S);
  bool UsesRichEdit() const { return HoldsLibrary; }
  // Switches between the rich and the plain window (made again, empty); the plain one holds no
  // reference on the rich edit library, which is unloaded when no viewer holds one.
  void SetUseRichEdit(bool UseRichEdit);

protected:
  bool OnNotify(NMHDR& Header, LRESULT& Result) override;

private:
  const char* WindowClass() const;
  void DetectLinks();

  DWORD Style;
  bool HoldsLibrary = false;
};

// The rich edit library of the system directory (loaded by its full path), shared by every
// viewer: the number of viewers holding it. For tests.
int RichEditLibraryReferences();

}  // namespace cw
