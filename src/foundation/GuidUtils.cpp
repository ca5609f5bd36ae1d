/*
 * Both functions draw a fresh random QUuid per call and upper-case its text.
 */
#include "GuidUtils.h"

#include <QUuid>

QString NewGUIDString() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString NewGUIDPlain() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}
