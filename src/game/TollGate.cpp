/*
 * Builds the toll gate for a kind: the three recall kinds get a TRecallGate, and Pairing or any
 * other value gets a TPairingGate.
 */
#include "game/TollGate.h"

#include "game/PairingGate.h"
#include "game/RecallGate.h"

std::unique_ptr<TTollGate> MakeTollGate(TGateKind kind) {
    switch (kind) {
    case TGateKind::Spelling:
    case TGateKind::Dictation:
    case TGateKind::ListenChoose:
        return std::make_unique<TRecallGate>(kind);
    case TGateKind::Pairing:
        break;
    }
    return std::make_unique<TPairingGate>();
}
