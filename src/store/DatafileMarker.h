#pragma once

#include <QByteArray>

// The first line of every datafile and the header block of every encrypted file:
// decrypting it back is the proof that a password is right.
QByteArray DatafileMarker();
