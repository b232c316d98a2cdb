#include "VoiceSource.h"

#include "Folders.h"
#include "Speaker.h"

namespace {
VoiceSource* installed = nullptr;
}

VoiceSource& VoiceSource::instance() {
    static EspeakVoiceSource real;
    return installed ? *installed : real;
}

void VoiceSource::install(VoiceSource* source) { installed = source; }

QList<VoiceSource::Entry> EspeakVoiceSource::voices() {
    QList<Entry> result;
    // The same list, by the same names, that say matches its -v against.
    for (const say::VoiceInfo& voice : say::listVoices()) result.append({QString::fromStdString(voice.name), 0});
    return result;
}

QString EspeakVoiceSource::sayProgram() { return Folders::helperProgram("say"); }
