#pragma once
// Drawing the wizard pictures: the large one beside the Welcome and Finished pages, the small
// one in the header of the others. Each is drawn at its own size, centred in its box on the
// box's back colour and cut at the right and bottom when it is larger.
#include <windows.h>

namespace cw {

enum TWizardPictureKind { wpkLarge, wpkSmall };

void PaintWizardPicture(HDC DC, const RECT& Client, TWizardPictureKind Kind);

}  // namespace cw
