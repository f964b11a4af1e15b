#include "store/DatafileMarker.h"

QByteArray DatafileMarker()
{
    // "ujzPde%Ig§xLdGncfBAep§fJBd%KhoÜOOLdKLz" in Windows-1252 (§ = A7, Ü = DC).
    return QByteArrayLiteral("ujzPde%Ig\xA7xLdGncfBAep\xA7" "fJBd%Kho\xDCOOLdKLz");
}
