#pragma once

// KVTML 2.0 (.kvtml), the vocabulary files of KWordQuiz and Parley: entries with a translation per
// language, lessons optionally imported as books of their own. Written with English and Chinese.

#include "common/WordInfo.h"
#include "store/formats/WordListFormat.h"

#include <QString>

#include <memory>

class TListSource;
class TWordListProbe;
enum class TFormatClaim;

// Content when the file begins like XML ("<?xml", "<kvtml"), Named when it ends in .kvtml.
TFormatClaim ClaimKvtml(TWordListProbe& probe);
// Reads the whole document (no entity is expanded, nothing fetched); the languages of term and meaning
// decided by their locales or their Chinese text.
std::unique_ptr<TListSource> OpenKvtml(TWordListProbe& probe, const TWordListOptions& options,
                                       QString* error);
bool WriteKvtml(const TWordInfos& words, const QString& fileName, QString* error);
