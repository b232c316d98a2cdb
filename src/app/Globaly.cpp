/*
 * Puts every shared value back to its header initializer: flags false, strings empty,
 * FoundPosition 0, voice "Default" and format ".aiff".
 */
#include "Globaly.h"

namespace Globaly {
void reset() {
    Ok = Canceled = EditMode = NewPage = UnlockedMode = bookmarkchange = LoadingFile = CheckFound = false;
    MarkerName.clear();
    SearchTxt.clear();
    LastFound.clear();
    UserName.clear();
    FoundPosition = 0;
    ChoosenVoice = QStringLiteral("Default");
    Audio_Format = QStringLiteral(".aiff");
}
}  // namespace Globaly
