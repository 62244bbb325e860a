#pragma once
// Silence as a WAVE file: 8 kHz mono 16-bit PCM, the smallest sound the codec layer reads.

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

inline bool writeSilentWave(const QString& path, int seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 rate = 8000;
    const quint32 bytes = rate * 2 * static_cast<quint32>(seconds);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    file.write(QByteArray(static_cast<qsizetype>(bytes), '\0'));
    return out.status() == QDataStream::Ok;
}
