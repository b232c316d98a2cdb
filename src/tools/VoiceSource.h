#pragma once
#include <QList>
#include <QString>

// The installed speech voices, and the program that speaks with them. Tests
// install a stand-in, so that no window test starts the speech engine.
class VoiceSource {
public:
    // One voice in the engine's order: its name, or the code of a voice
    // that could not be looked up (error other than 0).
    struct Entry {
        QString name;
        int error = 0;
    };

    virtual ~VoiceSource() = default;
    // An engine that cannot start lists no voice.
    virtual QList<Entry> voices() = 0;
    // The absolute path of our say program.
    virtual QString sayProgram() = 0;

    static VoiceSource& instance();
    // Installs another source (tests); nullptr restores the real one.
    static void install(VoiceSource* source);
};

// espeak-ng's voice list, and our own say program.
class EspeakVoiceSource : public VoiceSource {
public:
    QList<Entry> voices() override;
    QString sayProgram() override;
};
