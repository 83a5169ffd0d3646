#include "RecordedAddresses.h"

#include <QDesktopServices>

namespace {
const char* const Schemes[] = {"file", "https", "http"};
}

TRecordedAddresses::TRecordedAddresses() {
    for (const char* scheme : Schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

TRecordedAddresses::~TRecordedAddresses() {
    for (const char* scheme : Schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
