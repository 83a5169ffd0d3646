/*
 * While the object lives, it is desktop services' URL handler for the four schemes, so addresses
 * go to its Open slot instead of being opened. SetNoBrowser removes the handlers and puts them
 * back.
 */
#include "RecordedAddresses.h"

#include <QDesktopServices>

namespace {
const char* const Schemes[] = {"file", "https", "http", "mailto"};
}

TRecordedAddresses::TRecordedAddresses() {
    Register();
}

TRecordedAddresses::~TRecordedAddresses() {
    Unregister();
}

void TRecordedAddresses::SetNoBrowser(bool noBrowser) {
    // With no handler the offscreen platform's desktop services refuse every address.
    if (noBrowser)
        Unregister();
    else
        Register();
}

void TRecordedAddresses::Register() {
    // The handler is found by the slot name "Open", so that slot must keep this name.
    for (const char* scheme : Schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

void TRecordedAddresses::Unregister() {
    for (const char* scheme : Schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
