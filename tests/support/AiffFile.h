/*
 * Parses an AIFF byte array just far enough to check a written sound file: the FORM header, the
 * COMM chunk's channels, frame count, bits and rate, and an SSND chunk whose sample bytes match
 * them. readAiff walks the chunks in order and returns valid only when the FORM length matches the
 * data, every chunk fits, and an SSND chunk agrees with the COMM chunk read before it.
 */
#pragma once
#include <QByteArray>
#include <QtEndian>

#include <cmath>

// What an AIFF file's header says, checked against the file's own length.
struct Aiff {
    bool valid = false;
    int channels = 0;
    int bits = 0;
    double rate = 0;
    quint32 frames = 0;
};

// Reads an 80-bit extended float: a 15-bit exponent biased by 16383 and a 64-bit mantissa with an
// explicit leading bit, so 1.0 (exponent 16383, mantissa 2^63) gives 2^63 × 2^-63. The sign bit is
// masked off.
inline double extended80(const uchar* p) {
    const int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383;
    const quint64 mantissa = qFromBigEndian<quint64>(p + 2);
    return std::ldexp(static_cast<double>(mantissa), exponent - 63);
}

inline Aiff readAiff(const QByteArray& bytes) {
    Aiff a;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 12 || bytes.left(4) != "FORM" || bytes.mid(8, 4) != "AIFF") return a;
    // The FORM size counts every byte after the first eight.
    if (qFromBigEndian<quint32>(p + 4) + 8 != static_cast<quint32>(bytes.size())) return a;
    qsizetype at = 12;
    bool sound = false;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromBigEndian<quint32>(p + at + 4);
        if (static_cast<quint64>(at) + 8 + size > static_cast<quint64>(bytes.size())) return a;
        if (id == "COMM" && size >= 18) {
            a.channels = qFromBigEndian<quint16>(p + at + 8);
            a.frames = qFromBigEndian<quint32>(p + at + 10);
            a.bits = qFromBigEndian<quint16>(p + at + 14);
            a.rate = extended80(p + at + 16);
        } else if (id == "SSND") {
            // offset and block size, then the samples
            sound = size >= 8 && size - 8 == a.frames * static_cast<quint32>(a.channels * a.bits / 8);
        }
        // Chunks are padded to an even length, so a chunk of size 5 advances the position by 8 + 5
        // + 1 = 14.
        at += 8 + size + (size & 1);
    }
    a.valid = sound && a.channels > 0;
    return a;
}
