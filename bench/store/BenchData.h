#pragma once

#include "store/KeyMaterial.h"

#include <QByteArray>
#include <QString>

// Datafiles of a realistic shape for the benchmarks: about 100 bytes of text and two
// info lines per entry.
namespace BenchData {

inline const QByteArray kPassword = QByteArrayLiteral("benchmark password");

// The legacy key of kPassword, which the datafiles below are written with.
KeyMaterial LegacyKey();

// Writes an encrypted datafile of `count` entries to `path`; returns its size.
qint64 WriteDatafile(const QString &path, int count);

// A description that sorts in no particular order, with mixed case.
QByteArray ShuffledDescription(int index);

}
