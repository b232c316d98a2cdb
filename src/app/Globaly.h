#pragma once
#include <QString>

// Process-wide state shared by the windows. Nothing here is ever stored:
// every run starts from these values.
namespace Globaly {
inline bool Ok = false;
inline bool Canceled = false;
inline QString MarkerName;
inline bool EditMode = false;
inline bool NewPage = false;
inline bool UnlockedMode = false;
inline bool bookmarkchange = false;
inline bool LoadingFile = false;
inline QString SearchTxt;
inline QString LastFound;
inline bool CheckFound = false;
inline int FoundPosition = 0;
inline QString ChoosenVoice = QStringLiteral("Default");
inline QString Audio_Format = QStringLiteral(".aiff");
inline QString UserName;

// Back to the start-up values (tests start every case from here).
void reset();
}  // namespace Globaly
