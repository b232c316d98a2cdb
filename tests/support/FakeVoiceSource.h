#pragma once
#include "VoiceSource.h"

// A voice list of the test's choosing, and a say stand-in (by default one
// that does nothing), so that no test starts the speech engine.
class FakeVoiceSource : public VoiceSource {
public:
    QList<Entry> list;
    QString program = QStringLiteral("/bin/true");

    QList<Entry> voices() override { return list; }
    QString sayProgram() override { return program; }
};
