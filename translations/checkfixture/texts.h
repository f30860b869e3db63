// Texts for the test of CheckTranslations.cmake (read by lupdate only, never compiled): a
// translated text with a square bracket, then texts without a translation.
#pragma once

#include <QtGlobal>

inline const char* kBracketed = QT_TRANSLATE_NOOP("check", "первый «[» текст");
inline const char* kTranslated = QT_TRANSLATE_NOOP("check", "второй текст");
inline const char* kMissing = QT_TRANSLATE_NOOP("check", "третий текст");
inline const char* kMissingBracketed = QT_TRANSLATE_NOOP("check", "четвёртый [x] текст");
